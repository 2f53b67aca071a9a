"""Signatures with a time stamp: their properties, and the stamp over the signature value."""

from datetime import datetime, timedelta, timezone

from signed_xml.fixture import *
from support.pki import Authority
from support.services import TIME_STAMPING, Server, time_stamper

ORDER = '<order><part Id="p1">Pay Alice 10</part></order>'
TEMPLATE = f"""<order><ds:Signature xmlns:ds="{DSIG}"><ds:SignedInfo>
<ds:CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/>
<ds:SignatureMethod Algorithm="http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"/>
<ds:Reference URI=""><ds:Transforms><ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>
</ds:Transforms><ds:DigestMethod Algorithm="{SHA256}"/><ds:DigestValue/></ds:Reference>
</ds:SignedInfo><ds:SignatureValue/><ds:KeyInfo><ds:X509Data/></ds:KeyInfo></ds:Signature></order>"""


def iso_time(text):
    return datetime.fromisoformat(text.replace("Z", "+00:00"))


def from_now(offset, form="%Y-%m-%dT%H:%M:%SZ"):
    """The time so far from now, as UTC's clock shows it, in the form of strftime."""
    return (datetime.now(timezone.utc) + offset).strftime(form)


class Stamps(XmlSigning):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.clock = cls.root.issue("Clock", extensions=TIME_STAMPING)
        cls.rogue = Authority("Rogue Clock", extensions={"basicConstraints": None, **TIME_STAMPING})

    def setUp(self):
        super().setUp()
        server = self.enterContext(Server())
        self.stamper, self.rogue_stamper = server.add(time_stamper(self.clock)), server.add(time_stamper(self.rogue))

    def stamped(self, *jobs, stamper=None, profile=None):
        return self.sign([{"content": ORDER, **job, "signer": {"TSAAddress": stamper or self.stamper}}
                          for job in jobs], profile)

    def test_others_judge_the_signature_and_its_stamp(self):
        signed = self.stamped({"name": "rsa"}, {"name": "rsa", "xml": {"SignatureType": 1}})
        for document in signed:
            self.assertEqual(self.xmlsec_verifies(document, *SIGNED_PROPERTIES), True)
            token = self.write("token", b64decode(content_of(document, "xades:EncapsulatedTimeStamp")))
            data = self.write("data", self.xmllint_c14n(prefixed(element(document, "ds:SignatureValue")), "--c14n"))
            openssl("ts", "-verify", "-in", token, "-token_in", "-data", data, "-CAfile", self.root.certificate,
                    "-untrusted", self.clock.certificate)
            self.assertIn('Type="http://uri.etsi.org/01903#SignedProperties"', document)
        self.assertEqual(self.verify(signed), [(VALID, ["rsa:true"])] * 2)
        # Such signers have the signed SigningTime, and the stamp's time.
        (name, signing_time, stamp_time), plain = self.times_of(signed[0], self.xmlsec_sign("rsa", TEMPLATE))
        self.assertEqual((name, signing_time), ("CN=rsa", content_of(signed[0], "xades:SigningTime")[:-1] + ".000Z"))
        self.assertLess(abs(iso_time(stamp_time) - iso_time(signing_time)), timedelta(minutes=1))
        self.assertEqual(plain, ["CN=rsa", NOT_FOUND, NOT_FOUND])

    def times_of(self, *documents):
        """For each document, the name of its first signer, and its SigningTime and SignatureTimeStampTime as ISO
        texts or the codes of their failures."""
        return self.run_page("""
            output(input.documents.map(function (document) {
              var xml = create('zidariz.signedxml');
              codeOf(function () { xml.Verify(document); });
              var signer = xml.Signers.Item(1), times = [signer.Certificate.SubjectName];
              [function () { return signer.SigningTime; }, function () { return signer.SignatureTimeStampTime; }]
                  .forEach(function (read) {
                    var time;
                    var code = codeOf(function () { time = read(); });
                    times.push(code || time.toISOString());
                  });
              return times;
            }));""", documents=documents)

    def test_bad_stamps(self):
        good, other = self.stamped({"name": "gost256"}, {"name": "gost256"})
        rogue = self.stamped({"name": "gost256"}, stamper=self.rogue_stamper)[0]
        borrowed = good.replace(content_of(good, "xades:EncapsulatedTimeStamp"),
                                content_of(other, "xades:EncapsulatedTimeStamp"))
        self.assertEqual(self.verify([good, borrowed, rogue]), [
            (VALID, ["gost256:true"]), (TIME_STAMP, ["gost256:false"]), (UNTRUSTED_ROOT, ["gost256:false"])])

    def test_properties_that_others_signed(self):
        signed = self.xmlsec_signed_properties
        documents = [signed(), signed(names="gost256"), signed(reference=""), signed(target="#S2")]
        self.assertEqual(self.verify(documents), [
            (VALID, ["rsa:true"]), (NO_SIGNER_CERT, ["rsa:false"]), (ATTRIBUTES_MISSING, ["rsa:false"]),
            (ATTRIBUTES_MISSING, ["rsa:false"])])

    def with_stamp(self, document):
        """Another program's stamp of now over the SignatureValue, with the canonical form that is the default."""
        data = self.xmllint_c14n(prefixed(element(document, "ds:SignatureValue")), "--c14n")
        reply = self.write("reply", time_stamper(self.clock)(openssl("ts", "-query", "-sha256", "-cert", input=data)))
        token = b64encode(openssl("ts", "-reply", "-in", reply, "-token_out")).decode()
        properties = ("<xades:UnsignedProperties><xades:UnsignedSignatureProperties><xades:SignatureTimeStamp>"
                      f"<xades:EncapsulatedTimeStamp>{token}</xades:EncapsulatedTimeStamp></xades:SignatureTimeStamp>"
                      "</xades:UnsignedSignatureProperties></xades:UnsignedProperties>")
        return document.replace("</xades:QualifyingProperties>", properties + "</xades:QualifyingProperties>")

    def test_times_that_have_not_come(self):
        """No stamp vouches for a time later than the verifier's clock, nor a signature for having been made after
        its stamp; a few minutes of clock skew are allowed. Stamps from ahead are made by a signer whose clock is
        as far ahead as its authority's."""
        ahead = self.new_profile()
        ahead.set_clock("+3d")
        stamper_ahead = self.enterContext(Server()).add(time_stamper(self.clock, "+3d"))
        (stamp_ahead,) = self.stamped({"name": "gost256"}, stamper=stamper_ahead, profile=ahead)

        def signed_at(signing_time, stamped=False):
            document = self.xmlsec_signed_properties(signing_time=signing_time)
            return self.with_stamp(document) if stamped else document

        table = {
            "stamp 3 days ahead": (TIME_STAMP, stamp_ahead),
            "signed in 2026, stamped now": (VALID, signed_at("2026-01-01T00:00:00Z", stamped=True)),
            "signed 2 days after the stamp": (TIME_STAMP, signed_at(from_now(timedelta(days=2)), stamped=True)),
            "signed in 2099": (TIME_STAMP, signed_at("2099-01-01T00:00:00Z")),
            "signed 2 minutes on": (VALID, signed_at(from_now(timedelta(minutes=2)))),
            "signed 10 minutes on": (TIME_STAMP, signed_at(from_now(timedelta(minutes=10)))),
            "10 minutes on, in UTC+1 with a fraction": (TIME_STAMP, signed_at(
                from_now(timedelta(minutes=70), "%Y-%m-%dT%H:%M:%S.25+01:00"))),
            "an hour ago, in UTC+1 between spaces": (VALID, signed_at(
                from_now(timedelta(0), " %Y-%m-%dT%H:%M:%S+01:00 "))),
            "a signing time that is no time": (BAD_DATA, signed_at("soon")),
        }
        def verdict(code, document):
            return code, [f"{'gost256' if document is stamp_ahead else 'rsa'}:{'true' if code == VALID else 'false'}"]

        self.assertEqual(dict(zip(table, self.verify([document for _, document in table.values()]))),
                         {name: verdict(*row) for name, row in table.items()})
        # A signing time that its signature does not vouch for is still what the signer claims.
        self.assertEqual(self.times_of(table["signed in 2099"][1])[0][1], "2099-01-01T00:00:00.000Z")
        self.assertEqual(self.stamped({"name": "gost256"}, stamper=stamper_ahead), [TIME_STAMP])
