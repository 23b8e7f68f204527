#!/usr/bin/python3
"""Demonstration change-request server for Snapwick.

A small loopback web service that plays the Korvelnet change-request server: it takes the
multipart upload on its posting page ("Korvel.php" below any path), checks the security key,
stores the picture under a numbered change request and answers 302 with the request's page,
which it also serves. Everything it receives is recorded for tests (a JSON log and the bodies
as files, the security key masked), and test behaviours (other answers, stalls, hang-ups) can
be chosen on the command line or through a loopback-only control endpoint.

Runs with Debian's Python and python3-multipart:  /usr/bin/python3 demo_server.py --port 0
"""

import argparse
import dataclasses
import datetime
import hashlib
import hmac
import html
import ipaddress
import json
import os
import re
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from typing import Optional

from multipart.exceptions import MultipartParseError
from multipart.multipart import MultipartParser, parse_options_header

# What Snapwick sends until the user's settings hold another key (a build setting there too).
DEFAULT_KEY = "QUPZMRTWNVXS604758"
POSTING_PAGE = "Korvel.php"
MAX_BODY = 64 * 1024 * 1024
# 8-bit text as Snapwick writes it under a Western European locale.
WIRE_ENCODING = "cp1252"
# Socket timeout while reading a request; deliberate waits of the test modes are not bound by it.
READ_TIMEOUT = 60.0

MODES = ("normal", "answer", "stall", "hang", "early", "close")
# Segment size of --small-buffers.
SMALL_SEGMENT = 1000


def now_text() -> str:
    return datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds")


@dataclasses.dataclass
class Behaviour:
    """How the posting page answers.

    normal  store the picture and answer 302 with the change request's page
    answer  read the whole body, store nothing, answer `status` with `location` (no Location
            header when it is None)
    stall   read `after_bytes` of the body, wait `seconds` (None: until the server stops), then
            go on as in normal mode
    hang    read the whole body and never answer; the connection closes after `seconds`
            (None: when the server stops)
    early   answer `status` with `location` before reading the body, then read and record what
            still arrives
    close   read `after_bytes` of the body, then close the connection without an answer
    """

    mode: str = "normal"
    status: int = 302
    location: Optional[str] = None
    after_bytes: int = 0
    seconds: Optional[float] = None
    once: bool = False  # back to normal after one posting

    @classmethod
    def from_json(cls, data) -> "Behaviour":
        if not isinstance(data, dict):
            raise ValueError("expected a JSON object")
        known = {f.name for f in dataclasses.fields(cls)}
        unknown = set(data) - known
        if unknown:
            raise ValueError("unknown keys: " + ", ".join(sorted(unknown)))
        behaviour = cls(**data)
        behaviour.check()
        return behaviour

    def check(self) -> None:
        if self.mode not in MODES:
            raise ValueError("mode must be one of " + ", ".join(MODES))
        if not isinstance(self.status, int) or isinstance(self.status, bool) or not (
            100 <= self.status <= 599
        ):
            raise ValueError("status must be a number from 100 to 599")
        if self.location is not None and (
            not isinstance(self.location, str) or re.search(r"[\r\n\0]", self.location)
        ):
            raise ValueError("location must be a text without line breaks, or null")
        if not isinstance(self.after_bytes, int) or self.after_bytes < 0:
            raise ValueError("after_bytes must be a number of at least 0")
        if self.seconds is not None and (
            not isinstance(self.seconds, (int, float)) or self.seconds < 0
        ):
            raise ValueError("seconds must be a number of at least 0, or null")
        if not isinstance(self.once, bool):
            raise ValueError("once must be true or false")


