"""The demonstration change-request server (tools/demo-server) as the peer of upload tests.

The server runs on Linux beside the Wine desktop and listens on loopback, where Snapwick inside
Wine reaches it. It records every request (log/requests.json, bodies with the security key
masked); tests read that record and steer the server's answers through its control page.

The security key is a secret even in tests: it is made up per server, handed over in a file,
and never printed. Compare with it only inside expressions that do not show it.
"""

import http.client
import json
import secrets
import socket
import subprocess
import time
from pathlib import Path

from . import commands

ROOT = Path(__file__).resolve().parents[3]
SERVER = ROOT / "tools" / "demo-server" / "demo_server.py"
PYTHON = "/usr/bin/python3"
POSTING_PAGE = "Korvel.php"


class DemoServer:
    """One server on a free port with a key of its own; stop() ends it."""

    def __init__(self, work_dir: Path, *args: str, key: str = None):
        work_dir.mkdir(parents=True, exist_ok=True)
        self.data = work_dir / "data"
        key_file = work_dir / "key.txt"
        self._key = key or "K" + secrets.token_hex(12).upper()
        key_file.touch(mode=0o600)
        key_file.write_text(self._key + "\n")
        self.proc = subprocess.Popen(
            [PYTHON, str(SERVER), "--port", "0", "--data", str(self.data),
             "--key-file", str(key_file), *args],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            first = commands.first_line(self.proc.stdout, what="the demonstration server")
        except TimeoutError:
            self.stop()
            raise
        if not first.startswith("listening on 127.0.0.1:"):
            self.stop()
            raise RuntimeError(f"the demonstration server did not start: {first!r}")
        self.port = int(first.rsplit(":", 1)[1])

    @property
    def key(self) -> str:
        """The key uploads must carry. Never print it."""
        return self._key

    def __repr__(self):
        return f"DemoServer(port={self.port})"

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()

    def server_text(self, path="somepath") -> str:
        """How a user enters this server in Snapwick: it speaks plain http, so the address is
        written with "http://" (without a scheme a server is reached over https)."""
        return f"http://127.0.0.1:{self.port}/{path}"

    # -- behaviour -----------------------------------------------------------------------------

    def control(self, **behaviour):
        """Sets the posting page's behaviour (see the server's README); mode "normal" by
        default."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request("POST", "/_control", body=json.dumps(behaviour).encode(),
                         headers={"Content-Type": "application/json"})
            response = conn.getresponse()
            response.read()
            assert response.status == 200, f"control refused: {behaviour}"
        finally:
            conn.close()

    def release(self):
        """Ends the stalls and hangs in progress at once."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request("POST", "/_release", body=b"")
            response = conn.getresponse()
            response.read()
            assert response.status == 200, "release refused"
        finally:
            conn.close()

    # -- what arrived --------------------------------------------------------------------------

    def log(self) -> list:
        try:
            return json.loads((self.data / "log" / "requests.json").read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return []

    def postings(self) -> list:
        return [e for e in self.log()
                if e["method"] == "POST" and e["path"].split("?")[0].endswith("/" + POSTING_PAGE)]

    def wait_for_posting(self, after=0, predicate=lambda entry: True, timeout=20.0) -> dict:
        """The first posting after the first `after` ones that satisfies the predicate."""
        deadline = time.monotonic() + timeout
        while True:
            found = [e for e in self.postings()[after:] if predicate(e)]
            if found:
                return found[0]
            if time.monotonic() > deadline:
                raise TimeoutError("no such posting arrived")
            time.sleep(0.05)

    def saved_body(self, entry) -> bytes:
        """The body as it arrived, with the key's bytes masked."""
        return (self.data / entry["body_file"]).read_bytes()


def header(entry, name):
    """The value of the first request header of a log entry with this name, or None."""
    for key, value in entry["headers"]:
        if key.lower() == name.lower():
            return value
    return None


def snapwick_body(key: str, work_order: str, picture: bytes, boundary: str) -> bytes:
    """The multipart body byte for byte as Snapwick writes it (8-bit text in cp1252)."""
    def field(name, value):
        return (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n"
                f"{value}\r\n").encode("cp1252")

    file_header = (f"--{boundary}\r\nContent-Disposition: form-data; name=\"file\";"
                   f"filename=\"Glimmora.jpg\"\r\nContent-Type: application/octet-stream\r\n\r\n")
    return (field("security_key", key) + field("workorder_id", work_order)
            + file_header.encode("cp1252") + picture + f"\r\n--{boundary}--\r\n".encode("cp1252"))


def masked(body: bytes) -> bytes:
    """What the server keeps of a body: the security key field's value as asterisks."""
    marker = b'name="security_key"\r\n\r\n'
    start = body.index(marker) + len(marker)
    end = body.index(b"\r\n", start)
    return body[:start] + b"*" * (end - start) + body[end:]


def free_port() -> int:
    """A loopback port on which nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

