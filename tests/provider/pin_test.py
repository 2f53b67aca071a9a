"""A key under a PIN, from the user's side and from that of someone who has got the files."""

from provider.signing import SigningScenario
from support.pki import Authority, openssl
from support.profile import HKLM

PIN = "верный PIN"
WRONG_PIN, CANCELLED = 0x8010006B, 0x8010006E


class Pins(SigningScenario):
    @classmethod
    def setUpClass(cls):
        cls.identity = Authority().issue("Signer")
        cls.key_info = openssl("pkey", "-in", cls.identity.key, "-outform", "DER")

    def attempt(self, action, *answers):
        """The code that `action` ends with, and how often the user was asked."""
        self.profile.answer(*answers)
        code = self.page("""
            var certificate = myCertificate(input.thumbprint), key = certificate.PrivateKey;
            function sign() { raw.VerifyHash(hashed(), certificate, raw.SignHash(hashed(), certificate)); }
            output(codeOf(function () { %s }));""" % action, self.identity.digest,
                         thumbprint=self.identity.thumbprint, pin=PIN)
        return code, len(self.profile.dialogs())

    def files_with(self, secret):
        forms = [form for raw in (secret, secret[::-1]) for form in (raw, raw.hex().encode())]
        files = [file for file in self.profile.home.rglob("*") if file.is_file()]
        return [file for file in files if any(form.lower() in file.read_bytes().lower() for form in forms)]

    def test_the_key_signs_only_with_its_pin(self):
        self.profile.install(self.identity, PIN)
        self.assertEqual(self.attempt("sign()"), (CANCELLED, 1))
        self.assertEqual(self.attempt("sign()", "a", "", "b", PIN), (WRONG_PIN, 3))
        self.assertEqual(self.attempt("sign()", "a", PIN), (0, 2))
        self.assertEqual(self.attempt("key.KeyPin = 'a'"), (WRONG_PIN, 0))
        self.assertEqual(self.attempt("key.KeyPin = input.pin; sign(); sign()"), (0, 0))

    def test_a_pin_encrypts_the_stored_key_and_leaves_no_trace(self):
        trace = self.profile.home / "trace.log"
        self.profile.set_registry(HKLM + r"\SOFTWARE\Dedidav\Trace",
                                  {"libnpzavuzed.so": "4", "libnpzavuzed.so.logfile": trace})
        self.profile.install(self.identity)
        scalar = self.key_info[-32:]
        [container] = self.files_with(scalar)
        self.assertEqual(self.attempt("key.KeyPin = 'any'; sign(); ok(key.IsDefaultPin)"), (0, 0))

        self.assertEqual(self.attempt("key.ChangePin(); sign(); ok(!key.IsDefaultPin)", PIN, PIN), (0, 2))
        self.assertEqual(self.attempt("certificate.FindPrivateKey(); key.KeyPin = input.pin; key.CachePin = true"),
                         (0, 0))
        self.assertIn("Check cont name", trace.read_text())
        self.assertEqual(self.files_with(scalar) + self.files_with(PIN.encode()), [])

        stored = container.read_bytes()
        encrypted = stored[4 + int.from_bytes(stored[2:4], "big"):]  # after the description
        self.assertIn(b":scrypt", openssl("asn1parse", "-inform", "DER", input=encrypted))
        self.assertEqual(openssl("pkcs8", "-inform", "DER", "-outform", "DER", "-passin", "pass:" + PIN,
                                 input=encrypted), self.key_info)

    def test_a_change_of_the_pin_is_all_or_nothing(self):
        self.profile.install(self.identity, PIN)
        self.assertEqual(self.attempt("key.ChangePin()", PIN, "new"), (CANCELLED, 3))
        self.assertEqual(self.attempt("key.ChangePin()", PIN, "new", "new"), (0, 3))
        self.assertEqual(self.attempt("sign()", PIN, "new"), (0, 2))
