import pytest

from demo import DemoServer

KEY = "TEST-KEY-4711"


@pytest.fixture
def start_server(tmp_path):
    """Starts a server with extra command-line arguments; all are stopped after the test."""
    servers = []

    def start(*args, key=KEY):
        key_args = ("--key", key) if key is not None else ()
        server = DemoServer(tmp_path / f"data{len(servers)}", *key_args, *args)
        servers.append(server)
        return server

    yield start
    for server in servers:
        server.stop()


@pytest.fixture
def server(start_server):
    return start_server()
