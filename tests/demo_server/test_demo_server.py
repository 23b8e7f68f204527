import http.client
import json
import ssl
import sys
import threading
import time

import pytest

from conftest import KEY
from demo import (BOUNDARY, ROOT, masked, picture, raw_request_head, read_until_closed,
                  snapwick_body, upload_headers)


def all_saved_bytes(server) -> bytes:
    return b"".join(p.read_bytes() for p in sorted(server.data.rglob("*")) if p.is_file())


# -- the posting page ---------------------------------------------------------------------------

def test_new_request_then_pictures_added_to_it(server):
    first, second = picture(2500), picture(40000)
    status, headers, _ = server.upload(KEY, "0", first)
    assert status == 302
    assert headers["Location"] == f"http://127.0.0.1:{server.port}/cr/1"

    # An existing request by its number, blanks as Snapwick sends them when typed.
    status, headers, _ = server.upload(KEY, " 1 ", second, path="/some/dir/Korvel.php")
    assert status == 302
    assert headers["Location"] == f"http://127.0.0.1:{server.port}/cr/1"

    status, headers, page = server.get("/cr/1")
    assert status == 200
    assert headers["Content-Type"].startswith("text/html")
    assert b"Change request 1" in page
    assert b'src="/cr/1/1.jpg"' in page and b'src="/cr/1/2.jpg"' in page

    for name, data in (("1.jpg", first), ("2.jpg", second)):
        status, headers, served = server.get(f"/cr/1/{name}")
        assert (status, headers["Content-Type"], served) == (200, "image/jpeg", data)

    status, headers, _ = server.upload(KEY, "0")
    assert headers["Location"].endswith("/cr/2")
    assert b"/cr/2" in server.get("/")[2]


def test_every_posting_is_logged_with_its_body_byte_for_byte(server):
    body = snapwick_body(KEY, "0", picture())
    server.post(body)
    entry, = server.postings()
    assert entry["method"] == "POST"
    assert entry["path"] == "/Korvel.php"
    headers = dict(entry["headers"])
    assert headers["Content-Type"] == f"multipart/form-data; boundary={BOUNDARY}"
    assert headers["Expect"] == "100-continue"
    assert headers["Content-Length"] == str(len(body))
    assert entry["fields"] == {"workorder_id": "0"}
    assert entry["key_ok"] is True
    assert entry["files"][0]["filename"] == "Glimmora.jpg"
    assert entry["files"][0]["size"] == len(picture())
    assert [p["name"] for p in entry["parts"]] == ["security_key", "workorder_id", "file"]
    assert (entry["status"], entry["change_request"]) == (302, 1)
    assert (server.data / entry["body_file"]).read_bytes() == masked(body)


def test_wrong_key_is_refused_and_no_key_is_ever_kept(server):
    wrong = "WRONG-KEY-0815"
    status, headers, answer = server.upload(wrong, "0")
    assert status == 403
    assert "Location" not in headers
    assert not (server.data / "cr" / "1").exists()
    server.upload(KEY, "0")

    first, second = server.postings()
    assert first["key_ok"] is False and second["key_ok"] is True
    server.stop()
    for secret in (KEY, wrong):
        assert secret.encode() not in answer
        assert secret.encode() not in all_saved_bytes(server)
        assert secret not in server.output and secret not in server.errors


@pytest.mark.parametrize("work_order, status", [
    ("7", 404),       # no such change request
    ("abc", 400),
    ("", 400),
    ("-1", 400),
])
def test_bad_work_orders(server, work_order, status):
    assert server.upload(KEY, work_order)[0] == status
    assert not (server.data / "cr" / "1").exists()


def test_bodies_that_are_not_an_upload(server):
    body = snapwick_body(KEY, "0", picture())
    without_end = body[:-len(f"--{BOUNDARY}--\r\n")]
    assert server.post(without_end)[0] == 400
    # What Snapwick sends when no GUID could be made.
    assert server.post(snapwick_body(KEY, "0", picture(), boundary=""),
                       headers=upload_headers(""))[0] == 400
    no_file = body[:body.index(b"--" + BOUNDARY.encode() + b"\r\nContent-Disposition: form-data;"
                               b' name="file"')] + f"--{BOUNDARY}--\r\n".encode()
    assert server.post(no_file)[0] == 400
    assert server.post(body, headers={"Content-Type": "text/plain"})[0] == 400


