"""A small public-key infrastructure, a profile that trusts it, and signatures taken apart."""

import base64

from support import der
from support.pki import Authority, openssl
from support.profile import Scenario
from support.services import TIME_STAMPING, Server, time_stamper

PLAIN, BES, T, X_LONG, A = 0xFFFF, 1, 5, 0x5D, 0xDD

SIGNING_TIME = "1.2.840.113549.1.9.5"
SIGNING_CERTIFICATE_V2 = "1.2.840.113549.1.9.16.2.47"
SIGNATURE_STAMP = "1.2.840.113549.1.9.16.2.14"
CERTIFICATE_REFERENCES = "1.2.840.113549.1.9.16.2.21"
REVOCATION_REFERENCES = "1.2.840.113549.1.9.16.2.22"
CERTIFICATE_VALUES = "1.2.840.113549.1.9.16.2.23"
REVOCATION_VALUES = "1.2.840.113549.1.9.16.2.24"
CADES_C_STAMP = "1.2.840.113549.1.9.16.2.25"
ARCHIVE_STAMP = "0.4.0.1733.2.4"
HASH_INDEX = "0.4.0.19122.1.5"

VALID = "0x0"
INVALID_ARGUMENT = "0x80070057"
BAD_SIGNATURE = "0x80090006"
BAD_ALGORITHM = "0x80090008"
OTHER_CONTENT = "0x80091007"
ATTRIBUTES_MISSING = "0x8009100f"
NO_SIGNER_CERTIFICATE = "0x80096002"
BAD_STAMP = "0x80096005"
EXPIRED = "0x800b0101"
UNTRUSTED_ROOT = "0x800b0109"
REVOKED = "0x800b010c"
REVOCATION_UNKNOWN = "0x800b010e"
WRONG_USAGE = "0x800b0110"

CONTENT = b"Pay Bob ten coins."


def attribute(type, value):
    return der.Element(0x30, [der.oid(type), der.Element(0x31, [value])])


class Signer:
    """A SignerInfo. Changes to it and to what it hands out change its message."""

    def __init__(self, element):
        self.element = element
        self.signed = element.child(0xA0)
        self.signature = element.child(0x04)

    @property
    def unsigned(self):
        return self.element.child(0xA1)

    def attributes(self, type):
        lists = [attributes for attributes in (self.signed, self.unsigned) if attributes]
        return [attribute for each in lists for attribute in each if attribute[0].der == der.oid(type).der]

    def value(self, type):
        return self.attributes(type)[0][1][0]

    def set(self, type, value):
        self.attributes(type)[0][1].content = [value]

    def sign_again(self, identity, digest=None):
        signed = der.Element(0x31, self.signed.content).der
        self.signature.content = openssl("dgst", f"-{digest or identity.digest}", "-sign", identity.key, input=signed)


class Message:
    """A ContentInfo with a SignedData: a signature or a stamp."""

    def __init__(self, encoded):
        self.element = encoded if isinstance(encoded, der.Element) else der.parse(encoded)
        fields = self.element[1][0]
        self.encapsulated = fields[2]
        self.certificates = fields.child(0xA0)
        self.signers = [Signer(element) for element in fields[-1]]
        self.signer = self.signers[0]


class CadesScenario(Scenario):
    """The root publishes only a CRL and its intermediate answers only by OCSP, so that a signature's
    evidence has both kinds."""

    def setUp(self):
        super().setUp()
        self.server = self.enterContext(Server())
        self.root = Authority("Root")
        under_root = self.server.revocation_pointers(self.root, ocsp=False)
        self.issuer = Authority("Issuer", parent=self.root, extensions=under_root)
        self.under_issuer = self.server.revocation_pointers(self.issuer, crl=False)
        self.clock = self.root.issue("Clock", extensions={**TIME_STAMPING, **under_root})
        self.stamper = self.server.add(time_stamper(self.clock))
        self.profile.trust(self.root)
        self.profile.add_intermediate(self.issuer)

    def issue(self, name, kind="gost256", extensions=None, **terms):
        return self.issuer.issue(name, kind, {**self.under_issuer, **(extensions or {})}, **terms)

    def run_jobs(self, jobs, profile=None):
        """Each job is a list of steps on one signed-data object: see jobs.js."""
        results = (profile or self.profile).run("jobs.js", jobs)
        for result in results:
            result["message"] = base64.b64decode(result["message"])
        return results

    def make(self, *steps):
        """The message that the steps end with."""
        (result,) = self.run_jobs([steps])
        self.assertEqual(result["code"], VALID)
        return result["message"]

    def assert_codes(self, table, profile=None):
        """`table` has, by name, the expected code followed by steps."""
        results = self.run_jobs([steps for _, *steps in table.values()], profile)
        self.assertEqual({name: result["code"] for name, result in zip(table, results)},
                         {name: code for name, (code, *_) in table.items()})

    def sign(self, identity, type, **terms):
        """A step. `how` is SignCades, CoSignCades or SignHash."""
        return {"how": "SignCades", "pfx": identity.pfx("test"), "type": type, "address": self.stamper,
                "content": CONTENT, **terms}

    def enhance(self, type, **terms):
        return {"how": "EnhanceCades", "type": type, "address": self.stamper, **terms}

    @staticmethod
    def verify(message, type, **terms):
        """A step; with a `content` it is detached, and with a `hashAlgorithm` too, over its hash."""
        encoded = message.element.der if isinstance(message, Message) else message
        return {"how": "VerifyHash" if "hashAlgorithm" in terms else "VerifyCades", "message": encoded,
                "type": type, **terms}

    def signed_by_openssl(self, identity, *options, clock=None):
        """With a `clock`, as openssl's argument takes it, its signing time is by that clock."""
        return openssl("cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-signer", identity.certificate,
                       "-inkey", identity.key, "-certfile", self.issuer.certificate, *options, input=CONTENT,
                       clock=clock)

    def a_year_later(self):
        """A profile that knows only the root, on a day when every certificate has expired."""
        profile = self.new_profile()
        profile.trust(self.root)
        profile.set_clock("+365d")
        return profile
