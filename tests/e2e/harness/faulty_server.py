"""A change-request server on loopback that misbehaves on request.

It speaks just enough HTTP/1.1 to be the peer of Snapwick's upload: every connection is served
on a thread of its own and kept open between requests (as HTTP/1.1 servers do, which is what
lets a client reuse it), and each request gets the next reply of a queue the test fills, or a
proper answer (302 with a Location on this server) when the queue is empty. A reply can reset
the connection in the middle of the body, read nothing at all, answer before the body, send any
bytes as the answer (headers of a megabyte, a status line that is not HTTP) or trickle the
answer out byte by byte. The server can also refuse connections for a while: its port is closed,
and so is every connection it had kept open.

Nothing here checks the security key: the tests that use it are about what the client does when
the server misbehaves, and the demonstration server covers the protocol itself.
"""

import socket
import struct
import threading
import time
from dataclasses import dataclass
from typing import Optional


@dataclass
class Reply:
    read_nothing: bool = False          # not even the request head is read
    read_before: Optional[int] = None   # body bytes read before answering (None: all of them)
    answer: Optional[bytes] = None      # None: the proper answer
    trickle: float = 0.0                # pause after each byte of the answer
    then: str = "keep"                  # "keep", "close", "reset" or "hold" (read nothing more)


@dataclass
class Request:
    connection: int
    head: bytes = b""
    body: bytes = b""
    content_length: int = 0
    whole: bool = False
    page: Optional[str] = None          # the page a proper answer named

    @property
    def request_line(self) -> str:
        return self.head.split(b"\r\n", 1)[0].decode("latin-1")


class FaultyServer:
    def __init__(self):
        self._listener = socket.socket()
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self._listener.settimeout(0.1)
        self.port = self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._replies = []
        self._requests = []
        self._pages = 0
        # Counts the releases: a connection held since an earlier count closes.
        self._released = 0
        self._stopping = threading.Event()
        self._threads = []
        self._clients = []
        self._accepter = threading.Thread(target=self._accept, daemon=True)
        self._accepter.start()

    def server_text(self, path="somepath") -> str:
        """How a user enters this server in Snapwick: it speaks plain http, so the address is
        written with "http://" (without a scheme a server is reached over https)."""
        return f"http://127.0.0.1:{self.port}/{path}"

    def then(self, reply: Reply):
        """The reply for the next request that arrives."""
        with self._lock:
            self._replies.append(reply)

    def requests(self) -> list:
        with self._lock:
            return list(self._requests)

    def wait_requests(self, count, timeout=20.0) -> list:
        deadline = time.monotonic() + timeout
        with self._changed:
            while len(self._requests) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"{len(self._requests)} request(s) arrived, "
                                       f"expected {count}")
                self._changed.wait(left)
            return list(self._requests)

    def refuse_connections(self):
        """Closes the port and every open connection: connecting is refused until
        accept_connections()."""
        with self._lock:
            listener, self._listener = self._listener, None
            clients, self._clients = self._clients, []
        listener.close()
        for client in clients:
            try:
                client.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def accept_connections(self):
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(16)
        listener.settimeout(0.1)
        with self._lock:
            self._listener = listener

    def release(self):
        """Closes the connections held so far (the server reads nothing more on them)."""
        with self._lock:
            self._released += 1

    def stop(self):
        self._stopping.set()
        self._accepter.join(5)
        for thread in self._threads:
            thread.join(5)
        if self._listener is not None:
            self._listener.close()

    def proper_answer(self) -> tuple:
        with self._lock:
            self._pages += 1
            page = f"http://127.0.0.1:{self.port}/cr/{self._pages}"
        return (f"HTTP/1.1 302 Found\r\nLocation: {page}\r\nContent-Length: 0\r\n\r\n"
                .encode(), page)

    # -- serving -------------------------------------------------------------------------------

    def _accept(self):
        number = 0
        while not self._stopping.is_set():
            with self._lock:
                listener = self._listener
            if listener is None:
                time.sleep(0.05)
                continue
            try:
                client, _ = listener.accept()
            except (socket.timeout, OSError):
                # A timeout, or the port closed while refusing connections.
                continue
            with self._lock:
                self._clients.append(client)
            number += 1
            thread = threading.Thread(target=self._serve, args=(client, number), daemon=True)
            self._threads.append(thread)
            thread.start()

    def _record(self, request):
        with self._changed:
            self._requests.append(request)
            self._changed.notify_all()

    def _serve(self, client, number):
        client.settimeout(0.1)
        received = bytearray()

        def receive() -> bool:
            while not self._stopping.is_set():
                try:
                    chunk = client.recv(65536)
                except socket.timeout:
                    continue
                except OSError:
                    return False
                if not chunk:
                    return False
                received.extend(chunk)
                return True
            return False

        def hold():
            released = self._released
            while not self._stopping.wait(0.05) and self._released == released:
                pass

        try:
            while True:
                if not received and not receive():
                    return
                with self._lock:
                    reply = self._replies.pop(0) if self._replies else Reply()
                request = Request(number)
                if reply.read_nothing:
                    self._record(request)
                    hold()
                    return
                while b"\r\n\r\n" not in received:
                    if not receive():
                        return
                end = received.index(b"\r\n\r\n")
                request.head = bytes(received[:end + 2])
                del received[:end + 4]
                for line in request.head.split(b"\r\n")[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        request.content_length = int(value.strip() or 0)

                def read_body(until) -> bool:
                    until = min(until, request.content_length)
                    while True:
                        take = min(until - len(request.body), len(received))
                        request.body += bytes(received[:take])
                        del received[:take]
                        if len(request.body) >= until:
                            return True
                        if not receive():
                            return False

                before = request.content_length if reply.read_before is None else reply.read_before
                if not read_body(before):
                    self._record(request)
                    return
                answer = reply.answer
                if answer is None:
                    answer, request.page = self.proper_answer()
                if reply.trickle:
                    for i in range(len(answer)):
                        if self._stopping.is_set():
                            break
                        client.sendall(answer[i:i + 1])
                        time.sleep(reply.trickle)
                else:
                    client.sendall(answer)

                if reply.then == "keep":
                    request.whole = read_body(request.content_length)
                    self._record(request)
                    if not request.whole:
                        return
                elif reply.then == "close":
                    client.shutdown(socket.SHUT_WR)
                    request.whole = read_body(request.content_length)
                    self._record(request)
                    return
                elif reply.then == "reset":
                    client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                      struct.pack("ii", 1, 0))
                    self._record(request)
                    return
                else:
                    self._record(request)
                    hold()
                    return
        except OSError:
            return
        finally:
            client.close()
