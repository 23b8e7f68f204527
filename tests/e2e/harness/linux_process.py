"""A Wine program's process as Linux sees it: found by its program name and an entry of its
environment, and its memory as the kernel counts it."""

from pathlib import Path


def find(program: str, environment_entry: str):
    """The pid of the process running the Windows program `program` (Wine names a process by
    its Windows program path) whose environment holds `environment_entry`, such as the
    WINEPREFIX or the DISPLAY that tells our programs from other runs on the machine; None when
    there is none."""
    needle = environment_entry.encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
            if (command.lower().endswith("\\" + program.lower())
                    and needle in (entry / "environ").read_bytes().split(b"\0")):
                return int(entry.name)
        except OSError:
            continue
    return None


def memory_bytes(pid: int, field="VmRSS") -> int:
    """VmRSS (resident now) or VmHWM (the most it was resident), in bytes."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) * 1024
    raise LookupError(field)
