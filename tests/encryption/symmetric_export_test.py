"""A key that one process exports for a certificate opens in the next, with that certificate's
private key only."""

from support.pki import Authority
from support.profile import HKLM, Scenario

NTE_BAD_DATA, NTE_BAD_ALGID, UNKNOWN_ALGO = 0x80090005, 0x80090008, 0x80091002
PLAIN = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygp"

SEND = """
    var results = input.ciphers.map(function (code) {
      var key = create('Zidariz.SymmetricAlgorithm');
      key.GenerateKey(code);
      if (input.legacy !== null) key.LegacyPluginSymmetricExport = input.legacy;
      var iv = key.IV;
      return {key: key.ExportKey(myCertificate(input.to)), iv: iv, data: key.Encrypt(input.plain)};
    });
    output(results);"""

RECEIVE = """
    output(input.sent.map(function (sent) {
      var key = create('Zidariz.SymmetricAlgorithm');
      if (input.legacy !== null) key.LegacyPluginSymmetricExport = input.legacy;
      return codeOf(function () {
        if (input.pin === null) key.ImportKey(sent.key, myCertificate(input.by));
        else key.ImportKey(sent.key, myCertificate(input.by), input.pin);
        equal(key.IV, '');
        if (sent.iv.length === 32) {  // the block of the imported key
          fails(E.INVALIDARG, function () { key.IV = sent.iv.substr(0, 16); });
        }
        key.IV = sent.iv;
        equal(key.Decrypt(sent.data).replace(/\\s/g, ''), input.plain);
      });
    }));"""


class SymmetricExport(Scenario):
    @classmethod
    def setUpClass(cls):
        root = Authority()
        cls.identities = {kind: root.issue(kind, kind) for kind in ("gost2001", "gost256", "gost512", "rsa")}
        cls.stranger = root.issue("Stranger", "gost256")

    def send(self, to, legacy=None, ciphers=(25, 35, 45)):
        return self.profile.run(SEND, {"ciphers": list(ciphers), "legacy": legacy, "plain": PLAIN,
                                       "to": self.identities[to].thumbprint})

    def receive(self, sent, by, legacy=None, pin=None):
        return self.profile.run(RECEIVE, {"sent": sent, "legacy": legacy, "pin": pin, "plain": PLAIN,
                                          "by": by.thumbprint})

    def test_every_cipher_and_family_in_both_export_modes(self):
        for kind in "gost2001", "gost256", "gost512":
            self.profile.install(self.identities[kind])
        for kind in "gost2001", "gost256", "gost512":
            for legacy in True, False, None:
                with self.subTest(kind=kind, legacy=legacy):
                    sent = self.send(kind, legacy)
                    self.assertEqual(self.receive(sent, self.identities[kind], legacy), [0, 0, 0])

    def test_a_key_opens_for_its_recipient_only_and_with_the_same_wrapping(self):
        self.profile.install(self.identities["gost256"])
        self.profile.install(self.stranger)
        sent = self.send("gost256", True, ciphers=[45])
        self.assertEqual(self.receive(sent, self.stranger, True), [NTE_BAD_DATA])
        self.assertEqual(self.receive(sent, self.identities["gost256"], False), [NTE_BAD_ALGID])
        # Whatever the modes, keys of GOST R 34.10-2001 are wrapped one way.
        self.profile.install(self.identities["gost2001"])
        sent = self.send("gost2001", True, ciphers=[25])
        self.assertEqual(self.receive(sent, self.identities["gost2001"], False), [0])

    def test_the_configured_mode_holds_where_the_page_chooses_none(self):
        self.profile.install(self.identities["gost256"])
        self.profile.set_registry(HKLM + r"\Software\Dedidav\Cryptography\CurrentVersion\cades",
                                  {"LegacyPluginSymmetricExport": 1})
        sent = self.send("gost256", ciphers=[35])
        self.assertEqual(self.receive(sent, self.identities["gost256"]), [0])
        self.assertEqual(self.receive(sent, self.identities["gost256"], True), [0])
        self.assertEqual(self.receive(sent, self.identities["gost256"], False), [NTE_BAD_ALGID])

    def test_a_key_under_a_pin_and_a_certificate_of_another_algorithm(self):
        self.profile.install(self.identities["gost512"], pin="4321")
        sent = self.send("gost512", ciphers=[35])
        self.assertEqual(self.receive(sent, self.identities["gost512"], pin="4321"), [0])
        self.assertNotEqual(self.receive(sent, self.identities["gost512"], pin="1111"), [0])

        self.profile.install(self.identities["rsa"])
        refused = self.profile.run("""
            var key = create('Zidariz.SymmetricAlgorithm');
            key.GenerateKey();
            output(codeOf(function () { key.ExportKey(myCertificate(input)); }));""",
                                   self.identities["rsa"].thumbprint)
        self.assertEqual(refused, UNKNOWN_ALGO)

    def test_texts_that_are_no_export(self):
        self.profile.install(self.identities["gost256"])
        sent = self.send("gost256", ciphers=[25])[0]
        fields = sent["key"].split(":")
        broken = [fields[0], fields[0] + ":" + fields[1], sent["key"] + ":00",
                  fields[0] + ":" + fields[1] + ":" + fields[2][:-2]]
        codes = self.receive([dict(sent, key=text) for text in broken], self.identities["gost256"])
        self.assertEqual(codes, [0x80070057, 0x80070057, 0x80070057, NTE_BAD_DATA])
