from provider.signing import SigningScenario
from support import wine
from support.pki import Authority


class RsaSignatures(SigningScenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority(kind="rsa")
        cls.identity = cls.root.issue("Signer", "rsa")

    @wine.cannot("Wine finds no key (NTE_NO_KEY) for a certificate whose key came from a PFX file")
    def test_imported_key_against_openssl(self):
        self.profile.install(self.identity)
        for digest in "sha1", "sha256", "sha512":
            self.check_both_ways(self.identity, digest)

    @wine.cannot("Wine's crypt32 has no encoder for X509_CERT_REQUEST_TO_BE_SIGNED, so a request cannot be signed")
    def test_new_keys_outlive_their_process(self):
        self.check_new_key(self.root, 1, 2, "sha1")
        self.check_new_key(self.root, 24, 1, "sha256")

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