class RequestLog:
    """Every request received, as a JSON array in log/requests.json, and each body in a file."""

    def __init__(self, data_dir: Path):
        self.dir = data_dir / "log"
        self.dir.mkdir(parents=True, exist_ok=True)
        self.file = self.dir / "requests.json"
        self.lock = threading.Lock()
        self.entries = []
        if self.file.exists():
            try:
                self.entries = json.loads(self.file.read_text(encoding="utf-8"))
            except (OSError, ValueError):
                self.entries = []

    def add(self, entry: dict) -> int:
        with self.lock:
            seq = len(self.entries) + 1
            entry = {"seq": seq, **entry}
            self.entries.append(entry)
            self._write()
            return seq

    def update(self, seq: int, **fields) -> None:
        with self.lock:
            self.entries[seq - 1].update(fields)
            self._write()

    def save_body(self, seq: int, body: bytes) -> str:
        name = f"body-{seq:04d}.bin"
        (self.dir / name).write_bytes(body)
        return f"log/{name}"

    def snapshot(self) -> list:
        with self.lock:
            return json.loads(json.dumps(self.entries))

    def _write(self) -> None:
        tmp = self.file.with_suffix(".tmp")
        tmp.write_text(json.dumps(self.entries, indent=1), encoding="utf-8")
        os.replace(tmp, self.file)


