"""Keys and certificates made by openssl while the test runs, so that none ever expires."""

import glob
import hashlib
import os
import secrets
import subprocess
import tempfile
from datetime import datetime, timedelta, timezone
from functools import cached_property
from pathlib import Path

_workspace = tempfile.TemporaryDirectory(prefix="zavuzed-pki-")

# All DSA keys share one set of parameters, made at first use, so that a key may leave them out and
# take its issuer's.
_DSA_PARAMETERS = Path(_workspace.name) / "dsa.pem"

# kind: (options of `openssl genpkey`, the digest that goes with the key)
KEY_KINDS = {
    "gost2001": (["-algorithm", "gost2001", "-pkeyopt", "paramset:XA"], "md_gost94"),
    "gost256": (["-algorithm", "gost2012_256", "-pkeyopt", "paramset:XA"], "md_gost12_256"),
    "gost512": (["-algorithm", "gost2012_512", "-pkeyopt", "paramset:A"], "md_gost12_512"),
    "rsa": (["-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:2048"], "sha256"),
    "ed25519": (["-algorithm", "ed25519"], None),  # a key that the module has no hash for
    "dsa": (["-paramfile", _DSA_PARAMETERS], "sha256"),
}

KEY_IDENTIFIERS = {"subjectKeyIdentifier": "hash", "authorityKeyIdentifier": "keyid"}
AUTHORITY = {"basicConstraints": "critical, CA:true", "keyUsage": "critical, keyCertSign, cRLSign"}
END_ENTITY = {"keyUsage": "critical, digitalSignature, nonRepudiation, keyEncipherment, keyAgreement"}


