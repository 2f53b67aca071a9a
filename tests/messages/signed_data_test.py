"""The signed-data object and its signers, with keys."""

from base64 import b64decode
from datetime import timedelta

from messages.fixture import Signing, signer_infos
from support import der
from support.der import Element
from support.pki import END_ENTITY, Authority
from support.profile import HKLM
from support.services import TIME_STAMPING, Server, time_stamper

PIN_CANCELLED = 0x8010006E


class SignedData(Signing):
    def test_included_certificates(self):
        past = {"starts": timedelta(days=-2), "ends": timedelta(days=-1)}
        signers = {"expired": self.intermediate.issue("expired", **past),
                   "untrusted": Authority("untrusted", extensions=END_ENTITY),
                   "untrustedAndExpired": Authority("untrusted", extensions=END_ENTITY, **past)}
        keys = {name: signer.pfx("password") for name, signer in signers.items()}
        message = der.parse(b64decode(self.run_page("included_certificates.js", keys={**self.keys, **keys})))
        self.assertCountEqual([certificate.der for certificate in message[1][0].child(0xA0).content],
                              [identity.der for identity in (self.root, self.intermediate, *self.signers.values())])

    def test_held_message(self):
        broken = der.parse(self.openssl_sign(["alice", "bob"], "-cades"))
        signers = signer_infos(broken)
        signers.append(der.parse(signers[0].der))
        signers[1].child(0x04).damage()
        self.run_page("held_message.js", plain=self.openssl_sign(["alice"]), secondOfThreeBroken=broken.der,
                      alice=self.signers["alice"].der)

    def test_attributes(self):
        attributes = [Element(0x30, [der.oid(oid), Element(0x31, [Element(0x04, value) for value in values])])
                      for oid, values in (("1.2.3.1", [b"first", b"second"]), ("1.2.3.2", []))]
        foreign = der.parse(self.openssl_sign(["alice"], "-cades"))
        signer_infos(foreign)[0].content.append(Element(0xA1, attributes))
        self.profile.environment["TZ"] = "XYZ-5:30"
        message = b64decode(self.run_page("attributes.js", foreign=foreign.der, time="2020-02-29T23:59:58.000Z"))
        written = [attribute.der for attribute in signer_infos(der.parse(message))[0].child(0xA0).content]
        for attribute in attributes:
            self.assertIn(attribute.der, written)

    def test_evidence_of_a_stamped_signature(self):
        server = self.enterContext(Server())
        carol = self.root.issue("carol")
        clock = self.root.issue("clock", extensions=TIME_STAMPING)
        names, stamped, crls = self.run_page("""
            var signer = signerOf('carol', {Options: 2, TSAAddress: input.addresses[0]});
            input.addresses.slice(1).forEach(function (address) { signer.AdditionalTSAAddress(address); });
            var data = signedData();
            data.Verify(signedData(input.content).Sign(signer));
            var read = data.Signers(1);
            output([items(data.Certificates).map(nameOf), Date.now() - read.SignatureTimeStampTime, items(read.CRLs)]);
            """, keys={"carol": carol.pfx("password")},
            addresses=[server.add(lambda _: b""), server.add(lambda _: b"junk"), server.add(time_stamper(clock))])
        self.assertCountEqual(names, ["carol", "root", "clock"])
        self.assertTrue(0 <= stamped < 300_000)
        self.assertEqual([b64decode(text) for text in crls], [self.crls[0]])

    def test_key_pin(self):
        self.profile.install(self.signers["alice"], pin="Пин 1")
        # cache off: what the next signer of the same certificate gets, and the page's PIN requests
        for cache_off, (next_code, pins) in {0: (0, 1), 1: (PIN_CANCELLED, 2)}.items():
            with self.subTest(cache_off=cache_off):
                self.profile.set_registry(HKLM + r"\SOFTWARE\Dedidav\Cryptography\CurrentVersion\parameters",
                                          {"DisableKeyLinkAutoCacheProv": cache_off})
                result = self.run_page("key_pin.js", certificate=self.signers["alice"].der, pin="Пин 1")
                self.assertEqual([self.openssl_verify(b64decode(text), True) for text in result["messages"]], [3, 1])
                self.assertEqual((result["next"], [dialog["kind"] for dialog in self.profile.dialogs()]),
                                 (next_code, ["GETPIN"] * pins))

    def test_each_check_in_its_turn(self):
        self.run_page("""
            var keyless = {Certificate: certificateOf(input.keyless), Options: 2};
            var unhashable = {Certificate: certificateOf(input.unhashable), Options: 3};
            var data = signedData(input.content);
            test('the certificates to include before the hash algorithm', function () {
              fails(0x80070490, function () { data.SignCades(signerOf('alice', {Certificate: unhashable.Certificate}), BES); });
              fails(E.UNEXPECTED, function () { data.SignCades(signerOf('alice', unhashable), BES); });
              fails(E.UNEXPECTED, function () { data.SignHash(hashOf(input.content, 110), signerOf('alice', {Options: 3}), BES); });
            });
            test('the key of a co-signer before the CAdES type', function () {
              data.SignCades(signerOf('alice'), BES);
              fails(0x8009200B, function () { data.CoSignCades(signerOf('alice', keyless), 2); });
            });
            """, keyless=self.intermediate.issue("keyless").der,
                      unhashable=self.intermediate.issue("unhashable", "ed25519").der)

    def test_a_hash_is_co_signed_only_where_it_fits(self):
        # Over other content than the held message has, or than a signer with the same hash signed
        attached, detached = self.run_page("""
            var GOST_94 = 100, GOST_256 = 101, other = 'b3RoZXI=';
            output([false, true].map(function (detached) {
              var data = signedData(input.content), bob = signerOf('bob');
              data.SignCades(signerOf('alice'), BES, detached);
              var others = [hashOf(other, GOST_256)].concat(detached ? [] : [hashOf(other, GOST_94)]);
              others.forEach(function (hashed) {
                fails(HASH_VALUE, function () { data.CoSignHash(hashed, bob, BES); });
              });
              equal(data.Signers.Count, 1, 'the held message is as it was');
              return data.CoSignHash(hashOf(input.content, GOST_256), bob, BES);
            }));""")
        self.assertEqual(self.openssl_verify(b64decode(attached), False), 2)
        self.assertEqual(self.openssl_verify(b64decode(detached), True), 2)
