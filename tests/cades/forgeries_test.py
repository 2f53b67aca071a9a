"""What must not be called valid, each for its own reason."""

from datetime import timedelta

from cades import *
from support.crowds import falsely_signed
from support.pki import Authority
from support.services import crl_point, pointers


def changed(encoded, change):
    message = Message(encoded)
    change(message)
    return message


def stamp_of(message, type):
    return Message(message.signer.value(type))


class Forgeries(CadesScenario):
    def test_changes_to_a_signature(self):
        alice, mallory = self.issue("Alice"), self.issue("Mallory")
        bes = self.signed_by_openssl(alice, "-cades")
        plain = self.signed_by_openssl(alice)
        bare = self.signed_by_openssl(alice, "-noattr")
        two = self.make(self.sign(alice, BES), self.sign(mallory, BES, how="CoSignCades"))

        def name_alice(message):
            """Mallory's true signature, whose attribute makes a reader show Alice's certificate."""
            message.signer.set(SIGNING_CERTIFICATE_V2, Message(bes).signer.value(SIGNING_CERTIFICATE_V2))
            message.certificates.content.append(der.parse(alice.der))
            message.signer.sign_again(mallory)

        def put_twin(replace):
            """A certificate with the issuer and serial number of Alice's, and another name."""
            twin = der.parse(alice.der.replace(b"Alice", b"Carol"))

            def change(message):
                others = [each for each in message.certificates if not (replace and each.der == alice.der)]
                message.certificates.content = [twin, *others]

            return change

        def change_content(message):
            message.encapsulated[1][0].damage()

        def backdate(message):
            message.signer.set(SIGNING_TIME, der.Element(0x17, b"200101000000Z"))

        def retype(message):
            message.encapsulated.content[0] = der.oid("1.2.3.4")

        impostor = changed(self.signed_by_openssl(mallory, "-cades"), name_alice)
        bad_second = changed(two, lambda message: message.signers[1].signature.damage())
        self.assert_codes({
            "untouched": (VALID, self.verify(bes, BES)),
            "untouched, without attributes": (VALID, self.verify(bare, PLAIN)),
            "content": (OTHER_CONTENT, self.verify(changed(bes, change_content), BES)),
            "content, without attributes": (BAD_SIGNATURE, self.verify(changed(bare, change_content), PLAIN)),
            "given content, not the embedded": (OTHER_CONTENT, self.verify(bes, BES, content=b"Pay Eve.")),
            "content type": (OTHER_CONTENT, self.verify(changed(bes, retype), BES)),
            "content type, without attributes": (ATTRIBUTES_MISSING, self.verify(changed(bare, retype), PLAIN)),
            "attribute": (BAD_SIGNATURE, self.verify(changed(bes, backdate), BES)),
            "signature": (BAD_SIGNATURE, self.verify(changed(bes, lambda it: it.signer.signature.damage()), BES)),
            "names another's certificate": (NO_SIGNER_CERTIFICATE, self.verify(impostor, BES)),
            "the same, as plain CMS": (NO_SIGNER_CERTIFICATE, self.verify(impostor, PLAIN)),
            "twin beside the certificate": (NO_SIGNER_CERTIFICATE, self.verify(changed(plain, put_twin(False)), PLAIN)),
            "twin in its place": (NO_SIGNER_CERTIFICATE, self.verify(changed(bes, put_twin(True)), BES)),
            "second signer": (BAD_SIGNATURE, self.verify(bad_second, BES)),
            "plain CMS for BES": (ATTRIBUTES_MISSING, self.verify(plain, BES)),
            "BES for T": (ATTRIBUTES_MISSING, self.verify(bes, T)),
            "BES for the default": (ATTRIBUTES_MISSING, self.verify(bes, 0)),
        })

    def test_signers_that_deserve_no_trust(self):
        revoked = self.issue("Revoked")
        self.issuer.revoke(revoked)
        stranger = Authority("Another Root")
        signers = {
            REVOKED: revoked,
            EXPIRED: self.issue("Expired", starts=timedelta(days=-9), ends=timedelta(days=-2)),
            UNTRUSTED_ROOT: stranger,
            WRONG_USAGE: self.issue("For encryption", extensions={"keyUsage": "keyEncipherment"}),
            REVOCATION_UNKNOWN: self.issue("No services", extensions=pointers()),
        }
        table = {}
        for code, signer in signers.items():
            table[code, "verified"] = (code, self.verify(self.signed_by_openssl(signer, "-cades"), BES))
            table[code, "signs unchecked"] = (VALID, self.sign(signer, BES))
            table[code, "signs checked"] = (code, self.sign(signer, BES, check=True))
            table[code, "signs X Long"] = (code, self.sign(signer, X_LONG))
        table["good, checked"] = (VALID, self.sign(self.issue("Good"), BES, check=True))
        self.assert_codes(table)

    def test_a_crowd_of_false_crls(self):
        """Copies of the issuer's CRL with false signatures, any number of them in the message, neither
        hide the evidence of its responder nor stand for any."""
        good, revoked = self.issue("Good"), self.issue("Revoked")
        self.issuer.revoke(revoked)
        crowd = falsely_signed(self.issuer.crl(), 5000)

        def carrying(signer):
            message = Message(self.signed_by_openssl(signer, "-cades"))
            fields = message.element[1][0].content  # SignedData, before its signerInfos
            fields.insert(len(fields) - 1, der.Element(0xA1, [der.Raw(crl) for crl in crowd]))
            return message

        self.assert_codes({"good": (VALID, self.verify(carrying(good), BES)),
                           "revoked": (REVOKED, self.verify(carrying(revoked), BES))})

    def test_changes_to_stamps_and_evidence(self):
        alice = self.issue("Alice")
        rogue = Authority("Rogue Clock", extensions={"basicConstraints": None, **TIME_STAMPING})
        # Its evidence is its stamps' alone: none of it is also the signer's.
        clock_root = Authority("Clock Root")
        self.profile.trust(clock_root)
        own_clock = clock_root.issue("Own Clock", extensions={
            **TIME_STAMPING, **self.server.revocation_pointers(clock_root, ocsp=False)})
        jobs = [[self.sign(alice, type)] for type in (T, X_LONG, A, A)]
        jobs.append([self.sign(alice, T, address=self.server.add(time_stamper(rogue)))])
        jobs.append([self.sign(alice, X_LONG, address=self.server.add(time_stamper(own_clock)))])
        t, x_long, a, other, rogue_stamped, apart = [result["message"] for result in self.run_jobs(jobs)]

        def borrowed(encoded, type):
            return changed(encoded, lambda message: message.signer.set(type, Message(other).signer.value(type)))

        def emptied(encoded, type):
            return changed(encoded, lambda message: message.signer.set(type, der.Element(0x30, [])))

        def backdate_stamp(message):
            info = stamp_of(message, SIGNATURE_STAMP).encapsulated[1][0]
            fields = der.parse(info.content)
            fields.child(0x18).content = b"20200101000000Z"
            info.content = fields.der

        def drop_evidence(type):
            return lambda message: stamp_of(message, type).signer.element.content.pop()

        def drop_certificates(message):
            message.certificates.content = [der.parse(self.root.der)]

        def add_value(message):
            message.signer.value(CERTIFICATE_VALUES).content.append(der.parse(self.clock.der))

        def shorten_index(message):
            stamp_of(message, ARCHIVE_STAMP).signer.value(HASH_INDEX)[3].content.pop()

        self.assert_codes({
            "untouched": (VALID, self.verify(t, T), self.verify(x_long, X_LONG), self.verify(a, A),
                          self.verify(apart, X_LONG)),
            "another's stamp": (BAD_STAMP, self.verify(borrowed(t, SIGNATURE_STAMP), T)),
            "the same, when only BES is asked": (BAD_STAMP, self.verify(borrowed(t, SIGNATURE_STAMP), BES)),
            "the same, in X Long": (BAD_STAMP, self.verify(borrowed(x_long, SIGNATURE_STAMP), X_LONG)),
            "another's CAdES-C stamp": (BAD_STAMP, self.verify(borrowed(x_long, CADES_C_STAMP), X_LONG)),
            "another's archive stamp": (BAD_STAMP, self.verify(borrowed(a, ARCHIVE_STAMP), A)),
            "no stamp at all": (BAD_STAMP, self.verify(emptied(t, SIGNATURE_STAMP), T)),
            "backdated stamp": (BAD_STAMP, self.verify(changed(t, backdate_stamp), T)),
            "stamp of an unknown authority": (UNTRUSTED_ROOT, self.verify(rogue_stamped, T)),
            "references": (BAD_STAMP, self.verify(emptied(x_long, REVOCATION_REFERENCES), X_LONG)),
            "no revocation values": (ATTRIBUTES_MISSING, self.verify(emptied(x_long, REVOCATION_VALUES), X_LONG)),
            "no certificate values": (ATTRIBUTES_MISSING, self.verify(emptied(x_long, CERTIFICATE_VALUES), X_LONG)),
            "signature stamp's evidence": (REVOCATION_UNKNOWN,
                                           self.verify(changed(apart, drop_evidence(SIGNATURE_STAMP)), X_LONG)),
            "CAdES-C stamp's evidence": (REVOCATION_UNKNOWN,
                                         self.verify(changed(apart, drop_evidence(CADES_C_STAMP)), X_LONG)),
            "archived certificates": (BAD_STAMP, self.verify(changed(a, drop_certificates), A)),
            "archived values": (BAD_STAMP, self.verify(changed(a, add_value), A)),
            "archive's index": (BAD_STAMP, self.verify(changed(a, shorten_index), A)),
            "T for X Long": (ATTRIBUTES_MISSING, self.verify(t, X_LONG)),
            "X Long for A": (ATTRIBUTES_MISSING, self.verify(x_long, A)),
        })

    def test_times_that_have_not_come(self):
        """A stamp vouches for no time later than the verifier's clock, nor a signature for having been made after
        its stamp. Stamps from ahead are made by signers whose clock is as far ahead as their authority's. The
        evidence lasts a month, so that such a signer makes X Long too."""
        root = Authority("Lasting Root")
        lasting = pointers(crl=self.server.add(crl_point(root, ends=timedelta(days=30))))
        alice = root.issue("Alice", extensions=lasting)
        clock = root.issue("Lasting Clock", extensions={**TIME_STAMPING, **lasting})
        self.profile.trust(root)
        now = self.server.add(time_stamper(clock))

        def made_ahead(clock_offset, *jobs):
            profile = self.new_profile()
            profile.trust(root)
            profile.set_clock(clock_offset)
            stampers = {accuracy: self.server.add(time_stamper(clock, clock_offset, accuracy))
                        for accuracy in (None, "secs:600")}
            return [result["message"] for result in self.run_jobs(
                [[{**step, "address": stampers[step.get("accuracy")]} for step in steps] for steps in jobs],
                profile)]

        def sign(type, **terms):
            return self.sign(alice, type, **terms)

        t, x_long = (self.make(sign(type, address=now)) for type in (T, X_LONG))
        t_3_days, x_long_3_days, cades_c_3_days, archive_3_days = made_ahead(
            "+3d", [sign(T)], [sign(X_LONG)], [self.verify(t, T), self.enhance(X_LONG)],
            [self.verify(x_long, X_LONG), self.enhance(A)])
        t_20_days, x_long_20_days = made_ahead("+20d", [sign(T)], [sign(X_LONG)])
        t_10_minutes, t_10_minutes_accurate = made_ahead("+10m", [sign(T)], [sign(T, accuracy="secs:600")])
        (t_20_minutes_accurate,) = made_ahead("+20m", [sign(T, accuracy="secs:600")])
        t_3_minutes = self.make(sign(T, address=self.server.add(time_stamper(clock, "+3m"))))

        def stamped_now(message):
            """Another program's stamp of now over the signature."""
            message = Message(message)
            query = openssl("ts", "-query", "-sha256", "-cert", input=message.signer.signature.body)
            token = der.parse(time_stamper(clock)(query))[1]
            message.signer.element.content.append(der.Element(0xA1, [attribute(SIGNATURE_STAMP, token)]))
            return message

        def by_openssl(clock_offset=None):
            return openssl("cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-signer", alice.certificate,
                           "-inkey", alice.key, "-cades", input=CONTENT, clock=clock_offset)

        signed_2_days_on, signed_in_2049 = by_openssl("+2d"), by_openssl("@2049-01-01 00:00:00")
        table = {
            "stamp 3 minutes ahead": (VALID, True, self.verify(t_3_minutes, T)),
            "stamp 10 minutes ahead": (BAD_STAMP, False, self.verify(t_10_minutes, T)),
            "10 minutes ahead, accurate to 10": (VALID, True, self.verify(t_10_minutes_accurate, T)),
            "20 minutes ahead, accurate to 10": (BAD_STAMP, False, self.verify(t_20_minutes_accurate, T)),
            "stamp 3 days ahead": (BAD_STAMP, False, self.verify(t_3_days, T)),
            "the same, when only BES is asked": (BAD_STAMP, False, self.verify(t_3_days, BES)),
            "stamp 20 days ahead": (BAD_STAMP, False, self.verify(t_20_days, T)),
            "X Long, stamp 3 days ahead": (BAD_STAMP, False, self.verify(x_long_3_days, X_LONG)),
            "X Long, stamp 20 days ahead": (BAD_STAMP, False, self.verify(x_long_20_days, X_LONG)),
            "X Long, CAdES-C stamp 3 days ahead": (BAD_STAMP, True, self.verify(cades_c_3_days, X_LONG)),
            "A, archive stamp 3 days ahead": (BAD_STAMP, True, self.verify(archive_3_days, A)),
            "X Long, stamp 3 days ahead, enhanced to A": (
                BAD_STAMP, False, self.verify(x_long_3_days, X_LONG, mayFail=True), self.enhance(A, address=now)),
            "signed now, stamped now": (VALID, True, self.verify(stamped_now(by_openssl()), T)),
            "signed 2 days after its stamp": (BAD_STAMP, True, self.verify(stamped_now(signed_2_days_on), T)),
            "signed in 2049, stamped now": (BAD_STAMP, True, self.verify(stamped_now(signed_in_2049), T)),
            "signed in 2049, without a stamp": (BAD_STAMP, False, self.verify(signed_in_2049, BES)),
        }
        results = self.run_jobs([steps for _, _, *steps in table.values()])
        self.assertEqual(
            {name: (result["code"], bool(result["signers"] and result["signers"][0]["stamped"]))
             for name, result in zip(table, results)},
            {name: (code, stamped) for name, (code, stamped, *_) in table.items()})
