"""Linux programs the harness runs (xdotool, import, Xvfb, wine's reg and wineserver, chattr,
mount), each under a time limit: a program that hangs ends the test with an error that names it
instead of holding up the whole test command."""

import os
import selectors
import subprocess
import time

# Long enough for any of these programs on a busy machine, short against the test's own limit.
DEFAULT_SECONDS = 60


def run(args, timeout=DEFAULT_SECONDS, check=True, **kwargs):
    """subprocess.run with a time limit; output is captured unless the caller says otherwise."""
    kwargs.setdefault("capture_output", "stdout" not in kwargs and "stderr" not in kwargs)
    try:
        return subprocess.run([str(a) for a in args], timeout=timeout, check=check, **kwargs)
    except subprocess.TimeoutExpired as error:
        raise TimeoutError(f"{' '.join(str(a) for a in args)} did not end within {timeout} s") \
            from error


def first_line(stream, timeout=DEFAULT_SECONDS, what="the program") -> str:
    """The first line a child writes to a pipe (a file object or a descriptor), waited for at most
    `timeout` seconds; empty when the pipe closed first."""
    fd = stream if isinstance(stream, int) else stream.fileno()
    deadline = time.monotonic() + timeout
    line = b""
    with selectors.DefaultSelector() as selector:
        selector.register(fd, selectors.EVENT_READ)
        while not line.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not selector.select(left):
                raise TimeoutError(f"{what} wrote no first line within {timeout} s")
            # One byte at a time: nothing after the line is taken from the pipe.
            byte = os.read(fd, 1)
            if not byte:
                break
            line += byte
    return line.decode(errors="replace")
