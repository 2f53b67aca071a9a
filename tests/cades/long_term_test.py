"""T, X Long and A: made, enhanced, judged by openssl, and verified long after."""

import time

from cades import *
from support.services import OCSP_SIGNING, ocsp_responder, pointers, wrong_imprint, wrong_nonce

SHA_1, SHA_256, GOST_256 = 0, 4, 101


def digest(name, data):
    return openssl("dgst", f"-{name}", "-binary", input=data)


class LongTerm(CadesScenario):
    def assert_stamp_covers(self, token, data):
        folder = self.profile.folder
        (folder / "token").write_bytes(token.der)
        (folder / "data").write_bytes(data)
        openssl("ts", "-verify", "-token_in", "-in", folder / "token", "-data", folder / "data",
                "-CAfile", self.root.certificate)

    def assert_x_long(self, signer, identity):
        """RFC 5126, 6.1 to 6.3, worked out again from the message."""
        self.assert_stamp_covers(signer.value(SIGNATURE_STAMP), signer.signature.body)
        covered = [signer.attributes(type)[0].body
                   for type in (SIGNATURE_STAMP, CERTIFICATE_REFERENCES, REVOCATION_REFERENCES)]
        self.assert_stamp_covers(signer.value(CADES_C_STAMP), b"".join([signer.signature.body, *covered]))

        chain = [identity.der, self.issuer.der, self.root.der]
        self.assertEqual([value.der for value in signer.value(CERTIFICATE_VALUES)], chain)
        self.assertEqual([reference[0][1].body for reference in signer.value(CERTIFICATE_REFERENCES)],
                         [digest(identity.digest, each) for each in chain[1:]])
        (crl,), (response,) = (signer.value(REVOCATION_VALUES).child(tag)[0] for tag in (0xA0, 0xA1))
        of_signer, of_issuer, of_root = signer.value(REVOCATION_REFERENCES)
        self.assertEqual(of_signer.child(0xA1)[0][0][0][1][1].body, digest(identity.digest, response.der))
        self.assertEqual(of_issuer.child(0xA0)[0][0][0][0][1].body, digest(identity.digest, crl.der))
        self.assertEqual(of_root.body, b"")

    def assert_archived(self, message, identity):
        """ETSI EN 319 122-1, 5.5.2 and 5.5.3, for the newest stamp."""
        signer = message.signer
        *earlier, newest = signer.unsigned
        token = newest[1][0]
        index = Message(token).signer.value(HASH_INDEX)
        *algorithm, certificates, _, values = index
        self.assertEqual(bool(algorithm), identity.digest != "sha256")  # DER leaves out the default
        self.assertCountEqual([each.body for each in certificates],
                              [digest(identity.digest, each.der) for each in message.certificates])
        self.assertCountEqual([each.body for each in values],
                              [digest(identity.digest, each[0].der + each[1][0].der) for each in earlier])
        fields = [field.der for field in signer.element[:-1]]
        self.assert_stamp_covers(
            token, b"".join([message.encapsulated[0].der, digest(identity.digest, CONTENT), *fields, index.der]))

    def test_openssl_accepts_the_signatures_and_their_stamps(self):
        for kind in ("gost256", "gost512", "rsa"):
            with self.subTest(kind):
                identity = self.issue("Alice", kind)
                results = self.run_jobs([[self.sign(identity, type)] for type in (T, 0, A | 0x20000)])
                self.assertEqual([(result["code"], result.get("type")) for result in results],
                                 [(VALID, T), (VALID, X_LONG), (VALID, A)])
                t, x_long, a = [Message(result["message"]) for result in results]
                self.assert_stamp_covers(t.signer.value(SIGNATURE_STAMP), t.signer.signature.body)
                self.assert_x_long(x_long.signer, identity)
                self.assert_archived(a, identity)
                self.assertEqual(CONTENT, openssl("cms", "-verify", "-cades", "-inform", "DER", "-purpose", "any",
                                                  "-CAfile", self.authorities(), input=a.element.der))

    def authorities(self):
        file = self.profile.folder / "authorities.pem"
        file.write_bytes(self.root.certificate.read_bytes() + self.issuer.certificate.read_bytes())
        return file

    def test_enhancing_reaches_every_signer_and_keeps_what_was_signed(self):
        alice, bob = self.issue("Alice"), self.issue("Bob", "rsa")
        foreign = self.signed_by_openssl(alice, "-cades")
        message = self.make(self.verify(foreign, BES), self.sign(bob, BES, how="CoSignCades"))
        self.assertEqual(Message(message).signer.element.der, Message(foreign).signer.element.der)
        signed = [signer.element.body for signer in Message(message).signers]

        for type in (T, X_LONG, A, A):
            message = self.make(self.verify(message, BES), self.enhance(type))
            (result,) = self.run_jobs([[self.verify(message, type)]])
            self.assertEqual((result["code"], [signer["valid"] for signer in result["signers"]]), (VALID, [True, True]))
            self.assertTrue(all(signer["stamped"] for signer in result["signers"]))
        for signer, before, identity in zip(Message(message).signers, signed, (alice, bob)):
            self.assertTrue(signer.element.body.startswith(before))
            self.assertEqual([len(signer.attributes(type)) for type in (SIGNATURE_STAMP, ARCHIVE_STAMP)], [1, 2])
            self.assert_x_long(signer, identity)
        self.assert_archived(Message(message), alice)

    def test_signatures_outlive_their_services_and_certificates(self):
        responder = self.issuer.issue("Responder", extensions=OCSP_SIGNING)
        delegated = pointers(ocsp=self.server.add(ocsp_responder(self.issuer, responder)))
        alice, bob = self.issue("Alice"), self.issue("Bob", "rsa", delegated)
        t, x_long, co_signed, over_hash = [result["message"] for result in self.run_jobs([
            [self.sign(alice, T)],
            [self.sign(bob, X_LONG)],
            [self.sign(alice, A, detached=True), self.sign(bob, A, how="CoSignCades")],
            [self.sign(bob, BES, how="SignHash", hashAlgorithm=SHA_256), self.enhance(A)],
        ])]
        lasting = {
            "X Long": (VALID, self.verify(x_long, X_LONG)),
            "X Long, when only BES is asked": (VALID, self.verify(x_long, BES)),
            "A, co-signed": (VALID, self.verify(co_signed, A, content=CONTENT)),
            "A, over a hash": (VALID, self.verify(over_hash, A, content=CONTENT)),
        }
        asked = list(self.server.requests)
        self.assert_codes(lasting)
        self.assertEqual(self.server.requests, asked)

        self.server.stop()
        self.assert_codes({**lasting, "T": (REVOCATION_UNKNOWN, self.verify(t, T))})
        self.assert_codes({**lasting, "T": (EXPIRED, self.verify(t, T))}, self.a_year_later())

    def test_a_stamp_proves_that_a_signature_is_older_than_a_revocation(self):
        alice = self.issue("Alice")
        bes, t = self.make(self.sign(alice, BES)), self.make(self.sign(alice, T))
        time.sleep(1.1)  # stamps and revocations are dated in whole seconds
        self.issuer.revoke(alice)
        x_long = self.make(self.verify(t, T, mayFail=True), self.enhance(X_LONG))
        self.assert_codes({
            "stamped before": (VALID, self.verify(x_long, X_LONG)),
            "T is judged as of now": (REVOKED, self.verify(t, T)),
            "stamped after": (REVOKED, self.verify(bes, BES, mayFail=True), self.enhance(X_LONG)),
        })

    def test_an_archive_is_verified_by_the_hash_that_its_stamp_uses(self):
        gost = self.make(self.sign(self.issue("Alice"), A, detached=True))
        rsa = self.make(self.sign(self.issue("Bob", "rsa"), A, detached=True))  # signs SHA-1, archives SHA-256
        results = self.run_jobs([
            [self.verify(gost, A, hashAlgorithm=GOST_256, content=CONTENT)],
            [self.verify(gost, A, hashAlgorithm=GOST_256, content=b"Pay Eve.")],
            [self.verify(gost, A, hashAlgorithm=SHA_256, content=CONTENT)],
            [self.verify(rsa, X_LONG, hashAlgorithm=SHA_1, content=CONTENT)],
            [self.verify(rsa, A, hashAlgorithm=SHA_1, content=CONTENT)],
        ])
        self.assertEqual([(result["code"], any(signer["valid"] for signer in result["signers"])) for result in results],
                         [(VALID, True), (VALID, False), (VALID, False), (VALID, True), (BAD_ALGORITHM, False)])

    def test_an_archive_stamp_as_another_program_makes_it(self):
        """Its index omits the algorithm, which is SHA-256 by default."""
        message = Message(self.make(self.sign(self.issue("Bob", "rsa"), X_LONG)))
        signer = message.signer
        values = [digest("sha256", attribute[0].der + value.der) for attribute in signer.unsigned
                  for value in attribute[1]]
        index = der.Element(0x30, [der.Element(0x30, [der.Element(0x04, each) for each in hashes]) for hashes in (
            [digest("sha256", each.der) for each in message.certificates], [], values)])
        covered = b"".join([message.encapsulated[0].der, digest("sha256", CONTENT),
                            *(field.der for field in signer.element[:-1]), index.der])
        query = openssl("ts", "-query", "-sha256", "-cert", input=covered)
        token = Message(der.parse(time_stamper(self.clock)(query))[1])
        token.signer.element.content.append(der.Element(0xA1, [attribute(HASH_INDEX, index)]))
        signer.unsigned.content.append(attribute(ARCHIVE_STAMP, token.element))

        (result,) = self.run_jobs([[self.verify(message, A)]])
        self.assertEqual((result["code"], result["signers"][0]["valid"]), (VALID, True))

    def test_what_cannot_be_stamped(self):
        alice = self.issue("Alice")
        bes = self.signed_by_openssl(alice, "-cades")
        broken = Message(bes)
        broken.signer.signature.damage()
        replaying, careless = (self.server.add(wrong(time_stamper(self.clock))) for wrong in (wrong_nonce, wrong_imprint))
        detached = self.make(self.sign(alice, BES, detached=True))
        wrong_content = self.verify(detached, BES, content=b"Pay Eve.", mayFail=True)
        self.assert_codes({
            "no address": (INVALID_ARGUMENT, self.sign(alice, T, address="")),
            "no address to enhance": (INVALID_ARGUMENT, self.verify(bes, BES), self.enhance(T, address="")),
            "another nonce": (BAD_STAMP, self.sign(alice, T, address=replaying)),
            "another imprint": (BAD_STAMP, self.sign(alice, T, address=careless)),
            "the third address": (VALID, self.sign(alice, T, address=replaying, moreAddresses=[careless, self.stamper])),
            "plain CMS": (ATTRIBUTES_MISSING, self.verify(self.signed_by_openssl(alice), PLAIN), self.enhance(T)),
            "a bad signature": (BAD_SIGNATURE, self.verify(broken, BES, mayFail=True), self.enhance(T)),
            "the wrong content": (OTHER_CONTENT, wrong_content, self.enhance(T)),
            "the wrong content, to A": (OTHER_CONTENT, wrong_content, self.enhance(A)),
            "the true content, to A": (VALID, self.verify(detached, BES, content=CONTENT), self.enhance(A)),
            "only its hash, to A": (VALID, self.verify(detached, BES, hashAlgorithm=GOST_256, content=CONTENT),
                                    self.enhance(A)),
        })

    def test_no_signature_from_a_time_that_has_not_come(self):
        alice = self.issue("Alice")
        ahead = self.server.add(time_stamper(self.clock, "+3d"))
        bes = self.make(self.sign(alice, BES))
        signed_2_days_on = self.signed_by_openssl(alice, "-cades", clock="+2d")
        signed_in_2049 = self.signed_by_openssl(alice, "-cades", clock="@2049-01-01 00:00:00")
        # A signer whose clock is two days ahead of its authority's.
        profile = self.new_profile()
        profile.trust(self.root)
        profile.add_intermediate(self.issuer)
        profile.set_clock("+2d")
        self.assert_codes({type: (BAD_STAMP, self.sign(alice, type)) for type in (T, X_LONG, A)}, profile)
        self.assert_codes({
            "T, stamped 3 days ahead": (BAD_STAMP, self.sign(alice, T, address=ahead)),
            "X Long, the same": (BAD_STAMP, self.sign(alice, X_LONG, address=ahead)),
            "the next address": (VALID, self.sign(alice, T, address=ahead, moreAddresses=[self.stamper])),
            "enhanced to T": (BAD_STAMP, self.verify(bes, BES), self.enhance(T, address=ahead)),
            "signed 2 days on, enhanced to T": (BAD_STAMP, self.verify(signed_2_days_on, BES, mayFail=True),
                                                self.enhance(T)),
            "signed in 2049, enhanced to X Long": (BAD_STAMP, self.verify(signed_in_2049, BES, mayFail=True),
                                                   self.enhance(X_LONG)),
        })
