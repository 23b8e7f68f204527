"""The system's mail settings in the Wine prefix, and the recording mail library that stands in
for the user's mail program (tests/e2e/mapi_recorder).

Everything here changes the shared prefix, so each helper remembers what was there and puts it
back exactly, HKEY_LOCAL_MACHINE included: Wine's own MAPI32 finds its mail provider through the
same machine-wide default client that the tests change.
"""

import json
import os
import re
import shutil
import time
from pathlib import Path

from PIL import Image

from .agent import _decode
from .desktop import ROOT, Desktop, windows_path

IDC_BTN_EMAIL = 1059
MAPI_DIALOG = 8
NO_POSITION = 0xFFFFFFFF
PLACEHOLDER = b"$$$SCREENSHOT_PATH$$$"
TEMPLATE = ROOT / "src" / "resources" / "sendscreenshot.htm"
# A run's own folder in the temporary folder, and the picture and page in it: names nobody can
# guess (32 random hexadecimal digits), with the endings the mail program expects.
RUN_FOLDER = re.compile(r"Snapwick-[0-9a-f]{32}")
MAIL_FILE = re.compile(r"glimmora_[0-9a-f]{32}\.jpg|sendscreenshot_[0-9a-f]{32}\.htm")
MAIL_KEY = r"SOFTWARE\Clients\Mail"
THUNDERBIRD_KEY = MAIL_KEY + r"\Mozilla Thunderbird"
RECORD_VARIABLE = "SNAPWICK_MAPI_RECORD"
SNAPWICK_DEFAULTS = r"Software\Wine\AppDefaults\Snapwick.exe"
WINE_BROWSER = r"Software\Wine\WineBrowser"


def linux_path(desktop: Desktop, path: str) -> Path:
    """Where a Windows path of the prefix lies on Linux (through the prefix's drive links)."""
    drive, rest = path[0].lower(), path[2:]
    return (desktop.prefix / "dosdevices" / f"{drive}:").joinpath(
        *[part for part in rest.split("\\") if part])


def recorder_library(desktop: Desktop) -> Path:
    return desktop.build / "win64" / "tests" / "e2e" / "mapi_recorder.dll"


def _replace_file(source: Path, target: Path):
    """Copies without writing into the target in place: a running program may have the old file
    mapped."""
    temporary = target.with_name(target.name + ".new")
    shutil.copyfile(source, temporary)
    os.replace(temporary, target)


class _RestorableValue:
    """One registry value and whether its key existed, to be put back as found."""

    def __init__(self, desktop, agent, root, key, name):
        self.agent, self.root, self.key, self.name = agent, root, key, name
        self.key_existed = desktop.key_exists(f"{root}\\{key}")
        self.value = agent.reg_get(key, name, root=root)

    def restore(self, created_from=None):
        """Deletes the key when it was not there (created_from: the outermost key the test may
        have created with it), else puts the value back or deletes it."""
        if not self.key_existed:
            self.agent.reg_delete_tree(created_from or self.key, root=self.root)
        elif self.value is None:
            self.agent.reg_delete_value(self.key, self.name, root=self.root)
        else:
            kind, value = self.value
            self.agent.reg_set(self.key, self.name, kind, value, root=self.root)


class MailSettings:
    """The default mail client (per user and machine-wide) and Thunderbird's "DLLPath"."""

    def __init__(self, desktop: Desktop, agent):
        self.agent = agent
        self._user_clients_existed = desktop.key_exists(r"HKCU\SOFTWARE\Clients")
        self._saved = [
            _RestorableValue(desktop, agent, "HKCU", MAIL_KEY, ""),
            _RestorableValue(desktop, agent, "HKLM", MAIL_KEY, ""),
            _RestorableValue(desktop, agent, "HKLM", THUNDERBIRD_KEY, "DLLPath"),
        ]

    def set_clients(self, user=None, machine=None):
        """Default client names; None removes the value."""
        for root, name in (("HKCU", user), ("HKLM", machine)):
            if name is None:
                self.agent.reg_delete_value(MAIL_KEY, "", root=root)
            else:
                self.agent.reg_set(MAIL_KEY, "", "sz", name, root=root)

    def set_thunderbird_library(self, path: str):
        self.agent.reg_set(THUNDERBIRD_KEY, "DLLPath", "sz", path, root="HKLM")

    def restore(self):
        user, machine, thunderbird = self._saved
        user.restore(None if self._user_clients_existed else r"SOFTWARE\Clients")
        machine.restore()
        thunderbird.restore()


class MailRecord:
    """The file the recording library writes each call to, named to the programs the agent
    starts through their environment."""

    def __init__(self, agent, folder: Path):
        self.agent = agent
        folder.mkdir(parents=True, exist_ok=True)
        self.file = folder / "mapi-record.jsonl"
        self.file.unlink(missing_ok=True)
        agent.call("set_env", RECORD_VARIABLE, windows_path(self.file))

    def calls(self):
        if not self.file.exists():
            return []
        return [json.loads(line) for line in self.file.read_text(encoding="utf-8").splitlines()]

    def wait_calls(self, count, timeout=15):
        deadline = time.monotonic() + timeout
        while len(self.calls()) < count:
            if time.monotonic() > deadline:
                raise TimeoutError(f"{count} mail calls expected, {len(self.calls())} recorded")
            time.sleep(0.05)
        return self.calls()

    def close(self):
        self.agent.call("set_env", RECORD_VARIABLE)


