import base64
import os
import subprocess

from provider.signing import MESSAGE, SigningScenario
from support import wine
from support.enrollment import Applicant
from support.pki import Authority, openssl

NO_REQUESTS = ("Wine's crypt32 has no encoder for X509_CERT_REQUEST_TO_BE_SIGNED, so "
               "CryptSignAndEncodeCertificate fails with ERROR_FILE_NOT_FOUND")


class RsaSignatures(SigningScenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority(kind="rsa")
        cls.identity = cls.root.issue("Signer", "rsa")

    # Windows links the key of a PFX file that names no provider to a provider of type PROV_RSA_FULL,
    # and Wine with the key spec 3 as well.
    def test_imported_key_against_openssl(self):
        self.profile.install(self.identity)
        for digest in "sha1", "sha256", "sha512":
            self.check_both_ways(self.identity, digest)

    # The key is made and its public key exported; signing the request is what fails.
    @wine.cannot(NO_REQUESTS)
    def test_new_keys_outlive_their_process(self):
        self.check_new_key(self.root, 1, 2, "sha1")
        self.check_new_key(self.root, 24, 1, "sha256")

    # As on Windows, the providers of type PROV_RSA_FULL make no SHA-2 hash, so the key is reached
    # through one of type PROV_RSA_AES. The certificate stays linked to the first.
    @wine.cannot(NO_REQUESTS)
    def test_a_key_of_the_full_type_signs_sha2(self):
        applicant = Applicant(self.profile, kind="rsa", key={"ProviderType": 1}).apply_to(self.root)
        self.assertEqual(applicant.install(), 0)
        for digest in "sha256", "sha512":
            signature = self.page("""
                var certificate = myCertificate(input.thumbprint);
                equal(certificate.PrivateKey.ProviderType, 1);
                output(raw.SignHash(hashed(), certificate));""", digest, thumbprint=applicant.thumbprint)
            self.check_with_openssl(applicant.der, digest, signature)
        # Messages and XML documents sign their SHA-2 digests the same way.
        self.profile.trust(self.root)
        self.profile.add_crl(self.root.crl())
        signed = self.page("""
            var signer = create('Zidariz.NVSigner'), xml = create('Zidariz.SignedXML');
            signer.Certificate = myCertificate(input.thumbprint);
            xml.Content = '<document><text>The quick brown fox</text></document>';
            output({message: create('Zidariz.CadesSignedData').SignHash(hashed(), signer, 1),
                    xml: xml.Sign(signer)});""", "sha256", thumbprint=applicant.thumbprint)
        folder = self.profile.folder
        (folder / "root.pem").write_bytes(self.root.certificate.read_bytes())
        (folder / "message.p7s").write_bytes(base64.b64decode("".join(signed["message"].split())))
        (folder / "message.txt").write_bytes(MESSAGE)
        openssl("cms", "-verify", "-binary", "-inform", "DER", "-in", folder / "message.p7s", "-content",
                folder / "message.txt", "-CAfile", folder / "root.pem", "-purpose", "any", "-out", os.devnull)
        (folder / "signed.xml").write_text(signed["xml"])
        self.assertIn("xmldsig-more#rsa-sha256", signed["xml"])
        done = subprocess.run(["xmlsec1", "--verify", "--trusted-pem", folder / "root.pem", folder / "signed.xml"],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_refusals(self):
        self.profile.install(self.identity)
        self.page("""
            var certificate = myCertificate(input.thumbprint), empty = create('CAPICOM.Certificate');
            fails(E.INVALIDARG, function () { raw.SignHash(certificate, hashed()); });
            fails(E.INVALIDARG, function () { raw.SignHash(create('Zidariz.HashedData'), certificate); });
            fails(0x8009200B, function () { raw.SignHash(hashed(), certificateOf(input.keyless)); });
            fails(E.INVALID_STATE, function () { raw.SignHash(hashed(), empty); });
            fails(E.FAIL, function () { raw.VerifyHash(hashed(), empty, '00'); });""",
                  "sha256", thumbprint=self.identity.thumbprint, keyless=self.root.der)
