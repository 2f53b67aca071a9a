"""RSA key transport (rsaEncryption, PKCS #1 v1.5) with implicit rejection. openssl makes the
messages; the blocks that carry their keys are made here with the recipient's public key, so that
a page can hand over any block it likes: one badly padded, one with a key of the wrong length, one
with a well padded key that is not the message's."""

import hashlib
import os

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import padding

from support import der
from support.pki import Authority, openssl
from support.pkcs1 import RecipientKey
from support.profile import Scenario

NTE_BAD_DATA = 0x80090005
RSA_ENCRYPTION = der.oid("1.2.840.113549.1.1.1").content
OPENSSL_CIPHERS = {25: "gost89", 35: "magma-ctr-acpkm", 36: "magma-ctr-acpkm-omac", 45: "kuznyechik-ctr-acpkm",
                   46: "kuznyechik-ctr-acpkm-omac", "aes128": "aes128", "aes256": "aes256", "des3": "des3"}

# Each message in turn, whole and then streamed; the SHA-256 of what each opened, or its code.
DECRYPT = """
    function sha256(base64) {
      var data = create('Zidariz.HashedData');
      data.Algorithm = 4;
      data.DataEncoding = 1;
      data.Hash(base64);
      return data.Value;
    }
    output(input.files.map(function (file) {
      var message = host.readFile(file), whole = create('Zidariz.NVEnvelopedData');
      var stream = create('Zidariz.NVEnvelopedData');
      whole.ContentEncoding = 1;
      var code = codeOf(function () { whole.Decrypt(message); });
      var streamCode = codeOf(function () {
        stream.StreamDecrypt(message.substr(0, 400), false);
        stream.StreamDecrypt(message.substr(400), true);
      });
      return {whole: code ? code : sha256(whole.Content), streamed: streamCode};
    }));"""


def digest(data):
    return hashlib.sha256(data).hexdigest().upper()


class RsaKeyTransport(Scenario):
    @classmethod
    def setUpClass(cls):
        cls.person = Authority().issue("RSA Recipient", "rsa")
        cls.public = RecipientKey(cls.person.der)
        cls.private = serialization.load_pem_private_key(cls.person.key.read_bytes(), None)

    def setUp(self):
        super().setUp()
        self.profile.install(self.person)

    def encrypt(self, data, cipher):
        return openssl("cms", "-encrypt", "-binary", "-" + OPENSSL_CIPHERS[cipher], "-outform", "DER",
                       self.person.certificate, input=data)

    def transported(self, message):
        """The encryptedKey of the one recipient."""
        tree = der.parse(message)
        (recipient,) = tree[1][0][1].content
        self.assertEqual(recipient[2][0].content, RSA_ENCRYPTION)
        return tree, recipient[3]

    def content_key(self, message):
        return self.private.decrypt(self.transported(message)[1].content, padding.PKCS1v15())

    def with_block(self, message, encoded):
        """The message with `encoded` (EM, or a number) in the place of its encrypted key."""
        tree, key = self.transported(message)
        key.content = self.public.encrypt(encoded)
        return tree.der

    def decrypt(self, *messages):
        files = []
        for number, message in enumerate(messages):
            files.append(self.profile.folder / f"message{number}")
            files[-1].write_bytes(message)
        return self.profile.run(DECRYPT, {"files": [str(file) for file in files]})

    def test_messages_of_openssl_open_for_every_cipher_and_with_blocks_made_here(self):
        data = os.urandom(3000)
        opened = {"whole": digest(data), "streamed": 0}
        messages = {cipher: self.encrypt(data, cipher) for cipher in OPENSSL_CIPHERS}
        # The same content key, padded anew: PS of any nonzero bytes, eight of them or more.
        remade = {cipher: self.with_block(message, self.public.block(self.content_key(message)))
                  for cipher, message in messages.items()}
        results = self.decrypt(*messages.values(), *remade.values())
        for cipher, result in zip([*messages, *remade], results):
            with self.subTest(cipher=cipher):
                self.assertEqual(result, opened)

    def test_a_bad_block_fails_as_a_wrong_key_does_and_the_same_way_each_time(self):
        data = os.urandom(3000)
        messages = {cipher: self.encrypt(data, cipher) for cipher in (25, 46)}
        block = self.public.block
        for cipher, message in messages.items():
            key = self.content_key(message)
            good = block(key)
            cases = {
                "a wrong key": block(os.urandom(32)),
                "a first byte of 1": b"\x01" + good[1:],
                "block type 1": block(key, kind=b"\x00\x01"),
                "a zero in the first eight bytes of PS": good[:6] + b"\0" + good[7:],
                "no zero after PS": block(b"", separator=b""),
                "a key of 16 bytes": block(key[:16]),
                "a key of 31 bytes": block(key[:31]),
                "a key of 33 bytes": block(key + b"\x01"),
                "an empty key": block(b""),
                "a number not below the modulus": self.public.n,
            }
            changed = {name: self.with_block(message, encoded) for name, encoded in cases.items()}
            first = self.decrypt(*changed.values())
            again = self.decrypt(*changed.values())
            with self.subTest(cipher=cipher):
                self.assertEqual(again, first)  # the same block, the same outcome
                if cipher == 46:  # the MAC fails, with the code of a wrong key
                    self.assertEqual(dict(zip(changed, first)),
                                     {name: {"whole": NTE_BAD_DATA, "streamed": NTE_BAD_DATA} for name in changed})
                else:  # no MAC: each block opens to content of its own, never the real one
                    digests = [result["whole"] for result in first]
                    self.assertEqual([result["streamed"] for result in first], [0] * len(cases))
                    self.assertTrue(all(isinstance(value, str) for value in digests), dict(zip(changed, first)))
                    self.assertNotIn(digest(data), digests)
                    self.assertEqual(len(set(digests)), len(digests))
