"""The servers of a public-key infrastructure, on the loopback interface, with openssl behind them.

A service is a function from a request's body to the reply's, and `Server.add` gives it an address:

    server = self.enterContext(Server())
    signer = root.issue("Signer", extensions=server.revocation_pointers(root))
    authority = root.issue("Clock", extensions={**TIME_STAMPING, **server.revocation_pointers(root)})
    address = server.add(time_stamper(authority))
"""

import os
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from .pki import openssl

TIME_STAMPING = {"keyUsage": "critical, digitalSignature", "extendedKeyUsage": "critical, timeStamping"}
OCSP_SIGNING = {"keyUsage": "critical, digitalSignature", "extendedKeyUsage": "OCSPSigning", "noCheck": "ignored"}

os.environ["no_proxy"] = "127.0.0.1"


def pointers(crl=None, ocsp=None):
    """The extensions by which a certificate names a distribution point and an OCSP responder."""
    return {"crlDistributionPoints": crl and f"URI:{crl}", "authorityInfoAccess": ocsp and f"OCSP;URI:{ocsp}"}


def crl_point(authority, **terms):
    return lambda _: authority.crl(**terms)


def ocsp_responder(authority, signer=None, options=("-ndays", 1)):
    """Answers for `authority`, signing with its key or that of `signer`. `options` are openssl's."""
    signer = signer or authority
    return lambda request: openssl(
        "ocsp", "-index", authority.index, "-CA", authority.certificate, "-rsigner", signer.certificate,
        "-rkey", signer.key, "-rmd", signer.digest, "-reqin", "-", "-respout", "-", *options, input=request)


def time_stamper(authority, clock=None, accuracy=None):
    """`authority` is an identity that was issued with TIME_STAMPING. Its genTime is by `clock`, as openssl's
    `clock` argument takes it, and its accuracy, when one is given, that of openssl's configuration, such as
    "secs:600"."""

    def reply(request):
        with tempfile.TemporaryDirectory() as name:
            folder = Path(name)
            (folder / "request").write_bytes(request)
            (folder / "serial").write_text(f"1{os.urandom(8).hex()[1:]}\n")
            (folder / "stamps.cnf").write_text(
                f"[stamps]\nserial = serial\ndefault_policy = 1.2.3.4\nsigner_digest = {authority.digest}\n"
                "digests = sha1, sha256, sha384, sha512, md_gost94, md_gost12_256, md_gost12_512\n"
                "ess_cert_id_alg = sha256\n" + (f"accuracy = {accuracy}\n" if accuracy else ""))
            return openssl("ts", "-reply", "-config", "stamps.cnf", "-section", "stamps", "-queryfile", "request",
                           "-signer", authority.certificate, "-inkey", authority.key, cwd=folder, clock=clock)

    return reply


def _flipped(data, at):
    changed = bytearray(data)
    changed[at] ^= 1
    return bytes(changed)


def wrong_nonce(service):
    """The nonce ends an OCSP request; in a time-stamp request, certReq follows it."""
    return lambda request: service(_flipped(request, -4))


def wrong_imprint(stamper):
    """The imprint is the first SEQUENCE after the version, and ends with the digest."""

    def reply(request):
        start = request.index(b"\x02\x01\x01\x30") + 5
        return stamper(_flipped(request, start + request[start - 1] - 1))

    return reply


def wrong_signature(service):
    """For replies that end with their signature: CRLs, stamps, OCSP responses without certificates."""
    return lambda request: _flipped(service(request), -1)


def never_answers(_):
    return None


def oversize(_):
    """A reply without end."""
    return iter(lambda: bytes(1 << 16), None)


def trickle(_):
    """A reply of a byte a second, without end."""

    def bytes_slowly():
        while True:
            yield b"0"
            time.sleep(1)

    return bytes_slowly()


def delayed(service, seconds):
    """The service's reply, once so many seconds have passed. Other services answer meanwhile."""

    def reply(request):
        answer = service(request)

        def later():
            time.sleep(seconds)
            yield answer

        return later()

    return reply


def redirect(address):
    return lambda _: address


def strict(service):
    """Answers 400 to a request that the service cannot read, as a real responder does."""

    def reply(request):
        try:
            return service(request)
        except AssertionError:  # openssl refused it
            return 400

    return reply


class _Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        owner = self.server.owner
        request = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with owner.lock:  # an authority's files serve one openssl at a time
            owner.requests.append(owner.address + self.path)
            reply = owner.services[self.path](request)
        if reply is None:
            owner.stopped.wait()
        elif isinstance(reply, int):
            self.send_response(reply)
            self.end_headers()
        elif isinstance(reply, str):
            self.send_response(302)
            self.send_header("Location", reply)
            self.end_headers()
        else:
            self.send_response(200)
            self.end_headers()
            try:
                self.wfile.writelines([reply] if isinstance(reply, bytes) else reply)
            except ConnectionError:
                pass  # the client has had enough

    do_POST = do_GET

    def log_message(self, *_):
        pass


class Server:
    """Serves from its creation until `stop`. `requests` lists the addresses that were asked."""

    def __init__(self):
        self.services = {}
        self.requests = []
        self.lock = threading.Lock()
        self.stopped = threading.Event()
        self._http = ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._http.owner = self
        self.address = f"http://127.0.0.1:{self._http.server_port}"
        threading.Thread(target=self._http.serve_forever, args=[0.02], daemon=True).start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def add(self, service):
        path = f"/{len(self.services)}"
        self.services[path] = service
        return self.address + path

    def revocation_pointers(self, authority, crl=True, ocsp=True):
        """Starts the authority's services, and gives the extensions that name them."""
        return pointers(crl and self.add(crl_point(authority)), ocsp and self.add(ocsp_responder(authority)))

    def stop(self):
        self.stopped.set()
        self._http.shutdown()
        self._http.server_close()
