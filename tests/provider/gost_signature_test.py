from provider.signing import SigningScenario
from support.pki import END_ENTITY, Authority, Identity, openssl

# On the curve 1.2.643.2.2.36.0, both coordinates of this key's point begin with a zero byte.
SHORT_KEY = 1885


class GostSignatures(SigningScenario):
    @classmethod
    def setUpClass(cls):
        cls.root = Authority()

    def test_imported_keys_against_openssl(self):
        for kind in "gost2001", "gost256", "gost512":
            identity = self.root.issue(kind, kind)
            self.profile.install(identity)
            self.check_both_ways(identity, identity.digest)

    def test_a_hashed_data_object_that_never_hashed(self):
        # Before its first hash the object stands for GOST R 34.11-94, which a 2001 key signs with:
        # what fails is finishing the hash, as reading its value does.
        identity = self.root.issue("empty", "gost2001")
        self.profile.install(identity)
        self.page("""
            var certificate = myCertificate(input.thumbprint), empty = create('Zidariz.HashedData');
            var code = codeOf(function () { empty.Value; });
            ok(code !== 0 && code !== 0x80090008, 'finishing fails with ' + code.toString(16));
            fails(code, function () { raw.VerifyHash(empty, certificate, '00'); });
            fails(code, function () { raw.SignHash(empty, certificate); });""", "md_gost94",
                  thumbprint=identity.thumbprint)

    def test_new_keys_outlive_their_process(self):
        self.check_new_key(self.root, 75, 1, "md_gost94")
        self.check_new_key(self.root, 80, 2, "md_gost12_256")
        self.check_new_key(self.root, 81, 1, "md_gost12_512")

    def test_leading_zero_bytes_in_a_key_and_in_signatures(self):
        identity = Identity("gost256")
        frame = openssl("pkey", "-in", identity.key, "-outform", "DER")[:-32]
        identity.key.write_bytes(openssl("pkey", "-inform", "DER", input=frame + SHORT_KEY.to_bytes(32, "little")))
        point = openssl("pkey", "-in", identity.key, "-pubout", "-outform", "DER")[-64:]
        self.assertEqual((point[31], point[63]), (0, 0))
        identity.certificate.write_bytes(self.root.certify(identity.request("Short"), END_ENTITY))
        self.profile.install(identity)

        signatures = self.page("""
            var certificate = myCertificate(input.thumbprint), data = hashed();
            output([31, 63].map(function (topByte) {
              do var signature = raw.SignHash(data, certificate);
              while (signature.substr(2 * topByte, 2) !== '00');
              raw.VerifyHash(data, certificate, signature);
              return signature;
            }));""", identity.digest, thumbprint=identity.thumbprint)
        for signature in signatures:
            self.check_with_openssl(identity.der, identity.digest, signature)