class ChangeRequests:
    """Numbered change requests under cr/<n>/, each with its pictures and a cr.json."""

    def __init__(self, data_dir: Path):
        self.dir = data_dir / "cr"
        self.dir.mkdir(parents=True, exist_ok=True)
        self.lock = threading.Lock()

    def _meta_file(self, number: int) -> Path:
        return self.dir / str(number) / "cr.json"

    def get(self, number: int) -> Optional[dict]:
        try:
            return json.loads(self._meta_file(number).read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return None

    def numbers(self) -> list:
        return sorted(int(p.name) for p in self.dir.iterdir() if p.name.isdigit())

    def add_picture(self, number: Optional[int], data: bytes, client_name: str) -> Optional[int]:
        """Adds to request `number`, or to a new one when it is None. None if it does not exist."""
        with self.lock:
            if number is None:
                number = max(self.numbers(), default=0) + 1
                (self.dir / str(number)).mkdir()
                meta = {"number": number, "created": now_text(), "pictures": []}
            else:
                meta = self.get(number)
                if meta is None:
                    return None
            index = len(meta["pictures"]) + 1
            file_name = f"{index}.jpg"
            (self.dir / str(number) / file_name).write_bytes(data)
            meta["pictures"].append(
                {
                    "file": file_name,
                    "received": now_text(),
                    "client_filename": client_name,
                    "size": len(data),
                    "sha256": hashlib.sha256(data).hexdigest(),
                }
            )
            tmp = self._meta_file(number).with_suffix(".tmp")
            tmp.write_text(json.dumps(meta, indent=1), encoding="utf-8")
            os.replace(tmp, self._meta_file(number))
            return number

    def picture_path(self, number: int, file_name: str) -> Optional[Path]:
        meta = self.get(number)
        if meta is None or file_name not in {p["file"] for p in meta["pictures"]}:
            return None
        return self.dir / str(number) / file_name


@dataclasses.dataclass
class Part:
    name: Optional[str] = None
    filename: Optional[str] = None
    headers: list = dataclasses.field(default_factory=list)
    data: bytearray = dataclasses.field(default_factory=bytearray)
    data_start: Optional[int] = None  # offset of the part's data in the body
    complete: bool = False


def latin1(data: bytes) -> str:
    """Bytes as the characters of the same numbers: lossless, so the log shows what came."""
    return data.decode("latin-1")


def parse_multipart(body: bytes, boundary: bytes):
    """The parts of a multipart body, as far as it goes, and an error text if it is malformed.

    The parser is fed the whole body at once, so the offsets of its header callbacks are offsets
    in the body: that is how each part's data is found again for masking.
    """
    parts = []
    header_name = bytearray()
    header_value = bytearray()
    state = {"header_pos": None}

    def note_header_pos(data, end):
        if data is body:
            state["header_pos"] = end

    def on_part_begin():
        parts.append(Part())
        state["header_pos"] = None

    def on_header_field(data, start, end):
        header_name.extend(data[start:end])
        note_header_pos(data, end)

    def on_header_value(data, start, end):
        header_value.extend(data[start:end])
        note_header_pos(data, end)

    def on_header_end():
        parts[-1].headers.append([latin1(bytes(header_name)), latin1(bytes(header_value))])
        header_name.clear()
        header_value.clear()

    def on_headers_finished():
        part = parts[-1]
        for name, value in part.headers:
            if name.lower() == "content-disposition":
                _, options = parse_options_header(value.encode("latin-1"))
                if b"name" in options:
                    part.name = latin1(options[b"name"])
                if b"filename" in options:
                    part.filename = latin1(options[b"filename"])
        if state["header_pos"] is not None:
            # The part's headers end at the first empty line after the last of them.
            blank = body.find(b"\r\n\r\n", state["header_pos"])
            if blank >= 0:
                part.data_start = blank + 4

    def on_part_data(data, start, end):
        parts[-1].data.extend(data[start:end])

    def on_part_end():
        parts[-1].complete = True

    parser = MultipartParser(
        boundary,
        {
            "on_part_begin": on_part_begin,
            "on_header_field": on_header_field,
            "on_header_value": on_header_value,
            "on_header_end": on_header_end,
            "on_headers_finished": on_headers_finished,
            "on_part_data": on_part_data,
            "on_part_end": on_part_end,
        },
    )
    error = None
    try:
        parser.write(body)
        parser.finalize()
    except MultipartParseError as exc:
        error = str(exc) or type(exc).__name__
    return parts, error


def masked_body(body: bytes, boundary: Optional[bytes], parts, key_bytes: bytes) -> bytes:
    """The body with the value of every security_key field replaced by as many '*'.

    Where the body cannot be parsed, occurrences of the configured key are masked instead.
    """
    out = bytearray(body)
    masked_any = False
    if boundary is not None:
        delimiter = b"\r\n--" + boundary
        for part in parts:
            if part.name != "security_key" or part.data_start is None:
                continue
            end = body.find(delimiter, part.data_start)
            end = len(body) if end < 0 else end
            out[part.data_start : end] = b"*" * (end - part.data_start)
            masked_any = True
    if not masked_any and key_bytes:
        start = body.find(key_bytes)
        while start >= 0:
            out[start : start + len(key_bytes)] = b"*" * len(key_bytes)
            start = body.find(key_bytes, start + len(key_bytes))
    return bytes(out)


def is_loopback(address: str) -> bool:
    try:
        return ipaddress.ip_address(address.split("%")[0]).is_loopback
    except ValueError:
        return False


def is_loopback_host(host: Optional[str]) -> bool:
    """Whether a Host header names this machine's loopback: "localhost" or a loopback address,
    with or without a port. A page in the user's browser that reaches the server under a name of
    its own (DNS rebinding) sends that name, and is turned away."""
    if not host:
        return False
    host = host.strip().lower()
    match = re.fullmatch(r"(\[[0-9a-f:.]+\]|[^:\[\]]+)(:\d{1,5})?", host)
    if match is None:
        return False
    name = match.group(1).strip("[]")
    return name == "localhost" or is_loopback(name)


class DemoServer(ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, address, data_dir: Path, key: str, behaviour: Behaviour,
                 small_buffers: bool = False, tls: Optional[ssl.SSLContext] = None):
        self.small_buffers = small_buffers
        self.tls = tls
        super().__init__(address, Handler)
        self.data_dir = data_dir
        self.key_bytes = key.encode(WIRE_ENCODING)
        self.log = RequestLog(data_dir)
        self.requests = ChangeRequests(data_dir)
        self.behaviour_lock = threading.Lock()
        self.behaviour = behaviour
        self.stopping = threading.Event()
        # Set by POST /_release: every deliberate wait in progress ends, as if its time were up.
        self.release_lock = threading.Lock()
        self.released = threading.Event()

    def server_bind(self):
        if self.small_buffers:
            # Accepted connections inherit these: the smallest receive buffer the kernel allows
            # and short segments keep the sender's buffers small too, so a client whose body
            # the server stops reading blocks after some 25 KB instead of several megabytes.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
            self.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, SMALL_SEGMENT)
        super().server_bind()

    def get_request(self):
        sock, address = super().get_request()
        if self.tls is not None:
            # The handshake runs on the connection's own thread (finish_request), so a client
            # that stalls in it holds up nobody else.
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def finish_request(self, request, client_address):
        if self.tls is not None:
            request.settimeout(READ_TIMEOUT)
            try:
                request.do_handshake()
            except (ssl.SSLError, OSError) as exc:
                # Recorded: a client that refuses the certificate shows up here and nowhere else.
                self.log.add({"time": now_text(), "client": client_address[0],
                              "method": None, "path": None, "tls_error": str(exc)})
                return
        super().finish_request(request, client_address)

    def base_url(self, host_header: Optional[str]) -> str:
        scheme = "https" if self.tls is not None else "http"
        host, port = self.server_address[:2]
        if host in ("0.0.0.0", "") and host_header:
            return f"{scheme}://{host_header}"
        return f"{scheme}://{host}:{port}"

    def take_behaviour(self) -> Behaviour:
        with self.behaviour_lock:
            behaviour = self.behaviour
            if behaviour.once:
                self.behaviour = Behaviour()
            return behaviour

    def set_behaviour(self, behaviour: Behaviour) -> None:
        with self.behaviour_lock:
            self.behaviour = behaviour

    def wait(self, seconds: Optional[float]) -> None:
        """A deliberate wait of a test mode; it ends early when the server stops or a release
        comes."""
        with self.release_lock:
            released = self.released
        deadline = None if seconds is None else time.monotonic() + seconds
        while not (self.stopping.is_set() or released.is_set()):
            left = None if deadline is None else deadline - time.monotonic()
            if left is not None and left <= 0:
                return
            released.wait(0.05 if left is None else min(left, 0.05))

    def release(self) -> None:
        """Ends the waits in progress; later waits last as long as they were set to."""
        with self.release_lock:
            self.released.set()
            self.released = threading.Event()


