import pytest

from harness.browser import FakeBrowser
from harness.desktop import Desktop, build_dir
from harness.snapwick import SETTINGS_ROOT, Programs, Snapwick
from harness.xinput import XInput


@pytest.fixture(scope="session")
def fake_browser_session():
    return FakeBrowser(build_dir() / "e2e-browser")


@pytest.fixture
def fake_browser(fake_browser_session):
    """What the programs opened in the browser during the test."""
    fake_browser_session.clear()
    return fake_browser_session


@pytest.fixture(scope="session")
def desktop(fake_browser_session):
    # Pages the programs open go to the fake browser, never to a real one.
    d = Desktop(extra_path=[fake_browser_session.bin]).start()
    yield d
    d.stop()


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
    for instance in instances:
        if instance.running():
            instance.kill()
    # Dismiss anything a failed test left on screen.
    for window in desktop.agent.windows():
        if window.class_name == "#32770" and window.visible:
            desktop.agent.post(window.hwnd, 0x0010)
