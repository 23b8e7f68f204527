"""The release as it ships, checked from its bytes: the installers of both architectures and the
programs inside them.

The 32-bit programs cannot run on this machine, so what can go wrong in their build alone is
checked statically: the machine they were built for, that Windows starts them as GUI programs,
their version resource and manifest, that the i686 installer holds the i686 programs of this
build, and that they need no DLL that the x86_64 programs (which the other layers run) do not.
"""

import re
import subprocess
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

from pe_file import (MACHINE_AMD64, MACHINE_I386, MAGIC_PE32, MAGIC_PE32_PLUS, PEFile,
                     SUBSYSTEM_WINDOWS_GUI)

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"

# The build folder of each architecture, the PE machine and optional header its programs carry.
ARCHES = {
    "i686": ("win32", MACHINE_I386, MAGIC_PE32),
    "x86_64": ("win64", MACHINE_AMD64, MAGIC_PE32_PLUS),
}
PROGRAMS = ("Snapwick.exe", "Haltrix.exe")
# What each program's manifest must ask of Windows besides running as the user who started it.
NEEDS_COMMON_CONTROLS_6 = {"Snapwick.exe": True, "Haltrix.exe": False}
# Everything the installer puts into the installation folder.
INSTALLED_FILES = {"Snapwick.exe", "Haltrix.exe", "sendscreenshot.htm", "ThirdPartyNotices.txt",
                   "Uninstall.exe"}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
