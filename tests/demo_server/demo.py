"""Starting the demonstration server for a test and talking to it as Snapwick does."""

import http.client
import json
import socket
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SERVER = ROOT / "tools" / "demo-server" / "demo_server.py"
PYTHON = "/usr/bin/python3"

# The body as Snapwick writes it, and as the server keeps it, from the end-to-end tests' harness:
# one description of the upload for every test.
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness.demo_server import masked, snapwick_body as _snapwick_body  # noqa: E402, F401

BOUNDARY = "0123abcdef0123456789abcdef012345"


def snapwick_body(key: str, work_order: str, picture: bytes, boundary: str = BOUNDARY) -> bytes:
    """The body byte for byte as Snapwick's upload worker writes it, with a fixed boundary."""
    return _snapwick_body(key, work_order, picture, boundary)


def upload_headers(boundary: str = BOUNDARY) -> dict:
    return {"Content-Type": f"multipart/form-data; boundary={boundary}",
            "Expect": "100-continue"}


def picture(size: int = 2500) -> bytes:
    """JPEG-like bytes, with a near miss of the boundary inside to try the parser."""
    body = bytes((i * 37 + 11) % 256 for i in range(size))
    return b"\xff\xd8" + body[:size // 2] + b"\r\n--0123abcd" + body[size // 2:] + b"\xff\xd9"


class DemoServer:
    def __init__(self, data_dir: Path, *args: str):
        self.data = data_dir
        self.proc = subprocess.Popen(
            [PYTHON, str(SERVER), "--port", "0", "--data", str(data_dir), *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        self.output = first
        self.errors = ""
        if not first.startswith("listening on 127.0.0.1:"):
            self.stop()
            raise RuntimeError(f"server did not start: {self.output!r} {self.errors!r}")
        self.port = int(first.rsplit(":", 1)[1])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        out, err = self.proc.communicate()
        self.output += out
        self.errors = err

    def connection(self, timeout=10.0) -> http.client.HTTPConnection:
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def post(self, body: bytes, path="/Korvel.php", headers=None, timeout=10.0):
        """Returns (status, headers, body) of the answer."""
        conn = self.connection(timeout)
        try:
            conn.request("POST", path, body=body, headers=headers or upload_headers())
            response = conn.getresponse()
            return response.status, response.headers, response.read()
        finally:
            conn.close()

    def upload(self, key: str, work_order: str, data: bytes = None, path="/Korvel.php"):
        return self.post(snapwick_body(key, work_order, data or picture()), path)

    def get(self, path: str):
        conn = self.connection()
        try:
            conn.request("GET", path)
            response = conn.getresponse()
            return response.status, response.headers, response.read()
        finally:
            conn.close()

    def control(self, **behaviour):
        status, _, body = self.post(json.dumps(behaviour).encode(), "/_control",
                                    {"Content-Type": "application/json"})
        return status, body

    def log(self) -> list:
        return json.loads((self.data / "log" / "requests.json").read_text(encoding="utf-8"))

    def postings(self) -> list:
        return [e for e in self.log() if e["method"] == "POST" and "Korvel.php" in e["path"]]

    def wait_for_log(self, predicate, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                entries = [e for e in self.log() if predicate(e)]
            except (OSError, ValueError):
                entries = []
            if entries:
                return entries[-1]
            time.sleep(0.05)
        raise AssertionError("no such log entry")

    def raw_socket(self, timeout=5.0) -> socket.socket:
        return socket.create_connection(("127.0.0.1", self.port), timeout=timeout)


def raw_request_head(port: int, length: int, path="/Korvel.php", boundary=BOUNDARY) -> bytes:
    return (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
            f"Content-Type: multipart/form-data; boundary={boundary}\r\n"
            f"Content-Length: {length}\r\nExpect: 100-continue\r\n\r\n").encode()


def read_until_closed(sock: socket.socket) -> bytes:
    data = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except ConnectionResetError:
        pass
    return data
