"""What a bitmap button shows, compared pixel for pixel with the bitmap resource it paints:
the program's own bitmap as Windows loads it, and the screen as Windows sees it, both read by
the agent."""

from pathlib import Path

from PIL import Image

from .desktop import windows_path


class Pictures:
    def __init__(self, agent, program: Path, work_dir: Path):
        self.agent = agent
        self.program = program
        self.dir = work_dir
        self.dir.mkdir(parents=True, exist_ok=True)
        self._bitmaps = {}

    def bitmap(self, bitmap_id) -> Image.Image:
        """A bitmap resource of the program, as RGB."""
        if bitmap_id not in self._bitmaps:
            path = self.dir / f"bitmap-{bitmap_id}.bmp"
            self.agent.call("resource_bitmap", windows_path(self.program), bitmap_id,
                            windows_path(path))
            with Image.open(path) as image:
                self._bitmaps[bitmap_id] = image.convert("RGB")
        return self._bitmaps[bitmap_id]

    def screen(self, rect) -> Image.Image:
        """The screen inside a rectangle (left, top, right, bottom), as RGB."""
        path = self.dir / "screen.bmp"
        self.agent.call("screenshot", windows_path(path))
        with Image.open(path) as image:
            return image.convert("RGB").crop(rect)

    def shows(self, rect, bitmap_id) -> bool:
        """The rectangle shows the bitmap exactly, from its top-left corner."""
        bitmap = self.bitmap(bitmap_id)
        left, top, _, _ = rect
        shown = self.screen((left, top, left + bitmap.width, top + bitmap.height))
        return shown.tobytes() == bitmap.tobytes()

    def wait_shows(self, rect, bitmap_id, what, timeout=10):
        self.agent.wait_for(lambda: self.shows(rect, bitmap_id), timeout=timeout, interval=0.1,
                            what=what)


def clipboard_picture(agent, xinput, path: Path) -> Image.Image:
    """The editor's picture as it leaves it: Ctrl+C in the active editor, then the clipboard's
    bitmap (exact colours, unlike a JPEG), as RGB."""
    agent.call("clipboard_clear")
    xinput.key("ctrl+c")
    agent.wait_for(lambda: agent.call("clipboard_bitmap", windows_path(path))[0] != "none",
                   what="the picture on the clipboard")
    with Image.open(path) as image:
        return image.convert("RGB")


def rgb(colour):
    """0xRRGGBB as the (red, green, blue) of a PIL pixel."""
    return tuple((colour >> shift) & 0xFF for shift in (16, 8, 0))
