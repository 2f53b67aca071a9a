from provider.signing import SigningScenario
from support import wine
from support.pki import Authority


class RsaSignatures(SigningScenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority(kind="rsa")
        cls.identity = cls.root.issue("Signer", "rsa")

    # Windows documents AT_KEYEXCHANGE or AT_SIGNATURE as the key of a certificate's provider
    # information; Wine's PFX import records 3, so that no key is found. It also names the provider
    # of type PROV_RSA_FULL, which makes no SHA-2 hash (NTE_BAD_ALGID), as on Windows.
    @wine.cannot("Wine's PFX import gives the key's provider information the key spec 3, for which "
                 "CryptSignHash finds no key (NTE_NO_KEY)")
    def test_imported_key_against_openssl(self):
        self.profile.install(self.identity)
        for digest in "sha1", "sha256", "sha512":
            self.check_both_ways(self.identity, digest)

    # The key is made and its public key exported; signing the request is what fails.
    @wine.cannot("Wine's crypt32 has no encoder for X509_CERT_REQUEST_TO_BE_SIGNED, so "
                 "CryptSignAndEncodeCertificate fails with ERROR_FILE_NOT_FOUND")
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