class RecorderAsSystemLibrary:
    """The recording library as the system folder's MAPI32.DLL, for Snapwick.exe only.

    The program loads MAPI32.DLL from the system folder and nowhere else, so the recorder has to
    be there. Wine loads its builtin library even when another file of that name is in the
    system folder; a DLL override for one program in the registry ("native" for mapi32 under
    Software\\Wine\\AppDefaults\\Snapwick.exe) makes Snapwick.exe, and no other program, load
    the file. (WINEDLLOVERRIDES=mapi32=n does the same, but only from the Unix environment the
    agent itself was started with: Wine does not pass it on from a Windows environment.) Wine's
    file is kept aside and put back by restore(), or by the next install() when a run was cut
    short before it could."""

    def __init__(self, desktop: Desktop, agent):
        self.desktop = desktop
        self.agent = agent
        self.system_file = desktop.prefix / "drive_c" / "windows" / "system32" / "mapi32.dll"
        self.kept = desktop.work_root / "mapi32.dll.wine"
        self._overrides_existed = desktop.key_exists("HKCU\\" + SNAPWICK_DEFAULTS)

    def install(self):
        if self.kept.exists():
            _replace_file(self.kept, self.system_file)
        self.kept.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(self.system_file, self.kept)
        _replace_file(recorder_library(self.desktop), self.system_file)
        self.agent.reg_set(SNAPWICK_DEFAULTS + r"\DllOverrides", "mapi32", "sz", "native")
        return self

    def restore(self):
        if self._overrides_existed:
            self.agent.reg_delete_value(SNAPWICK_DEFAULTS + r"\DllOverrides", "mapi32")
        else:
            self.agent.reg_delete_tree(SNAPWICK_DEFAULTS)
        if self.kept.exists():
            _replace_file(self.kept, self.system_file)
            self.kept.unlink()


class WineMailers:
    """Which host programs Wine's browser helper tries for mailto: links.

    Wine's default list starts with /usr/bin/open, which Debian's run-mailcap provides on these
    machines, so without this setting xdg-email is never reached."""

    def __init__(self, desktop: Desktop, agent):
        self._saved = _RestorableValue(desktop, agent, "HKCU", WINE_BROWSER, "Mailers")
        self.agent = agent

    def use(self, programs: str):
        self.agent.reg_set(WINE_BROWSER, "Mailers", "sz", programs)
        return self

    def restore(self):
        self._saved.restore()


def set_temp_folder(agent, folder: str):
    """The temporary folder of the programs the agent starts from now on (a Windows path);
    returns what to pass to restore_temp_folder."""
    saved = {name: agent.call("env", name)[0] for name in ("TMP", "TEMP")}
    for name in saved:
        agent.call("set_env", name, folder)
    return saved


def restore_temp_folder(agent, saved):
    for name, word in saved.items():
        value = _decode(word)
        if value:
            agent.call("set_env", name, value)
        else:
            agent.call("set_env", name)


# -- what an e-mail leaves and hands over ---------------------------------------------------------

def click_email_button(agent, xinput, app):
    """A click on the shown editor's Email button."""
    def find():
        return next((w for w in agent.windows(app.editor.hwnd)
                     if w.control_id == IDC_BTN_EMAIL and w.visible), None)

    xinput.click(*agent.wait_for(find, what="the Email button").center)


def run_folders(folder: Path):
    """The folders of Snapwick's runs in a temporary folder."""
    return {p for p in folder.iterdir() if p.is_dir() and RUN_FOLDER.fullmatch(p.name)}


def mail_files(folder: Path):
    """The e-mail files (pictures and pages) in the run folders of a temporary folder, as paths
    relative to it ("Snapwick-.../glimmora_....jpg")."""
    return {f"{run.name}/{p.name}" for run in run_folders(folder) for p in run.iterdir()
            if MAIL_FILE.fullmatch(p.name)}


def windows_file(windows_folder: str, name: str) -> str:
    """The Windows path of a file that mail_files named, in the folder given as a Windows path
    with its trailing backslash."""
    return windows_folder + name.replace("/", "\\")


def wait_new_files(agent, folder: Path, before, count, timeout=10):
    """The e-mail files in folder beyond those in `before`, once there are `count` of them."""
    agent.wait_for(lambda: len(mail_files(folder) - before) >= count, timeout=timeout,
                   what=f"{count} new e-mail files in {folder}")
    return mail_files(folder) - before


def one_mail(files):
    """(picture name, page name) of the files one e-mail left."""
    pictures = [n for n in files if n.endswith(".jpg")]
    pages = [n for n in files if n.endswith(".htm")]
    assert len(pictures) == 1 and len(pages) == 1, files
    return pictures[0], pages[0]


def expected_page(template: bytes, windows_folder: str, picture: str) -> bytes:
    """The page from a template: the picture's URL in the placeholder's place."""
    url = "file:///" + windows_folder.replace("\\", "/") + picture
    return template.replace(PLACEHOLDER, url.encode("ascii"))


def assert_is_the_capture(desktop, path: Path):
    with Image.open(path) as image:
        assert image.format == "JPEG"
        image.load()
        assert image.size == (desktop.width, desktop.height)


def assert_dialog_call(call):
    """What every client gets: the compose window only, no parent, no session, no recipients."""
    assert (call["flags"], call["ui_param"], call["session"], call["reserved"]) == (
        MAPI_DIALOG, 0, 0, 0)
    message = call["message"]
    assert message["subject"] == ""
    assert (message["recip_count"], message["recips"], message["originator"]) == (0, None, None)
    assert (message["message_type"], message["flags"]) == (None, 0)


def assert_page_attached(call, page_path):
    assert_dialog_call(call)
    message = call["message"]
    assert message["note_text"] is None
    assert message["file_count"] == 1
    assert message["files"] == [{"reserved": 0, "flags": 0, "position": NO_POSITION,
                                 "path_name": page_path, "file_name": page_path,
                                 "file_type": None}]


def system_library(call):
    return call["library"].lower() == r"c:\windows\system32\mapi32.dll"