@dataclasses.dataclass
class ParsedBody:
    parts: list
    error: Optional[str]
    key_ok: Optional[bool]  # None when no security_key field arrived


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KorvelDemo/1.0"
    timeout = READ_TIMEOUT
    server: DemoServer

    # -- plumbing --------------------------------------------------------------------------

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        # The request line only: it never holds the key, which travels in the body.
        sys.stderr.write("%s - %s\n" % (self.address_string(), format % args))

    def handle_expect_100(self):
        # In early mode the answer comes instead of the go-ahead.
        if self.server.behaviour.mode == "early" and self._is_posting_path():
            return True
        return super().handle_expect_100()

    def _path(self) -> str:
        return self.path.split("?", 1)[0].split("#", 1)[0]

    def _is_posting_path(self) -> bool:
        path = self._path()
        return path == "/" + POSTING_PAGE or path.endswith("/" + POSTING_PAGE)

    def _answer(self, status: int, body: bytes = b"", content_type="text/plain; charset=utf-8",
                headers=(), close=False) -> None:
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()

    def _text(self, status: int, text: str, **kwargs) -> None:
        self._answer(status, (text + "\n").encode("utf-8"), **kwargs)

    def _record(self, **fields) -> int:
        entry = {
            "time": now_text(),
            "client": self.client_address[0],
            "method": self.command,
            "path": self.path,
            "request_version": self.request_version,
            "headers": [[name, value] for name, value in self.headers.items()],
        }
        entry.update(fields)
        return self.server.log.add(entry)

    def _content_length(self) -> Optional[int]:
        text = self.headers.get("Content-Length")
        if text is None or not text.strip().isdigit():
            return None
        return int(text.strip())

    def _read(self, count: int) -> bytes:
        """Up to `count` body bytes; fewer only when the client stops sending."""
        chunks = []
        remaining = count
        while remaining > 0:
            try:
                chunk = self.rfile.read1(min(remaining, 65536))
            except (OSError, socket.timeout):
                chunk = b""
            if not chunk:
                break
            chunks.append(chunk)
            remaining -= len(chunk)
        return b"".join(chunks)

    # -- GET: pages and pictures --------------------------------------------------------------

    def do_GET(self):
        path = self._path()
        self._record(body_bytes=0)
        if path in ("/_control", "/_requests"):
            if not self._is_control_client():
                return self._text(HTTPStatus.FORBIDDEN, "Control is for loopback clients only.")
            if path == "/_control":
                data = dataclasses.asdict(self.server.behaviour)
            else:
                data = self.server.log.snapshot()
            return self._answer(HTTPStatus.OK, json.dumps(data, indent=1).encode("utf-8"),
                                content_type="application/json")
        if path == "/":
            return self._html(HTTPStatus.OK, render_index(self.server.requests))
        match = re.fullmatch(r"/cr/(\d{1,9})/?", path)
        if match:
            meta = self.server.requests.get(int(match.group(1)))
            if meta is None:
                return self._html(HTTPStatus.NOT_FOUND, render_missing(int(match.group(1))))
            return self._html(HTTPStatus.OK, render_request(meta))
        match = re.fullmatch(r"/cr/(\d{1,9})/(\d{1,6}\.jpg)", path)
        if match:
            picture = self.server.requests.picture_path(int(match.group(1)), match.group(2))
            if picture is not None:
                data = picture.read_bytes()
                kind = "image/jpeg" if data[:2] == b"\xff\xd8" else "application/octet-stream"
                return self._answer(HTTPStatus.OK, data, content_type=kind)
        return self._text(HTTPStatus.NOT_FOUND, "Not found.")

    def _html(self, status: int, page: str) -> None:
        self._answer(status, page.encode("utf-8"), content_type="text/html; charset=utf-8")

    # -- POST: the posting page and the control endpoint ----------------------------------------

    def do_POST(self):
        if self._path() == "/_control":
            return self._control()
        if self._path() == "/_release":
            return self._release()
        if not self._is_posting_path():
            length = self._content_length() or 0
            body = self._read(min(length, MAX_BODY))
            self._record(body_bytes=len(body), status=404, outcome="no such page")
            return self._text(HTTPStatus.NOT_FOUND, "Not found.", close=length > MAX_BODY)
        return self._posting()

    def _is_control_client(self) -> bool:
        """A client on this machine that addressed the server as this machine."""
        return is_loopback(self.client_address[0]) and is_loopback_host(self.headers.get("Host"))

    def _release(self):
        length = self._content_length()
        self._read(min(length or 0, 65536))
        seq = self._record(body_bytes=0)
        if not self._is_control_client():
            self.server.log.update(seq, status=403)
            return self._text(HTTPStatus.FORBIDDEN, "Control is for loopback clients only.")
        self.server.release()
        self.server.log.update(seq, status=200)
        self._text(HTTPStatus.OK, "Released.")

    def _control(self):
        length = self._content_length()
        body = self._read(min(length or 0, 65536))
        seq = self._record(body_bytes=len(body), control=latin1(body))
        if not self._is_control_client():
            self.server.log.update(seq, status=403)
            return self._text(HTTPStatus.FORBIDDEN, "Control is for loopback clients only.")
        # Only what the tests send: a page in the user's browser can post a form or plain text
        # across sites, but not JSON without the server's consent.
        kind = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        if kind != "application/json":
            self.server.log.update(seq, status=415)
            return self._text(HTTPStatus.UNSUPPORTED_MEDIA_TYPE, "Control takes JSON only.")
        try:
            behaviour = Behaviour.from_json(json.loads(body.decode("utf-8")))
        except (ValueError, TypeError) as exc:
            self.server.log.update(seq, status=400)
            return self._text(HTTPStatus.BAD_REQUEST, f"Bad control request: {exc}")
        self.server.set_behaviour(behaviour)
        self.server.log.update(seq, status=200)
        self._answer(HTTPStatus.OK, json.dumps(dataclasses.asdict(behaviour)).encode("utf-8"),
                     content_type="application/json")

    def _posting(self):
        behaviour = self.server.take_behaviour()
        length = self._content_length()
        if length is None:
            self._record(body_bytes=0, mode=behaviour.mode, status=411,
                         outcome="no Content-Length")
            return self._text(HTTPStatus.LENGTH_REQUIRED, "Content-Length is required.",
                              close=True)
        if length > MAX_BODY:
            self._record(body_bytes=0, mode=behaviour.mode, status=413, outcome="body too large")
            return self._text(HTTPStatus.REQUEST_ENTITY_TOO_LARGE, "Too large.", close=True)

        if behaviour.mode == "early":
            return self._early(behaviour, length)

        first = length
        if behaviour.mode in ("stall", "close"):
            first = min(behaviour.after_bytes, length)
        body = self._read(first)
        seq = self._record(content_length=length, body_bytes=len(body), mode=behaviour.mode)
        parsed = self._store_body(seq, body)

        if behaviour.mode == "close":
            self.server.log.update(seq, outcome="closed mid-body")
            self.close_connection = True
            return
        if behaviour.mode == "stall":
            self.server.log.update(seq, outcome="stalled")
            self.server.wait(behaviour.seconds)
            if self.server.stopping.is_set():
                self.close_connection = True
                return
            body += self._read(length - len(body))
            self.server.log.update(seq, body_bytes=len(body), outcome="resumed")
            parsed = self._store_body(seq, body)
        if len(body) < length:
            self.server.log.update(seq, outcome="body cut short")
            self.close_connection = True
            return
        if behaviour.mode == "hang":
            self.server.log.update(seq, outcome="no answer")
            self.server.wait(behaviour.seconds)
            self.close_connection = True
            return
        if behaviour.mode == "answer":
            return self._scripted_answer(seq, behaviour, "scripted answer")
        return self._upload(seq, parsed)

    def _early(self, behaviour: Behaviour, length: int):
        seq = self._record(content_length=length, body_bytes=0, mode="early")
        self._scripted_answer(seq, behaviour, "answered before the body", close=True)
        # Let the client finish sending before the socket closes, so that it can read the
        # answer instead of meeting a reset; what arrives is recorded too.
        try:
            self.connection.settimeout(5.0)
        except OSError:
            pass
        body = self._read(length)
        self.server.log.update(seq, body_bytes=len(body))
        self._store_body(seq, body)

    def _scripted_answer(self, seq: int, behaviour: Behaviour, outcome: str, close=False):
        headers = []
        if behaviour.location is not None:
            headers.append(("Location", behaviour.location))
        self.server.log.update(seq, status=behaviour.status, location=behaviour.location,
                               outcome=outcome)
        self._text(behaviour.status, f"Scripted answer {behaviour.status}.", headers=headers,
                   close=close)

    def _store_body(self, seq: int, body: bytes) -> ParsedBody:
        """Saves the body with the key masked, and what the parser makes of it, in the log."""
        boundary = self._boundary()
        parts, error = parse_multipart(body, boundary) if boundary else ([], "no boundary")
        fields = {}
        files = []
        key_ok = None
        for part in parts:
            if part.name == "security_key":
                ok = hmac.compare_digest(bytes(part.data), self.server.key_bytes)
                key_ok = ok if key_ok is None else (key_ok and ok)
            elif part.filename is not None:
                files.append({"field": part.name, "filename": part.filename,
                              "size": len(part.data),
                              "sha256": hashlib.sha256(part.data).hexdigest(),
                              "complete": part.complete})
            elif part.name is not None:
                fields[part.name] = latin1(bytes(part.data))
        body_file = None
        if body:
            body_file = self.server.log.save_body(
                seq, masked_body(body, boundary, parts, self.server.key_bytes))
        self.server.log.update(
            seq,
            body_file=body_file,
            parts=[{"name": p.name, "filename": p.filename, "headers": p.headers,
                    "size": len(p.data), "complete": p.complete} for p in parts],
            fields=fields,
            files=files,
            key_ok=key_ok,
            parse_error=error,
        )
        return ParsedBody(parts, error, key_ok)

    def _boundary(self) -> Optional[bytes]:
        kind, options = parse_options_header(self.headers.get("Content-Type", "").encode("latin-1"))
        boundary = options.get(b"boundary")
        if kind != b"multipart/form-data" or not boundary:
            return None
        return boundary

    def _upload(self, seq: int, parsed: ParsedBody):
        def refuse(status: int, why: str):
            self.server.log.update(seq, status=status, outcome=why)
            self._text(status, why)

        if self._boundary() is None:
            return refuse(HTTPStatus.BAD_REQUEST, "Expected multipart/form-data with a boundary.")
        if parsed.error or not parsed.parts or not all(p.complete for p in parsed.parts):
            return refuse(HTTPStatus.BAD_REQUEST, "Malformed multipart body.")
        # The key first: without it nothing else is looked at or answered.
        if parsed.key_ok is not True:
            return refuse(HTTPStatus.FORBIDDEN, "Wrong security key.")
        by_name = {p.name: p for p in parsed.parts}
        work_order = by_name.get("workorder_id")
        picture = by_name.get("file")
        if work_order is None or picture is None or picture.filename is None:
            return refuse(HTTPStatus.BAD_REQUEST, "Expected the fields workorder_id and file.")
        number_text = bytes(work_order.data).strip(b" \t")
        if not re.fullmatch(rb"\d{1,9}", number_text):
            return refuse(HTTPStatus.BAD_REQUEST, "The work order is not a number.")
        number = int(number_text)
        stored = self.server.requests.add_picture(number or None, bytes(picture.data),
                                                  picture.filename)
        if stored is None:
            return refuse(HTTPStatus.NOT_FOUND, f"There is no change request {number}.")
        location = f"{self.server.base_url(self.headers.get('Host'))}/cr/{stored}"
        self.server.log.update(seq, status=302, location=location, change_request=stored,
                               outcome="stored")
        page = f'<p>Stored in <a href="{html.escape(location)}">change request {stored}</a>.</p>'
        self._answer(HTTPStatus.FOUND, page.encode("utf-8"),
                     content_type="text/html; charset=utf-8", headers=[("Location", location)])