WINDOWS_SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    match = re.search(r"project\(\s*Snapwick\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    assert match, "no project version in CMakeLists.txt"
    return tuple(int(part) for part in match.groups())


VERSION = project_version()
VERSION_TEXT = ".".join(map(str, VERSION + (0,)))


def installer_path(arch):
    folder, _, _ = ARCHES[arch]
    version = ".".join(map(str, VERSION))
    return BUILD / folder / "installer" / f"Snapwick-{version}-{arch}-setup.exe"


@pytest.fixture(scope="module", params=sorted(ARCHES))
def release(request, tmp_path_factory):
    """The installer of one architecture and what 7-Zip extracts from it."""
    arch = request.param
    installer = installer_path(arch)
    assert installer.is_file(), f"{installer} was not built"
    out = tmp_path_factory.mktemp(arch)
    run = subprocess.run(["7z", "x", "-y", f"-o{out}", str(installer)], capture_output=True,
                         text=True, timeout=120)
    assert run.returncode == 0, run.stdout + run.stderr
    return arch, installer, out


@pytest.fixture(scope="module")
def shipped(tmp_path_factory):
    """Each architecture's programs as its installer ships them: {(arch, program): path}."""
    programs = {}
    for arch in ARCHES:
        installer = installer_path(arch)
        assert installer.is_file(), f"{installer} was not built"
        out = tmp_path_factory.mktemp(f"{arch}-programs")
        run = subprocess.run(["7z", "x", "-y", f"-o{out}", str(installer), *PROGRAMS],
                             capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, run.stdout + run.stderr
        for program in PROGRAMS:
            programs[(arch, program)] = out / program
    return programs


def test_installer_holds_the_programs_of_its_build(release):
    arch, installer, out = release
    folder, machine, _ = ARCHES[arch]
    installed = {p.name for p in out.iterdir() if p.is_file()}
    assert installed == INSTALLED_FILES
    stage = BUILD / folder / "installer" / "stage"
    # The copy the installer starts from its temporary folder to end a running Snapwick, too.
    for path in (out / "Snapwick.exe", out / "Haltrix.exe", out / "$PLUGINSDIR" / "Haltrix.exe"):
        assert path.read_bytes() == (stage / path.name).read_bytes(), path
        assert PEFile.read(path).machine == machine, path
    assert (out / "sendscreenshot.htm").read_bytes() == \
        (ROOT / "src" / "resources" / "sendscreenshot.htm").read_bytes()
    # The licences of the third-party code, as this build generated them from its sources.
    assert (out / "ThirdPartyNotices.txt").read_bytes() == \
        (BUILD / folder / "generated" / "ThirdPartyNotices.txt").read_bytes()


def test_installer_is_a_gui_program_of_the_project_version(release):
    arch, installer, _ = release
    pe = PEFile.read(installer)
    # A 64-bit installer would not even start on the 32-bit Windows the i686 release is for.
    assert pe.machine == ARCHES[arch][1]
    assert pe.subsystem == SUBSYSTEM_WINDOWS_GUI
    fixed, strings = pe.version_info()
    assert fixed["product_version"] == VERSION + (0,)
    assert strings["ProductVersion"] == VERSION_TEXT
    assert strings["ProductName"] == "Snapwick"


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_program_headers(shipped, arch, program):
    _, machine, magic = ARCHES[arch]
    pe = PEFile.read(shipped[(arch, program)])
    assert (pe.machine, pe.magic) == (machine, magic)
    assert pe.subsystem == SUBSYSTEM_WINDOWS_GUI


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_version_resource_carries_the_project_version(shipped, arch, program):
    fixed, strings = PEFile.read(shipped[(arch, program)]).version_info()
    assert fixed["product_version"] == VERSION + (0,)
    assert fixed["file_version"] == VERSION + (0,)
    assert fixed["file_type"] == 1  # VFT_APP
    assert strings["ProductVersion"] == VERSION_TEXT
    assert strings["FileVersion"] == VERSION_TEXT
    assert strings["OriginalFilename"] == program
    assert strings["ProductName"] == program.removesuffix(".exe")


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_embedded_manifest(shipped, arch, program):
    manifests = PEFile.read(shipped[(arch, program)]).manifests()
    # Windows reads a program's manifest from resource 1 only.
    assert [name for name, _ in manifests] == [1], f"manifest resources: {list(manifests)}"
    assembly = ET.fromstring(next(iter(manifests.values())))
    identity = assembly.find(f"{ASM_V1}assemblyIdentity")
    assert identity is not None and identity.get("version") == VERSION_TEXT
    levels = [e.get("level") for e in assembly.iter(f"{ASM_V3}requestedExecutionLevel")]
    assert levels == ["asInvoker"]
    dependencies = {
        (e.get("name"), e.get("version"))
        for e in assembly.iter(f"{ASM_V1}assemblyIdentity") if e is not identity
    }
    wanted = {("Microsoft.Windows.Common-Controls", "6.0.0.0")}
    assert dependencies == (wanted if NEEDS_COMMON_CONTROLS_6[program] else set())
    # Windows 10 and later, as the build (its API level) and the installer say: nothing older is
    # claimed, since the programs rely on the loader's search flags of those versions.
    supported = {e.get("Id") for e in assembly.iter(f"{COMPATIBILITY}supportedOS")}
    assert supported == {WINDOWS_10}


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_manifest_declares_per_monitor_dpi_awareness(shipped, arch, program):
    """Per-monitor v2 where Windows 10 1703 and later read `dpiAwareness`; per-monitor on
    Windows 8.1 and system awareness on older systems through `dpiAware`. Without either, a
    scaled screen is captured cut off and the windows are stretched blurry."""
    (text,) = PEFile.read(shipped[(arch, program)]).manifests().values()
    assembly = ET.fromstring(text)
    settings = assembly.findall(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    assert len(settings) == 1, "want one windowsSettings element"
    aware = settings[0].findall(f"{WINDOWS_SETTINGS_2005}dpiAware")
    awareness = settings[0].findall(f"{WINDOWS_SETTINGS_2016}dpiAwareness")
    assert [e.text.strip() for e in aware] == ["true/pm"]
    # Windows takes the first value of the list that it knows.
    assert [[v.strip() for v in e.text.split(",")] for e in awareness] == [
        ["PerMonitorV2", "PerMonitor"]]


def imported_dlls(path):
    return {name.lower() for name in PEFile.read(path).imported_dlls()}


@pytest.mark.parametrize("program", PROGRAMS)
def test_i686_program_imports_nothing_beyond_the_x86_64_one(shipped, program):
    i686 = imported_dlls(shipped[("i686", program)])
    x86_64 = imported_dlls(shipped[("x86_64", program)])
    assert "kernel32.dll" in i686 and "kernel32.dll" in x86_64
    assert i686 - x86_64 == set()



# The DLLs a program may name in its ordinary import table: Windows maps these "KnownDLLs" from
# the system folder whatever lies beside the program, before the program can set the search
# path. Only DLLs on the KnownDLLs list of every Windows the programs support (Windows 10 and
# later) are allowed, and of those only the long-standing core of the list: kernel32, user32,
# gdi32, advapi32, shell32, ole32, oleaut32, comdlg32, shlwapi, rpcrt4 and the C runtime msvcrt.
# gdiplus.dll (a KnownDLL only in later releases), comctl32.dll (a side-by-side assembly, never
# a KnownDLL), wininet.dll, crypt32.dll and winmm.dll are not, so they are delay-loaded: Snapwick
# first restricts the search to the system folder, then loads them at their first call.
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
              "ole32.dll", "oleaut32.dll", "comdlg32.dll", "shlwapi.dll", "rpcrt4.dll",
              "msvcrt.dll"}


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_static_imports_are_known_dlls_only(shipped, arch, program):
    pe = PEFile.read(shipped[(arch, program)])
    static = {name.lower() for name in pe.static_imports()}
    assert "kernel32.dll" in static
    assert static - KNOWN_DLLS == set(), "imported before the search path is set"


@pytest.mark.parametrize("arch", sorted(ARCHES))
@pytest.mark.parametrize("program", PROGRAMS)
def test_programs_are_large_address_aware(shipped, arch, program):
    # A capture of an 8K screen holds several picture-sized buffers: more than 2 GB of address
    # space for a 32-bit program on 64-bit Windows.
    assert PEFile.read(shipped[(arch, program)]).large_address_aware



def test_installer_gives_its_folder_to_the_user_alone():
    # Wine keeps no access list for a folder (it answers one made from the Unix permissions), so
    # the access the installer sets is read from its script: a protected list (nothing inherited
    # from a folder other users may write to) that lets only the installing user and the system
    # in, for the folder and everything below it.
    script = (ROOT / "installer" / "snapwick.nsi").read_text()
    (sddl,) = re.findall(r'w "(D:[^"]*)"', script)
    assert sddl.startswith("D:P(")
    aces = re.findall(r"\(([^)]*)\)", sddl)
    trustees = set()
    for ace in aces:
        kind, flags, rights, _, _, trustee = ace.split(";")
        assert (kind, flags, rights) == ("A", "OICI", "FA"), ace
        trustees.add(trustee)
    # $7 holds the installing user's SID, read from the installer's own process token.
    assert trustees == {"$7", "SY"}
    assert "SetNamedSecurityInfoW" in script and "0x80000004" in script
