"""The installer and the uninstaller, run silently as an administrator's script would."""

import pytest

from harness.desktop import windows_path
from harness.snapwick import COMMON, EDITOR_TITLE, SERVERS, UM_QUIT_REQUEST, Snapwick

RUN_KEY = r"Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Snapwick"
INSTALLED_FILES = ["Snapwick.exe", "Haltrix.exe", "sendscreenshot.htm", "ThirdPartyNotices.txt",
                   "Uninstall.exe"]


def prefix_path(desktop, windows):
    """The Linux path of a file on drive C: of the Wine prefix."""
    assert windows[1:3] == ":\\" and windows[0].upper() == "C", windows
    return desktop.prefix / "drive_c" / windows[3:].replace("\\", "/")


@pytest.fixture
def installation(desktop, agent, clean_settings):
    installer = (desktop.build / "win64" / "installer" /
                 "Snapwick-3.0.0-x86_64-setup.exe")
    assert installer.exists(), "the installer is built with the win64 programs"
    windows_folder = agent.environment("LOCALAPPDATA") + r"\Programs\Snapwick"
    folder = prefix_path(desktop, windows_folder)
    roaming = agent.environment("APPDATA")
    shortcut = prefix_path(desktop, roaming + r"\Microsoft\Windows\Start Menu\Programs\Snapwick.lnk")

    def run_installer():
        pid = agent.spawn(f'"{windows_path(installer)}" /S')
        assert agent.wait_end(pid, 120, "the installer") == 0

    yield {"run": run_installer, "folder": folder, "windows_folder": windows_folder,
           "shortcut": shortcut, "installer": installer}
    # A program the test left running is asked to quit as the uninstaller would, and must end.
    left = running_editors(agent)
    for window in left:
        agent.post(window.hwnd, UM_QUIT_REQUEST)
    codes = [agent.wait_end(window.pid, 20, "a Snapwick left running") for window in left]
    # Whatever the test left: the files, the uninstaller's entries.
    if folder.exists():
        for name in INSTALLED_FILES:
            (folder / name).unlink(missing_ok=True)
        folder.rmdir()
    shortcut.unlink(missing_ok=True)
    agent.reg_delete_value(RUN_KEY, "Snapwick")
    agent.reg_delete_tree(UNINSTALL_KEY)
    assert not left, f"the test left Snapwick running (ended with {codes} on the quit request)"


def run_uninstaller(agent, command, timeout=120):
    """Runs the uninstaller to its real end; returns its exit code. The uninstaller copies itself
    to the temporary folder and runs the copy, which can delete the original, and ends at once:
    the copy, its only child, does the work and has the exit code that counts."""
    # Process ids are reused: a process that was already running may name the uninstaller's new
    # id as its long-gone parent, so the copy is the child that was not there before.
    before = {entry[0] for entry in agent.processes()}
    pid = agent.spawn(command)
    assert agent.wait_end(pid, timeout, "the uninstaller") == 0, \
        "the uninstaller did not start its copy"
    (copy,) = [entry for entry in agent.processes() if entry[1] == pid and entry[0] not in before]
    return agent.wait_end(copy[0], timeout, f"the uninstaller's copy {copy[2]}")


def running_editors(agent):
    return [w for w in agent.windows() if w.title == EDITOR_TITLE]