@pytest.mark.parametrize("path, status", [
    ("/Korvel.php?x=1", 302),
    ("/a/b/c/Korvel.php", 302),
    ("/other.php", 404),
    ("/Korvel.phpx", 404),
    ("/korvel.php", 404),
])
def test_posting_page_below_any_path(server, path, status):
    assert server.upload(KEY, "0", path=path)[0] == status


def test_simultaneous_new_requests_get_distinct_numbers(server):
    locations = []

    def one():
        locations.append(server.upload(KEY, "0")[1]["Location"])

    threads = [threading.Thread(target=one) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert sorted(int(loc.rsplit("/", 1)[1]) for loc in locations) == list(range(1, 9))


def test_page_shows_client_file_names_escaped(server):
    body = snapwick_body(KEY, "0", picture()).replace(b'filename="Glimmora.jpg"',
                                                      b'filename="<b>x</b>.jpg"')
    assert server.post(body)[0] == 302
    page = server.get("/cr/1")[2]
    assert b"&lt;b&gt;x&lt;/b&gt;.jpg" in page and b"<b>x</b>" not in page


def test_unknown_pages(server):
    for path in ("/cr/1", "/cr/1/1.jpg", "/cr/x", "/nothing", "/cr/1/../../log/requests.json"):
        assert server.get(path)[0] == 404


def test_expect_100_continue_is_honoured(server):
    body = snapwick_body(KEY, "0", picture())
    with server.raw_socket() as sock:
        sock.sendall(raw_request_head(server.port, len(body)))
        assert sock.recv(100).startswith(b"HTTP/1.1 100 Continue\r\n\r\n")
        sock.sendall(body)
        assert sock.recv(100).startswith(b"HTTP/1.1 302 ")


# -- test behaviours ----------------------------------------------------------------------------

@pytest.mark.parametrize("status, location", [
    (200, "http://127.0.0.1/cr/5"),
    (200, None),
    (301, "http://127.0.0.1/cr/5"),
    (303, "http://127.0.0.1/cr/5"),
    (404, None),
    (302, "C:\\Windows\\System32\\calc.exe"),
    (302, ""),
])
def test_scripted_answers(server, status, location):
    assert server.control(mode="answer", status=status, location=location)[0] == 200
    got_status, headers, _ = server.upload(KEY, "0")
    assert got_status == status
    assert headers.get("Location") == location
    assert not (server.data / "cr" / "1").exists()
    entry = server.postings()[-1]
    assert (entry["status"], entry["location"], entry["key_ok"]) == (status, location, True)
    # The behaviour stays until it is changed.
    assert server.upload(KEY, "0")[0] == status


def test_once_goes_back_to_normal(server):
    server.control(mode="answer", status=404, once=True)
    assert server.upload(KEY, "0")[0] == 404
    assert server.upload(KEY, "0")[0] == 302


def test_behaviour_from_the_command_line(start_server):
    server = start_server("--mode", "answer", "--status", "200", "--location", "/cr/9")
    status, headers, _ = server.upload(KEY, "0")
    assert (status, headers["Location"]) == (200, "/cr/9")
    assert json.loads(server.get("/_control")[2])["mode"] == "answer"


def test_stall_reads_part_of_the_body_then_waits(server):
    server.control(mode="stall", after_bytes=100, seconds=1.5)
    started = time.monotonic()
    result = {}

    def upload():
        result["answer"] = server.upload(KEY, "0")

    thread = threading.Thread(target=upload)
    thread.start()
    stalled = server.wait_for_log(lambda e: e.get("outcome") == "stalled")
    assert stalled["body_bytes"] == 100
    thread.join(10)
    assert time.monotonic() - started >= 1.4
    assert result["answer"][0] == 302
    assert server.postings()[-1]["outcome"] == "stored"


def test_release_ends_the_stalls_in_progress_only(server):
    server.control(mode="stall", after_bytes=100, seconds=None)
    results = []

    def upload():
        results.append(server.upload(KEY, "0")[0])

    first = threading.Thread(target=upload)
    first.start()
    server.wait_for_log(lambda e: e.get("outcome") == "stalled")
    assert server.post(b"", "/_release")[0] == 200
    first.join(10)
    assert results == [302]
    # A stall that starts after the release waits as it was told to.
    second = threading.Thread(target=upload, daemon=True)
    second.start()
    server.wait_for_log(lambda e: e.get("outcome") == "stalled")
    second.join(1.0)
    assert second.is_alive() and results == [302]
    server.post(b"", "/_release")
    second.join(10)
    assert results == [302, 302]


@pytest.mark.parametrize("small", [False, True])
def test_small_buffers_block_a_stalled_client_early(start_server, small):
    server = start_server(*(["--small-buffers"] if small else []))
    server.control(mode="stall", after_bytes=100, seconds=None, once=True)
    body = snapwick_body(KEY, "0", picture(4_000_000))
    sent = 0
    with server.raw_socket(timeout=1.0) as sock:
        sock.sendall(raw_request_head(server.port, len(body)))
        try:
            while sent < len(body):
                sent += sock.send(body[sent:sent + 1024])
        except TimeoutError:
            pass
    if small:
        assert sent < 200_000
    else:
        assert sent > 500_000
    # Uploads still arrive whole.
    assert server.upload(KEY, "0", picture(300_000))[0] == 302


def test_hang_never_answers(server):
    server.control(mode="hang")
    with pytest.raises(TimeoutError):
        server.post(snapwick_body(KEY, "0", picture()), timeout=1.0)
    entry = server.postings()[-1]
    assert entry["outcome"] == "no answer"
    assert entry["body_bytes"] == entry["content_length"]
    assert not (server.data / "cr" / "1").exists()


def test_hang_for_a_while_then_close_without_answer(server):
    server.control(mode="hang", seconds=0.5)
    with pytest.raises(ConnectionError):
        server.post(snapwick_body(KEY, "0", picture()))


def test_early_answer_comes_before_the_body(server):
    server.control(mode="early", status=302, location="http://127.0.0.1/cr/3")
    body = snapwick_body(KEY, "0", picture())
    with server.raw_socket() as sock:
        sock.sendall(raw_request_head(server.port, len(body)))
        answer = sock.recv(1000)
        assert answer.startswith(b"HTTP/1.1 302 ")
        assert b"\r\nLocation: http://127.0.0.1/cr/3\r\n" in answer
        sock.sendall(body)
        read_until_closed(sock)
    entry = server.wait_for_log(lambda e: e.get("outcome") == "answered before the body"
                                and e.get("body_file"))
    assert entry["body_bytes"] == len(body)
    assert (server.data / entry["body_file"]).read_bytes() == masked(body)


def test_close_in_the_middle_of_the_body(server):
    server.control(mode="close", after_bytes=200)
    body = snapwick_body(KEY, "0", picture(200000))
    with server.raw_socket() as sock:
        sock.sendall(raw_request_head(server.port, len(body)))
        assert sock.recv(100).startswith(b"HTTP/1.1 100 Continue")
        try:
            sock.sendall(body)
        except (BrokenPipeError, ConnectionResetError):
            pass
        assert read_until_closed(sock) == b""  # no answer at all
    entry = server.postings()[-1]
    assert (entry["outcome"], entry["body_bytes"]) == ("closed mid-body", 200)
    # Even the start of a body is kept without the key.
    assert (server.data / entry["body_file"]).read_bytes() == masked(body)[:200]


# -- control ------------------------------------------------------------------------------------

@pytest.mark.parametrize("request_body", [
    b"not json",
    b"[]",
    b'{"mode": "sideways"}',
    b'{"mode": "answer", "status": "302"}',
    b'{"mode": "answer", "status": 99}',
    b'{"mode": "answer", "location": "a\\r\\nSet-Cookie: x"}',
    b'{"mode": "stall", "after_bytes": -1}',
    b'{"colour": "red"}',
])
def test_bad_control_requests(server, request_body):
    status, _, _ = server.post(request_body, "/_control", {"Content-Type": "application/json"})
    assert status == 400
    assert json.loads(server.get("/_control")[2])["mode"] == "normal"


# A page in the user's browser reaches the server from this machine too: with a form or plain
# text (no JSON without the server's consent), or under a name of its own that resolves to the
# loopback (DNS rebinding). Neither changes what the demonstration opens.
@pytest.mark.parametrize("headers, status", [
    ({"Content-Type": "application/json"}, 200),
    ({"Content-Type": "application/json; charset=utf-8"}, 200),
    ({"Content-Type": "text/plain"}, 415),
    ({"Content-Type": "application/x-www-form-urlencoded"}, 415),
    ({}, 415),
    ({"Content-Type": "application/json", "Host": "evil.example"}, 403),
    ({"Content-Type": "application/json", "Host": "evil.example:80"}, 403),
    ({"Content-Type": "application/json", "Host": "localhost"}, 200),
    ({"Content-Type": "application/json", "Host": "[::1]:8080"}, 200),
])
def test_control_takes_only_json_addressed_to_the_loopback(server, headers, status):
    body = json.dumps({"mode": "answer", "status": 302,
                       "location": "http://evil.example/"}).encode()
    conn = server.connection()
    try:
        conn.putrequest("POST", "/_control", skip_host="Host" in headers,
                        skip_accept_encoding=True)
        for name, value in headers.items():
            conn.putheader(name, value)
        conn.putheader("Content-Length", str(len(body)))
        conn.endheaders(body)
        assert conn.getresponse().status == status
    finally:
        conn.close()
    mode = json.loads(server.get("/_control")[2])["mode"]
    assert mode == ("answer" if status == 200 else "normal")


def test_control_is_for_loopback_clients_only():
    sys.path.insert(0, str(ROOT / "tools" / "demo-server"))
    try:
        import demo_server
    finally:
        sys.path.pop(0)
    assert demo_server.is_loopback("127.0.0.1")
    assert demo_server.is_loopback("127.8.9.10")
    assert demo_server.is_loopback("::1")
    assert not demo_server.is_loopback("10.0.0.7")
    assert not demo_server.is_loopback("192.168.1.20")
    assert not demo_server.is_loopback("")
    for host in ("127.0.0.1", "127.0.0.1:8080", "localhost:1", "LOCALHOST", "[::1]"):
        assert demo_server.is_loopback_host(host), host
    for host in (None, "", "evil.example", "127.0.0.1.evil.example", "localhost.evil",
                 "[::1", "10.0.0.7:80"):
        assert not demo_server.is_loopback_host(host), host


# -- command line -------------------------------------------------------------------------------

def test_key_from_a_file(start_server, tmp_path):
    key_file = tmp_path / "key"
    key_file.write_text("FILE-KEY-1\n")
    server = start_server("--key-file", str(key_file), key=None)
    assert server.upload("FILE-KEY-1", "0")[0] == 302
    assert server.upload(KEY, "0")[0] == 403


def test_empty_key_is_refused(start_server):
    with pytest.raises(RuntimeError):
        start_server(key="")


# -- https ---------------------------------------------------------------------------------------

def tls_upload(server, context, key=KEY):
    """An upload over https with the client's own idea of whom to trust."""
    conn = http.client.HTTPSConnection("127.0.0.1", server.port, timeout=10, context=context)
    try:
        conn.request("POST", "/Korvel.php", body=snapwick_body(key, "0", picture()),
                     headers=upload_headers())
        response = conn.getresponse()
        return response.status, response.headers, response.read()
    finally:
        conn.close()


def test_https_with_a_certificate_of_a_test_authority(start_server, tmp_path):
    sys.path.insert(0, str(ROOT / "tests" / "e2e"))
    try:
        from harness.tls import TestAuthority
    finally:
        sys.path.pop(0)
    authority = TestAuthority(tmp_path / "tls")
    server = start_server("--tls-cert", str(authority.server_cert),
                          "--tls-key", str(authority.server_key))

    # A client that does not trust the authority gives up in the handshake; the server
    # records that and nothing else.
    with pytest.raises(ssl.SSLCertVerificationError):
        tls_upload(server, ssl.create_default_context())
    refused = server.wait_for_log(lambda e: "tls_error" in e)
    assert refused["method"] is None
    assert server.postings() == []

    trusting = ssl.create_default_context(cafile=str(authority.ca_cert))
    status, headers, _ = tls_upload(server, trusting)
    assert status == 302
    assert headers["Location"] == f"https://127.0.0.1:{server.port}/cr/1"
    conn = http.client.HTTPSConnection("127.0.0.1", server.port, timeout=10, context=trusting)
    try:
        conn.request("GET", "/cr/1/1.jpg")
        assert conn.getresponse().read() == picture()
    finally:
        conn.close()
    posting, = server.postings()
    assert posting["key_ok"] is True


def test_tls_certificate_without_its_key_is_refused(start_server, tmp_path):
    with pytest.raises(RuntimeError):
        start_server("--tls-cert", str(tmp_path / "server.pem"))