# -- pages ------------------------------------------------------------------------------------

STYLE = """
body { margin: 0; font: 15px/1.45 "DejaVu Sans", Verdana, sans-serif; color: #1d2b3a;
       background: #eef3f8; }
header { background: #3e72aa; color: #fff; padding: 18px 32px; }
header h1 { margin: 0; font-size: 22px; font-weight: 600; }
header p { margin: 4px 0 0; opacity: .85; font-size: 13px; }
main { padding: 24px 32px; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(280px, 1fr)); gap: 20px; }
figure { margin: 0; background: #fff; border-radius: 8px; overflow: hidden;
         box-shadow: 0 1px 4px rgba(20, 40, 70, .18); }
figure img { display: block; width: 100%; height: 200px; object-fit: contain;
             background: #dfe7f0; }
figcaption { padding: 10px 14px; font-size: 13px; color: #4a5b6d; }
ul.requests { list-style: none; padding: 0; }
ul.requests li { background: #fff; margin: 0 0 8px; padding: 10px 14px; border-radius: 6px; }
a { color: #2c5d93; }
"""


def page(title: str, subtitle: str, content: str) -> str:
    return (
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        f"<title>{html.escape(title)}</title><style>{STYLE}</style></head><body>"
        f"<header><h1>{html.escape(title)}</h1><p>{html.escape(subtitle)}</p></header>"
        f"<main>{content}</main></body></html>\n"
    )


