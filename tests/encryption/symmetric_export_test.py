"""A key that one process exports for a certificate opens in the next, with that certificate's
private key only, and in openssl as RFC 4357 and RFC 7836 have it."""

import base64
import os
import struct
import subprocess
from pathlib import Path

from support.pki import Authority, openssl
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


# RFC 7836, 4.4.
KDF_LABEL = bytes.fromhex("26BDB878")

# GOST 28147-89 in CFB, so that openssl can read what the key encrypted.
SEND_IN_CFB = """
    var key = create('Zidariz.SymmetricAlgorithm');
    key.GenerateKey(25);
    key.LegacyPluginSymmetricExport = input.legacy;
    key.SetMode(4);
    var iv = key.IV;
    output({key: key.ExportKey(myCertificate(input.to)), iv: iv, data: key.Encrypt(input.plain)});"""


class Unwrapper:
    """Opens an exported key as the standards describe it, with openssl's GOST engine doing the
    agreement, the ciphers and the MAC: what we wrap, the other side must be able to unwrap."""

    def __init__(self, folder, identity):
        self.folder, self.identity = folder, identity

    def mac(self, key, data, sbox):
        out = openssl("dgst", "-mac", "gost-mac", "-macopt", "hexkey:" + key.hex(), "-macopt", "paramset:" + sbox,
                      input=data)
        return bytes.fromhex(out.split()[-1].decode())

    def cipher(self, mode, key, iv, data, sbox, decrypt=False):
        """GOST 28147-89 with the S-boxes `sbox`, as the engine names them."""
        config = self.folder / f"{sbox}.cnf"
        if not config.exists():
            text = (Path(__file__).parents[1] / "support" / "openssl.cnf").read_text()
            config.write_text(text.replace("default_algorithms = ALL",
                                           f"default_algorithms = ALL\nCRYPT_PARAMS = {sbox}"))
        return subprocess.run(["openssl", "enc", "-d" if decrypt else "-e", "-" + mode, "-nopad",
                               "-K", key.hex(), "-iv", iv.hex()], input=data, capture_output=True,
                              check=True, env=dict(os.environ, OPENSSL_CONF=str(config))).stdout

    def agree(self, ephemeral_info, ukm):
        (self.folder / "ephemeral.der").write_bytes(ephemeral_info)
        openssl("pkey", "-pubin", "-inform", "DER", "-in", self.folder / "ephemeral.der",
                "-out", self.folder / "ephemeral.pem")
        return openssl("pkeyutl", "-derive", "-inkey", self.identity.key,
                       "-peerkey", self.folder / "ephemeral.pem", "-pkeyopt", "ukmhex:" + ukm.hex())

    def diversify(self, key, ukm, sbox):
        """RFC 4357, 6.5."""
        for byte in ukm:
            sums = [0, 0]
            for bit in range(8):
                sums[0 if byte >> bit & 1 else 1] += struct.unpack_from("<I", key, 4 * bit)[0]
            iv = struct.pack("<II", sums[0] & 0xFFFFFFFF, sums[1] & 0xFFFFFFFF)
            key = self.cipher("gost89", key, iv, key, sbox)
        return key

    def derive(self, key, ukm):
        """RFC 7836, 4.4: KDF_GOSTR3411_2012_256."""
        data = b"\x01" + KDF_LABEL + b"\x00" + ukm + b"\x01\x00"
        out = openssl("dgst", "-md_gost12_256", "-mac", "hmac", "-macopt", "hexkey:" + key.hex(), input=data)
        return bytes.fromhex(out.split()[-1].decode())

    def unwrap(self, text):
        """The content key of an export text, and the algorithm that wrapped it."""
        parameters, ephemeral, wrapped = (bytes.fromhex(field) for field in text.split(":"))
        sbox_oid = parameters.rstrip(b"\0").decode()
        sbox = {"1.2.643.2.2.31.1": "id-Gost28147-89-CryptoPro-A-ParamSet",
                "1.2.643.7.1.2.5.1.1": "id-tc26-gost-28147-param-Z"}[sbox_oid]
        # PUBLICKEYBLOBEX: an 8-byte header, then the SubjectPublicKeyInfo.
        # SIMPLEBLOB: an 8-byte header, the wrapping ALG_ID, UKM, the encrypted key and its MAC.
        algorithm, ukm, encrypted, mac = struct.unpack_from("<I8s32s4s", wrapped, 8)
        agreed = self.agree(ephemeral[8:], ukm)
        kek = self.diversify(agreed, ukm, sbox) if algorithm == 0x661F else self.derive(agreed, ukm)
        key = b"".join(self.cipher("gost89-cbc", kek, bytes(8), encrypted[i:i + 8], sbox, decrypt=True)
                       for i in range(0, 32, 8))
        # The MAC of the key with the UKM as IV, which the first block takes in.
        data = bytes(a ^ b for a, b in zip(key, ukm)) + key[8:]
        assert self.mac(kek, data, sbox) == mac, "the MAC of the wrapped key"
        return key, algorithm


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

    def test_openssl_unwraps_our_keys_with_one_set_of_s_boxes(self):
        for kind, legacy, algorithm in ("gost2001", True, 0x661F), ("gost256", False, 0x661F), ("gost256", True, 0x6621):
            with self.subTest(kind=kind, legacy=legacy):
                identity = self.identities[kind]
                self.profile.install(identity)
                sent = self.profile.run(SEND_IN_CFB, {"legacy": legacy, "plain": PLAIN, "to": identity.thumbprint})
                key, wrapping = Unwrapper(self.profile.folder, identity).unwrap(sent["key"])
                self.assertEqual(wrapping, algorithm)
                # The content key is the session key: the engine's default S-boxes are the cipher's.
                plain = openssl("enc", "-d", "-gost89", "-nopad", "-K", key.hex(), "-iv", sent["iv"],
                                input=bytes.fromhex(sent["data"]))
                self.assertEqual(base64.b64encode(plain).decode(), PLAIN)

    def test_texts_that_are_no_export(self):
        self.profile.install(self.identities["gost256"])
        sent = self.send("gost256", ciphers=[25])[0]
        fields = sent["key"].split(":")
        broken = [fields[0], fields[0] + ":" + fields[1], sent["key"] + ":00",
                  fields[0] + ":" + fields[1] + ":" + fields[2][:-2]]
        codes = self.receive([dict(sent, key=text) for text in broken], self.identities["gost256"])
        self.assertEqual(codes, [0x80070057, 0x80070057, 0x80070057, NTE_BAD_DATA])
