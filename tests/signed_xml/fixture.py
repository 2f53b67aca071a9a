"""Signers of each kind of key under a trusted root, and the outside tools that judge XML signatures."""

import json
import os
import re
import subprocess
import hashlib
from base64 import b64decode, b64encode
from pathlib import Path

from messages.fixture import FOLDER as MESSAGES
from support.pki import Authority, openssl
from support.profile import Scenario

FOLDER = Path(__file__).parent
OPENSSL_CONF = FOLDER.parent / "support" / "openssl.cnf"
DSIG = "http://www.w3.org/2000/09/xmldsig#"
XADES = "http://uri.etsi.org/01903/v1.3.2#"
XADES141 = "http://uri.etsi.org/01903/v1.4.1#"
SHA256 = "http://www.w3.org/2001/04/xmlenc#sha256"
# What xmlsec1 must be told to find the signed properties.
SIGNED_PROPERTIES = ["--id-attr:Id", f"{XADES}:SignedProperties"]
# A template with signed properties, for xmlsec1 to sign.
PROPERTIES_TEMPLATE = f"""<order><part>Pay Alice 10</part><ds:Signature xmlns:ds="{DSIG}" Id="S1"><ds:SignedInfo>
<ds:CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
<ds:SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"/>
<ds:Reference URI=""><ds:Transforms><ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>
</ds:Transforms><ds:DigestMethod Algorithm="{SHA256}"/><ds:DigestValue/></ds:Reference>{{reference}}
</ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo><ds:Object>
<xades:QualifyingProperties xmlns:xades="{XADES}" Target="{{target}}"><xades:SignedProperties Id="SP1">
<xades:SignedSignatureProperties><xades:SigningTime>{{signing_time}}</xades:SigningTime><xades:SigningCertificateV2>
<xades:Cert><xades:CertDigest><ds:DigestMethod Algorithm="{SHA256}"/><ds:DigestValue>{{digest}}</ds:DigestValue>
</xades:CertDigest></xades:Cert></xades:SigningCertificateV2></xades:SignedSignatureProperties></xades:SignedProperties>
</xades:QualifyingProperties></ds:Object></ds:Signature></order>"""
PROPERTIES_REFERENCE = (f'<ds:Reference URI="#SP1" Type="http://uri.etsi.org/01903#SignedProperties">'
                        f'<ds:DigestMethod Algorithm="{SHA256}"/><ds:DigestValue/></ds:Reference>')

# Codes of the failures, as the pages give them.
VALID = 0
INVALIDARG = 0x80070057
BAD_DATA = 0x80090005
BAD_SIGNATURE = 0x80090006
BAD_ALGID = 0x80090008
HASH_VALUE = 0x80091007
NOT_FOUND = 0x80092004
EXISTS = 0x80092005
ATTRIBUTES_MISSING = 0x8009100F
NO_SIGNER_CERT = 0x80096002
TIME_STAMP = 0x80096005
NO_SIGNATURE = 0x800B0100
UNTRUSTED_ROOT = 0x800B0109
CHAINING = 0x800B010A
REVOKED = 0x800B010C


def element(document, name):
    """The text of the one element of that name, with its tags, as the document has it."""
    found = re.findall(rf"<{name}[ >].*?</{name}>", document, re.S)
    assert len(found) == 1, f"{len(found)} elements {name}"
    return found[0]


def prefixed(element_text, name="SignatureValue"):
    """An element cut out of its document, with the declaration of the ds prefix that it inherited."""
    return element_text.replace(f"<ds:{name}", f'<ds:{name} xmlns:ds="{DSIG}"', 1)


def content_of(document, name):
    return re.sub(r"^<[^>]*>|<[^>]*>$", "", element(document, name))


