"""A certificate authority made for one test run, and a server certificate it signed for the
loopback address, with Debian's openssl command.

Nothing here is trusted by anyone until a test adds the authority to the Wine prefix's trusted
roots (see `trusted_root`), and the test removes it again afterwards."""

import secrets
import subprocess
from contextlib import contextmanager
from pathlib import Path

from .demo_server import DemoServer

OPENSSL = "/usr/bin/openssl"
COMMAND_TIMEOUT = 60


def _openssl(*args, cwd: Path):
    subprocess.run([OPENSSL, *args], cwd=cwd, check=True, capture_output=True,
                   timeout=COMMAND_TIMEOUT)


class TestAuthority:
    """A certificate authority of its own (a fresh key and a name no other run shares) and one
    server certificate it signed for 127.0.0.1 and localhost, valid for two days."""

    __test__ = False  # not a test class, whatever its name says

    def __init__(self, work_dir: Path):
        work_dir.mkdir(parents=True, exist_ok=True)
        self.dir = work_dir
        self.name = f"Snapwick test authority {secrets.token_hex(4)}"
        self.ca_key = work_dir / "ca.key"
        self.ca_cert = work_dir / "ca.pem"
        self.server_key = work_dir / "server.key"
        self.server_cert = work_dir / "server.pem"
        _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2",
                 "-keyout", self.ca_key.name, "-out", self.ca_cert.name, "-subj", f"/CN={self.name}",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=work_dir)
        (work_dir / "server.ext").write_text(
            "basicConstraints=critical,CA:FALSE\n"
            "keyUsage=critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n"
            "subjectAltName=DNS:localhost,IP:127.0.0.1\n")
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-keyout",
                 self.server_key.name, "-out", "server.csr", "-subj", "/CN=127.0.0.1",
                 cwd=work_dir)
        _openssl("x509", "-req", "-in", "server.csr", "-CA", self.ca_cert.name, "-CAkey",
                 self.ca_key.name, "-set_serial", str(secrets.randbits(62)), "-days", "2",
                 "-sha256", "-extfile", "server.ext", "-out", self.server_cert.name, cwd=work_dir)
        der = work_dir / "ca.der"
        _openssl("x509", "-in", self.ca_cert.name, "-outform", "DER", "-out", der.name,
                 cwd=work_dir)
        self.ca_der = der.read_bytes()


def trusted_roots_hold(agent, authority: TestAuthority) -> bool:
    return agent.call("root_cert", "has", authority.ca_der.hex())[0] == "1"


@contextmanager
def trusted_root(agent, authority: TestAuthority):
    """The authority among the current user's trusted root certificates of the prefix while the
    block runs; removed again afterwards, whatever happened."""
    agent.call("root_cert", "add", authority.ca_der.hex())
    try:
        yield
    finally:
        agent.call("root_cert", "remove", authority.ca_der.hex())


class TlsDemoServer(DemoServer):
    """The demonstration server speaking https with the authority's server certificate. It is
    reached as localhost: Wine's certificate check matches the name against the certificate's
    DNS names only, not its IP address (measured; Windows takes either)."""

    def __init__(self, work_dir: Path, authority: TestAuthority, *args: str):
        super().__init__(work_dir, "--tls-cert", str(authority.server_cert),
                         "--tls-key", str(authority.server_key), *args)

    def server_text(self, path="somepath") -> str:
        return f"https://localhost:{self.port}/{path}"

    def control(self, **behaviour):
        raise NotImplementedError("the https server keeps its normal behaviour")
