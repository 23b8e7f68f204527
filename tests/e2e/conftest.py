import re
import shutil

import pytest

from harness.desktop import Desktop, state_dir, windows_path
from harness.fake_browser import FakeBrowser
from harness.mail import (MailRecord, MailSettings, RecorderAsSystemLibrary, restore_temp_folder,
                          set_temp_folder)
from harness.monitors import MultiMonitorDesktop
from harness.snapwick import SETTINGS_ROOT, Programs, Snapwick, end_after_test
from harness.xinput import XInput


@pytest.fixture(scope="session")
def desktop():
    d = Desktop().start()
    # Pages the programs open go to a recording stand-in, never to a real browser.
    d.browser = FakeBrowser(d.agent, state_dir() / "e2e-browser").install()
    yield d
    d.browser.uninstall()
    d.stop()


@pytest.fixture(scope="module")
def multi_monitor_desktop():
    """Three monitors of different sizes, one left of the primary monitor, on Xorg's dummy
    driver, with Wine in a prefix of this worker's own and without a virtual desktop (see
    harness/monitors.py). Started for the module that asks for it."""
    d = MultiMonitorDesktop().start()
    yield d
    d.stop()


@pytest.fixture
def fake_browser(desktop):
    """What the programs opened in the browser during the test."""
    desktop.browser.clear()
    return desktop.browser


@pytest.fixture(scope="module")
def browser(desktop):
    """The recording browser for the programs a whole module starts, emptied as it begins. It
    is the session's: one of a module's own would take the browser setting away from the
    modules that follow."""
    desktop.browser.clear()
    return desktop.browser


@pytest.fixture
def agent(desktop):
    return desktop.agent


@pytest.fixture
def xinput(desktop):
    return XInput(desktop.display)


@pytest.fixture
def programs(desktop):
    return Programs(desktop)


@pytest.fixture
def clean_settings(agent):
    """Each test starts without stored settings."""
    agent.reg_delete_tree(SETTINGS_ROOT)
    yield
    agent.reg_delete_tree(SETTINGS_ROOT)


@pytest.fixture
def snapwick(desktop, clean_settings):
    """A Snapwick instance for the test; whatever is left of it is ended afterwards."""
    instances = []

    def make(exe=None):
        instance = Snapwick(desktop, exe)
        instances.append(instance)
        return instance

    yield make
    # What the test left of its programs ends as Haltrix would end it; an open box or a program
    # that does not end is the test's failure.
    problems = []
    for instance in instances:
        problems += end_after_test(instance)
    assert not problems, "; ".join(problems)


@pytest.fixture
def work(desktop, request):
    """A folder of the test's own, empty at its start and removed afterwards."""
    folder = (desktop.work_root / request.module.__name__
              / re.sub(r"\W", "_", request.node.name))
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


# -- the user's mail program ----------------------------------------------------------------------

@pytest.fixture
def mail_settings(desktop, agent):
    """The default mail client settings, put back as they were afterwards."""
    settings = MailSettings(desktop, agent)
    yield settings
    settings.restore()


@pytest.fixture
def record(agent, work):
    """The record of the recording mail library's calls, in the test's folder."""
    mail_record = MailRecord(agent, work)
    yield mail_record
    mail_record.close()


@pytest.fixture
def system_recorder(desktop, agent):
    """The recording library in place of the system's MAPI32.DLL, for Snapwick.exe."""
    override = RecorderAsSystemLibrary(desktop, agent).install()
    yield override
    override.restore()


@pytest.fixture
def temp_folder(agent, work):
    """A temporary folder of the test's own, with a blank in its path: (Windows, Linux) path."""
    folder = work / "temp dir"
    folder.mkdir()
    saved = set_temp_folder(agent, windows_path(folder))
    yield windows_path(folder) + "\\", folder
    restore_temp_folder(agent, saved)