def render_request(meta: dict) -> str:
    number = meta["number"]
    figures = []
    for picture in meta["pictures"]:
        src = f"/cr/{number}/{picture['file']}"
        caption = (f"{html.escape(picture['client_filename'])} &middot; "
                   f"{picture['size']:,} bytes &middot; {html.escape(picture['received'])}")
        figures.append(f'<figure><a href="{src}"><img src="{src}" alt="picture {picture["file"]}">'
                       f"</a><figcaption>{caption}</figcaption></figure>")
    count = len(meta["pictures"])
    subtitle = f"{count} picture{'s' if count != 1 else ''} · opened {meta['created']}"
    return page(f"Change request {number}", subtitle,
                f'<div class="grid">{"".join(figures)}</div>'
                '<p><a href="/">All change requests</a></p>')


def render_index(requests: ChangeRequests) -> str:
    items = []
    for number in requests.numbers():
        meta = requests.get(number)
        if meta is not None:
            items.append(f'<li><a href="/cr/{number}">Change request {number}</a> &middot; '
                         f"{len(meta['pictures'])} picture(s)</li>")
    content = f'<ul class="requests">{"".join(items)}</ul>' if items else "<p>None yet.</p>"
    return page("Korvelnet demonstration server", "Change requests received", content)


def render_missing(number: int) -> str:
    return page("Not found", f"There is no change request {number}.",
                '<p><a href="/">All change requests</a></p>')