def faketime(clock):
    """The environment that runs a program on libfaketime's clock: "+3d" moves it on, "@2049-01-01 00:00:00"
    starts it there (UTC)."""
    (library,) = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
    return dict(LD_PRELOAD=library, FAKETIME=clock, TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1")


def openssl(*arguments, input=None, cwd=None, clock=None):
    """Runs openssl with the GOST engine, on `faketime(clock)` when a clock is given, and gives its output.
    A failure raises AssertionError."""
    environment = dict(os.environ, OPENSSL_CONF=str(Path(__file__).with_name("openssl.cnf")))
    if clock:
        environment.update(faketime(clock))
    done = subprocess.run(["openssl", *map(str, arguments)], input=input or b"", cwd=cwd, capture_output=True,
                          env=environment)
    if done.returncode != 0:
        raise AssertionError(f"openssl {arguments[0]} failed:\n{done.stderr.decode(errors='replace')}")
    return done.stdout


def _time_from_now(offset):
    """A timedelta counts from now; a datetime is taken as it is."""
    moment = offset if isinstance(offset, datetime) else datetime.now(timezone.utc) + offset
    return moment.strftime("%Y%m%d%H%M%SZ")


class Identity:
    """A key of one of KEY_KINDS and, once an authority has certified it, its certificate."""

    def __init__(self, kind, has_key=True):
        self.kind = kind
        self.folder = Path(tempfile.mkdtemp(dir=_workspace.name))
        self.key = self.folder / "key.pem"
        self.certificate = self.folder / "certificate.pem"
        options, self.digest = KEY_KINDS[kind]
        if kind == "dsa" and not _DSA_PARAMETERS.exists():
            openssl("genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:2048",
                    "-out", _DSA_PARAMETERS)
        if has_key:
            openssl("genpkey", *options, "-out", self.key)

    def request(self, subject):
        """`subject` is a common name, or a whole name as in /CN=Name/O=Company."""
        subject = subject if subject.startswith("/") else f"/CN={subject}"
        return openssl("req", "-new", "-utf8", "-multivalue-rdn", "-key", self.key, "-subj", subject)

    @cached_property
    def der(self):
        return openssl("x509", "-in", self.certificate, "-outform", "DER")

    @property
    def thumbprint(self):
        return hashlib.sha1(self.der).hexdigest().upper()

    def pfx(self, password, *options):
        return openssl("pkcs12", "-export", "-inkey", self.key, "-in", self.certificate,
                       "-passout", f"pass:{password}", *options)


class Authority(Identity):
    """A root, or with `parent` an intermediate authority. `terms` are those of `certify`."""

    def __init__(self, subject="Test Root", kind="gost256", parent=None, extensions=None, **terms):
        super().__init__(kind)
        self.index = self.folder / "index.txt"
        self.index.touch()
        (self.folder / "crlnumber").write_text("01\n")
        self.certificate.write_bytes((parent or self).certify(
            self.request(subject), {**AUTHORITY, **(extensions or {})}, **terms))

    def issue(self, subject, kind="gost256", extensions=None, **terms):
        """A new end entity."""
        identity = Identity(kind)
        identity.certificate.write_bytes(
            self.certify(identity.request(subject), {**END_ENTITY, **(extensions or {})}, **terms))
        return identity

    def certify(self, request, extensions=None, *, starts=timedelta(days=-1), ends=timedelta(days=30),
                sections=""):
        """The PEM certificate for a PEM request, with the request's extensions and `extensions`:
        names and values of openssl's configuration, where None leaves a default one out. `sections`
        is further configuration that the values refer to. The validity counts from now, unless its
        bounds are given as datetimes."""
        lines = [f"{name} = {value}" for name, value in {**KEY_IDENTIFIERS, **(extensions or {})}.items() if value]
        (self.folder / "extensions.cnf").write_text("\n".join(["[certificate]", *lines, sections]))
        (self.folder / "request.pem").write_bytes(request)
        (self.folder / "serial").write_text(f"1{secrets.randbits(60):015X}\n")
        issuer = ["-cert", self.certificate] if self.certificate.exists() else ["-selfsign"]
        return self._ca(*issuer, "-batch", "-notext", "-preserveDN", "-utf8", "-in", "request.pem",
                        "-extfile", "extensions.cnf", "-extensions", "certificate",
                        "-startdate", _time_from_now(starts), "-enddate", _time_from_now(ends))

    def revoke(self, identity, on_hold=False):
        reason = ["-crl_hold", "holdInstructionNone"] if on_hold else ["-crl_reason", "keyCompromise"]
        self._ca("-cert", self.certificate, "-revoke", identity.certificate, *reason)

    def release(self, identity):
        """Lifts the hold on `identity`: the CRLs after this list it as removeFromCRL."""
        serial = openssl("x509", "-in", identity.certificate, "-noout", "-serial").decode().split("=")[1].strip()
        lines = []
        for line in self.index.read_text().splitlines():
            fields = line.split("\t")
            if fields[3] == serial:
                fields[2] = fields[2].split(",")[0] + ",removeFromCRL"
            lines.append("\t".join(fields))
        self.index.write_text("".join(line + "\n" for line in lines))

    def crl(self, *, starts=timedelta(0), ends=timedelta(days=1), delta_of=None, extensions=None):
        """A new CRL, as DER. They are numbered from 1, and `delta_of` is the number of a delta's base.
        `extensions` are further CRL extensions, as in `certify`."""
        lines = {**({"deltaCRL": f"critical, ASN1:INTEGER:{delta_of}"} if delta_of else {}), **(extensions or {})}
        options = []
        if lines:
            (self.folder / "crl.cnf").write_text(
                f".include {Path(__file__).with_name('openssl.cnf')}\n[crl_extensions]\n"
                + "".join(f"{name} = {value}\n" for name, value in lines.items()))
            options = ["-config", "crl.cnf"]
        pem = self._ca(*options, "-cert", self.certificate, "-gencrl", "-crl_lastupdate", _time_from_now(starts),
                       "-crl_nextupdate", _time_from_now(ends))
        return openssl("crl", "-outform", "DER", input=pem)

    def _ca(self, *arguments):
        return openssl("ca", "-keyfile", self.key, "-md", self.digest, *arguments, cwd=self.folder)