def test_install_run_update_and_uninstall(desktop, agent, installation):
    installation["run"]()
    folder = installation["folder"]
    assert sorted(p.name for p in folder.iterdir()) == sorted(INSTALLED_FILES)
    assert installation["shortcut"].exists()
    kind, command = agent.reg_get(RUN_KEY, "Snapwick")
    assert (kind, command) == ("sz", f'"{installation["windows_folder"]}\\Snapwick.exe"')
    assert agent.reg_get(UNINSTALL_KEY, "DisplayName") == ("sz", "Snapwick")
    assert agent.reg_get(UNINSTALL_KEY, "DisplayVersion") == ("sz", "3.0.0")
    assert agent.reg_get(UNINSTALL_KEY, "Publisher") == ("sz", "Korvelnet")
    assert agent.reg_get(UNINSTALL_KEY, "UninstallString")[1].endswith('Uninstall.exe"')
    assert agent.reg_get(UNINSTALL_KEY, "QuietUninstallString")[1].endswith('Uninstall.exe" /S')
    assert "$$$SCREENSHOT_PATH$$$" in (folder / "sendscreenshot.htm").read_text(errors="replace")
    # The licences of the JPEG library linked into Snapwick.exe, with the notice it asks for.
    notices = (folder / "ThirdPartyNotices.txt").read_bytes()
    assert notices.startswith(b"\xef\xbb\xbf") and b"\r\n" in notices
    text = notices.decode("utf-8-sig")
    assert "libjpeg-turbo 2.1.5" in text
    assert "based in part on the work of the Independent JPEG Group" in text
    assert "The Modified (3-clause) BSD License" in text and "LEGAL ISSUES" in text

    # The installed program starts the way the Run key starts it and reads its settings.
    agent.reg_set(SERVERS, "ServerURL_1", "sz", "mine.example.test/cr")
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    first = Snapwick(desktop, folder / "Snapwick.exe")
    first.pid = agent.spawn(command)
    agent.wait_for(lambda: first.editor_window(), timeout=20, what="the installed Snapwick")

    # Installing over the running program ends it with Haltrix and starts the new one.
    installation["run"]()
    assert first.wait_exit(10) == 0
    editors = agent.wait_for(lambda: running_editors(agent), timeout=20,
                             what="the new Snapwick")
    assert len(editors) == 1 and editors[0].pid != first.pid
    # The first one saved what it had loaded before it ended.
    assert agent.reg_get(SERVERS, "ServerURL_1") == ("sz", "mine.example.test/cr")
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 1)

    # The uninstaller, run as the list of installed programs runs it quietly, ends the program,
    # removes everything it installed and keeps the settings.
    assert run_uninstaller(agent, agent.reg_get(UNINSTALL_KEY, "QuietUninstallString")[1]) == 0
    assert not folder.exists()
    assert not running_editors(agent)
    assert not installation["shortcut"].exists()
    assert agent.reg_get(RUN_KEY, "Snapwick") is None
    assert not desktop.key_exists("HKCU\\" + UNINSTALL_KEY)
    assert agent.reg_get(SERVERS, "ServerURL_1") == ("sz", "mine.example.test/cr")
    assert agent.reg_get(COMMON, "ServerIndex") == ("dword", 1)



def test_a_chosen_empty_folder_takes_the_installation(desktop, agent, installation, work):
    # (Wine keeps no access list for a folder, so the access the installer gives the folder is
    # checked from its script in the release tests.)
    folder = work / "Chosen Folder"
    windows_folder = windows_path(folder)
    pid = agent.spawn(f'"{windows_path(installation["installer"])}" /S /D={windows_folder}')
    assert agent.wait_end(pid, 120, "the installer") == 0
    assert sorted(p.name for p in folder.iterdir()) == sorted(INSTALLED_FILES)
    assert agent.reg_get(RUN_KEY, "Snapwick") == ("sz", f'"{windows_folder}\\Snapwick.exe"')
    assert run_uninstaller(agent, f'"{windows_folder}\\Uninstall.exe" /S') == 0
    assert not folder.exists()


def test_a_folder_holding_other_files_is_refused(desktop, agent, installation, work):
    folder = work / "Shared Tools"
    folder.mkdir()
    (folder / "tool.txt").write_bytes(b"someone's")
    pid = agent.spawn(f'"{windows_path(installation["installer"])}" /S /D={windows_path(folder)}')
    assert agent.wait_end(pid, 120, "the installer") != 0
    assert sorted(p.name for p in folder.iterdir()) == ["tool.txt"]
    assert agent.reg_get(RUN_KEY, "Snapwick") is None