class XmlSigning(Scenario):
    """SIGNERS gives the kind of key of each signer under the trusted root; "revoked" is revoked."""

    SIGNERS = {"rsa": "rsa", "gost2001": "gost2001", "gost256": "gost256", "gost512": "gost512", "revoked": "rsa"}

    @classmethod
    def setUpClass(cls):
        cls.root = Authority("root")
        cls.intermediate = Authority("intermediate", parent=cls.root)
        cls.signers = {name: cls.intermediate.issue(name, kind) for name, kind in cls.SIGNERS.items()}
        cls.intermediate.revoke(cls.signers["revoked"])
        cls.crls = [cls.root.crl(), cls.intermediate.crl()]
        cls.stranger = Authority("stranger", kind="rsa").issue("stranger", "rsa")
        identities = {**cls.signers, "stranger": cls.stranger}
        cls.keys = {name: identity.pfx("password") for name, identity in identities.items()}

    def setUp(self):
        super().setUp()
        self.profile.trust(self.root)
        self.profile.add_intermediate(self.intermediate)
        self.profile.add_crl(*self.crls)

    def write(self, name, data):
        path = self.profile.folder / name
        path.write_bytes(data.encode() if isinstance(data, str) else data)
        return path

    def run_page(self, page, profile=None, **input):
        """`page` is a text; xml.js and the signers of the messages' pages are in scope. It runs in `profile`,
        by default the test's."""
        prelude = "".join(f"eval({json.dumps(path.read_text())}); "
                          for path in (MESSAGES / "signing.js", FOLDER / "xml.js"))
        return (profile or self.profile).run(prelude + page, {"keys": self.keys, **input})

    def sign(self, jobs, profile=None):
        """Each job has a `content`, a signer's `name`, and may have `xpath`, `xml` and `signer`: the properties
        of the signed-XML and signer objects. Gives each signed document, or the code of the failure."""
        return self.run_page("output(input.jobs.map(signed));", profile, jobs=jobs)

    def verify(self, documents):
        """Gives the code of Verify and the validity of each signer, for each document or [document, xpath]."""
        return [tuple(verdict) for verdict in self.run_page(
            "output(input.documents.map(function (each) { return verdictOf(each[0], each[1]); }));",
            documents=[each if isinstance(each, list) else [each, ""] for each in documents])]

    def xmlsec(self, *arguments, document):
        """Runs xmlsec1 on a document; gives its exit code, output and messages."""
        path = self.write("document.xml", document)
        self.write("root.pem", self.root.certificate.read_bytes())
        self.write("intermediate.pem", self.intermediate.certificate.read_bytes())
        done = subprocess.run(["xmlsec1", *arguments, path], capture_output=True, cwd=self.profile.folder,
                              env=dict(os.environ, OPENSSL_CONF=str(OPENSSL_CONF)))
        return done.returncode, done.stdout.decode(), done.stderr.decode(errors="replace")

    def xmlsec_verifies(self, document, *options):
        """Whether xmlsec1 finds the signature and its chain good."""
        code, _, errors = self.xmlsec("--verify", "--trusted-pem", "root.pem", "--untrusted-pem", "intermediate.pem",
                                      *options, document=document)
        return code == 0 or errors

    def xmlsec_sign(self, name, template, *options):
        """Fills in a template with the key and certificate of signer `name`."""
        signer = self.signers[name]
        code, out, errors = self.xmlsec("--sign", "--privkey-pem", f"{signer.key},{signer.certificate}",
                                        *options, document=template)
        self.assertEqual(code, 0, errors)
        return out

    def xmlsec_signed_properties(self, names="rsa", reference=PROPERTIES_REFERENCE, target="#S1",
                                 signing_time="2026-01-01T00:00:00Z"):
        """An enveloped signature that xmlsec1 makes with signer rsa's key, with signed properties that name the
        certificate of signer `names` and the signing time, a reference to them and the target given."""
        digest = b64encode(hashlib.sha256(self.signers[names].der).digest()).decode()
        template = PROPERTIES_TEMPLATE.format(reference=reference, target=target, digest=digest,
                                              signing_time=signing_time)
        return self.xmlsec_sign("rsa", template, *SIGNED_PROPERTIES)

    def openssl_verifies(self, signer, canonical, signature):
        """Whether openssl finds the signature over the canonical form good, by the signer's own digest."""
        key = self.write("public.pem", openssl("x509", "-pubkey", "-noout", "-in", signer.certificate))
        self.write("signature", signature)
        try:
            return b"Verified OK" in openssl("dgst", f"-{signer.digest}", "-verify", key, "-signature",
                                             self.profile.folder / "signature", input=canonical)
        except AssertionError:
            return False

    @staticmethod
    def xmllint_c14n(text, form):
        """The canonical form that xmllint makes of a document: "--c14n" or "--exc-c14n"."""
        done = subprocess.run(["xmllint", form, "-"], input=text.encode(), capture_output=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    @staticmethod
    def xmllint_reads(text, xpath, *options):
        """What xmllint finds at an XPath of a document, read with its options and never from the network."""
        done = subprocess.run(["xmllint", "--nonet", *options, "--xpath", xpath, "-"], input=text.encode(),
                              capture_output=True)
        assert done.returncode == 0, done.stderr
        return done.stdout.decode()

    @staticmethod
    def signature_value(document):
        return b64decode(content_of(document, "ds:SignatureValue"))
