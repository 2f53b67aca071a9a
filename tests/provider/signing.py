"""Raw signatures with openssl on the other side. Theirs are big-endian and ours little-endian."""

from support.pki import Identity, openssl
from support.profile import Scenario

MESSAGE = b"The quick brown fox"
ALGORITHMS = {"md_gost94": 100, "md_gost12_256": 101, "md_gost12_512": 102, "sha1": 0, "sha256": 4, "sha512": 6}


class SigningScenario(Scenario):
    def page(self, script, digest, **values):
        """Runs a script with `raw`, and `hashed()`, which gives a new hash of MESSAGE."""
        return self.profile.run("""
            var raw = create('Zidariz.RawSignature');
            function hashed() {
              var data = create('Zidariz.HashedData');
              data.Algorithm = input.algorithm;
              data.DataEncoding = 1;
              data.Hash(input.message);
              return data;
            }""" + script, {"algorithm": ALGORITHMS[digest], "message": MESSAGE, **values})

    def check_with_openssl(self, certificate, digest, signature):
        """`certificate` is DER, and `signature` a page's text."""
        self.assertRegex(signature, "^[0-9A-F]+$")
        key, file = self.profile.folder / "public.pem", self.profile.folder / "signature"
        key.write_bytes(openssl("x509", "-inform", "DER", "-pubkey", "-noout", input=certificate))
        file.write_bytes(bytes.fromhex(signature)[::-1])
        openssl("dgst", "-" + digest, "-verify", key, "-signature", file, input=MESSAGE)

    def check_both_ways(self, identity: Identity, digest):
        """For an identity that is installed."""
        theirs = openssl("dgst", "-" + digest, "-sign", identity.key, input=MESSAGE)[::-1]
        forged = bytes([theirs[0] ^ 1]) + theirs[1:]
        ours = self.page("""
            var certificate = myCertificate(input.thumbprint);
            raw.VerifyHash(hashed(), certificate, input.theirs);
            input.bad.forEach(function (signature) {
              fails(0x80090006, function () { raw.VerifyHash(hashed(), certificate, signature); });
            });
            output(raw.SignHash(hashed(), certificate));""", digest, thumbprint=identity.thumbprint,
                         theirs=theirs.hex(), bad=[forged.hex(), theirs[:-1].hex(), theirs.hex() + "00"])
        self.check_with_openssl(identity.der, digest, ours)

    def check_new_key(self, authority, provider_type, key_spec, digest):
        """A key that one process makes signs in the next."""
        request = self.profile.run("new_key.js", {"type": provider_type, "keySpec": key_spec})
        pem = f"-----BEGIN CERTIFICATE REQUEST-----\n{request.strip()}\n-----END CERTIFICATE REQUEST-----\n"
        certificate = openssl("x509", "-outform", "DER", input=authority.certify(pem.encode()))
        signature = self.page("""
            var certificate = certificateOf(input.certificate);
            certificate.FindPrivateKey();
            equal(certificate.PrivateKey.KeySpec, input.keySpec);
            output(raw.SignHash(hashed(), certificate));""", digest, certificate=certificate, keySpec=key_spec)
        self.check_with_openssl(certificate, digest, signature)
