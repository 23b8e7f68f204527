"""The account server dialog and the editor's status strip, driven with real input."""

import re

from .desktop import build_dir
from .snapwick import COMMON, SERVERS, find_dialog, wait_dialog

IDC_LOGO = 1012
IDC_EDITION_CAPTION = 1033
IDC_TELL_SOMEONE = 1055
IDC_SERVER_SAVE = 1027
IDC_SERVER_CANCEL = 1028
IDC_MORE_INFO = 1068
IDC_SERVER_COMBO = 1080
EDITION_CAPTION = "Korvelnet Public edition"


def build_setting(name):
    """A cache variable of the Windows build, as the programs under test were built with it."""
    cache = (build_dir() / "win64" / "CMakeCache.txt").read_text()
    match = re.search(rf"^{name}:[A-Z]+=(.*)$", cache, re.MULTILINE)
    assert match, f"{name} is not in the build's cache"
    return match.group(1)


def home_page():
    return f"http://{build_setting('SNAPWICK_WEB_HOST')}/"


def open_home_page(agent, xinput, app, browser):
    """Clicks the shown editor's logo and waits until the browser was asked for the service's
    home page; returns every page asked for so far. Input the editor handles after everything
    before it: a page that was to open before has been asked for by then too."""
    before = len(browser.opened())
    xinput.click(*agent.child(app.editor.hwnd, IDC_LOGO).center)
    return agent.wait_for(lambda: (lambda pages: pages if home_page() in pages[before:] else None)(
        browser.opened()), what="the home page from the logo")


def store_servers(agent, urls, index):
    """The settings as a previous run would have left them: user servers and the index."""
    for number, url in enumerate(urls, start=1):
        agent.reg_set(SERVERS, f"ServerURL_{number}", "sz", url)
    agent.reg_set(COMMON, "ServerIndex", "dword", index)


def stored_servers(agent):
    """The user servers in the registry, in their order, and the stored index."""
    urls = []
    while True:
        value = agent.reg_get(SERVERS, f"ServerURL_{len(urls) + 1}")
        if value is None:
            break
        urls.append(value[1])
    index = agent.reg_get(COMMON, "ServerIndex")
    return urls, index[1] if index else None


class AccountDialog:
    def __init__(self, agent, xinput, window):
        self.agent = agent
        self.xinput = xinput
        self.window = window
        self.hwnd = window.hwnd

    @classmethod
    def open(cls, app, xinput):
        """Clicks the edition caption of the shown editor's status strip."""
        agent = app.agent
        caption = agent.child(app.editor.hwnd, IDC_EDITION_CAPTION)
        assert caption.title == EDITION_CAPTION
        left, top, _, bottom = caption.rect
        xinput.click(left + 30, (top + bottom) // 2)
        return cls(agent, xinput, wait_dialog(agent, "", pid=app.pid))

    def control(self, control_id):
        return self.agent.child(self.hwnd, control_id)

    def field_text(self):
        return self.control(IDC_SERVER_COMBO).title

    def replace_field(self, text):
        """Clicks into the field, selects all of it and types the text over it."""
        edit = [w for w in self.agent.windows(self.control(IDC_SERVER_COMBO).hwnd)
                if w.class_name.lower() == "edit"][0]
        self.xinput.click(*edit.center)
        self.xinput.key("End", "shift+Home")
        if text:
            self.xinput.type(text)
        else:
            self.xinput.key("BackSpace")

    def click(self, control_id):
        self.xinput.click(*self.control(control_id).center)

    def is_open(self):
        return find_dialog(self.agent, "", pid=self.window.pid) is not None

    def wait_closed(self, timeout=10):
        self.agent.wait_for(lambda: not self.is_open(), timeout=timeout,
                            what="the account server dialog to close")

