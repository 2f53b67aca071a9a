"""A call's allowance of work: a trusted signature whose transforms multiply their cost, whose references
select one large element again and again, or whose key information makes each key tried cost a hundred
verifications, is refused quickly with the quota error, while the same signature with one transform or a few
references verifies."""

import datetime
import secrets
from base64 import b64encode

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import NameOID

from signed_xml.fixture import *

QUOTA = 0x80070718
C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"
XPATH = "http://www.w3.org/TR/1999/REC-xpath-19991116"
RSA_SHA256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"


class WorkBudget(XmlSigning):
    def signed(self, filters, elements=2000, references=1, text=""):
        """A signature by signer rsa over an element of `text` and `elements` children, through `references`
        References that each have `filters` XPath filters, which keep every node. Written in canonical form, so
        that its digests are computed here."""
        data = f'<data Id="data">{text}' + "<e></e>" * elements + "</data>"
        digest = b64encode(hashlib.sha256(data.encode()).digest()).decode()
        transforms = "".join(f'<ds:Transform Algorithm="{XPATH}"><ds:XPath>count(//*) &gt;= 0</ds:XPath>'
                             "</ds:Transform>" for _ in range(filters))
        reference = (f'<ds:Reference URI="#data">{transforms and f"<ds:Transforms>{transforms}</ds:Transforms>"}'
                     f'<ds:DigestMethod Algorithm="{SHA256}"></ds:DigestMethod>'
                     f"<ds:DigestValue>{digest}</ds:DigestValue></ds:Reference>")
        signed_info = (f'<ds:SignedInfo><ds:CanonicalizationMethod Algorithm="{C14N}"></ds:CanonicalizationMethod>'
                       f'<ds:SignatureMethod Algorithm="{RSA_SHA256}"></ds:SignatureMethod>'
                       f"{reference * references}</ds:SignedInfo>")
        canonical = signed_info.replace("<ds:SignedInfo>", f'<ds:SignedInfo xmlns:ds="{DSIG}">', 1).encode()
        self.assertEqual(self.xmllint_c14n(canonical.decode(), "--c14n"), canonical)
        signer = self.signers["rsa"]
        self.write("signed-info", canonical)
        value = b64encode(openssl("dgst", "-sha256", "-sign", signer.key, self.profile.folder / "signed-info"))
        certificate = b64encode(signer.der).decode()
        return (f'<doc>{data}<ds:Signature xmlns:ds="{DSIG}">{signed_info}'
                f"<ds:SignatureValue>{value.decode()}</ds:SignatureValue><ds:KeyInfo><ds:X509Data>"
                f"<ds:X509Certificate>{certificate}</ds:X509Certificate></ds:X509Data></ds:KeyInfo>"
                "</ds:Signature></doc>")

    @staticmethod
    def slow_keys(count):
        """Self-signed certificates of RSA keys with public exponents of 2,047 bits."""
        signing = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        modulus = rsa.generate_private_key(public_exponent=65537, key_size=2048).public_key().public_numbers().n
        now = datetime.datetime.now(datetime.timezone.utc)
        for serial in range(1, count + 1):
            key = rsa.RSAPublicNumbers(secrets.randbits(2047) | 1 << 2046 | 1, modulus).public_key()
            name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, f"slow {serial}")])
            yield (x509.CertificateBuilder().subject_name(name).issuer_name(name).public_key(key)
                   .serial_number(serial).not_valid_before(now).not_valid_after(now + datetime.timedelta(days=1))
                   .sign(signing, hashes.SHA256()).public_bytes(serialization.Encoding.DER))

    def test_work_that_multiplies_meets_the_allowance(self):
        signer = f"<ds:X509Certificate>{b64encode(self.signers['rsa'].der).decode()}"
        slow = "".join(f"<ds:X509Certificate>{b64encode(der).decode()}</ds:X509Certificate>"
                       for der in self.slow_keys(500))
        text = "x" * (9 << 20)
        verdicts = self.verify([self.signed(1), self.signed(200), self.signed(1).replace(signer, slow + signer),
                                self.signed(0, 0, 3, text), self.signed(0, 0, 1000, text)])
        self.assertEqual(verdicts, [(VALID, ["rsa:true"]), (QUOTA, ["rsa:false"]), (QUOTA, ["slow 1:false"]),
                                    (VALID, ["rsa:true"]), (QUOTA, ["rsa:false"])])