# -- command line ------------------------------------------------------------------------------

def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--data", type=Path, help="folder for requests, pictures and the log "
                        "(default: a new temporary folder)")
    keys = parser.add_mutually_exclusive_group()
    keys.add_argument("--key", help="the security key uploads must carry")
    keys.add_argument("--key-file", type=Path, help="file whose first line is the key")
    parser.add_argument("--mode", choices=MODES, default="normal")
    parser.add_argument("--status", type=int, default=302, help="status of answer and early")
    parser.add_argument("--location", help="Location of answer and early (default: none)")
    parser.add_argument("--after-bytes", type=int, default=0, help="body bytes before a stall "
                        "or close")
    parser.add_argument("--seconds", type=float, help="length of a stall or hang "
                        "(default: until the server stops)")
    parser.add_argument("--small-buffers", action="store_true",
                        help="tiny socket buffers, so that a stall blocks the client early")
    parser.add_argument("--tls-cert", type=Path, help="serve https with this certificate "
                        "(PEM, the chain after the server's own)")
    parser.add_argument("--tls-key", type=Path, help="the certificate's private key (PEM)")
    args = parser.parse_args(argv)
    if (args.tls_cert is None) != (args.tls_key is None):
        parser.error("--tls-cert and --tls-key go together")
    return args


def main(argv=None) -> int:
    args = parse_args(argv)
    if args.key_file is not None:
        key = (args.key_file.read_text(encoding="utf-8").splitlines() or [""])[0]
    else:
        key = args.key if args.key is not None else DEFAULT_KEY
    if not key:
        print("demo_server: the security key must not be empty", file=sys.stderr)
        return 2
    behaviour = Behaviour(mode=args.mode, status=args.status, location=args.location,
                          after_bytes=args.after_bytes, seconds=args.seconds)
    try:
        behaviour.check()
    except ValueError as exc:
        print(f"demo_server: {exc}", file=sys.stderr)
        return 2
    data_dir = args.data or Path(tempfile.mkdtemp(prefix="korvel-demo-"))
    data_dir.mkdir(parents=True, exist_ok=True)

    tls = None
    if args.tls_cert is not None:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.tls_cert, args.tls_key)
    server = DemoServer((args.host, args.port), data_dir, key, behaviour,
                        small_buffers=args.small_buffers, tls=tls)
    host, port = server.server_address[:2]
    print(f"listening on {host}:{port}", flush=True)
    print(f"data in {data_dir}", flush=True)

    def stop(signum, frame):
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.stopping.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
