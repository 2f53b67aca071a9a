"""Signatures with a time stamp: their properties, and the stamp over the signature value."""

from signed_xml.fixture import *
from support.pki import Authority
from support.services import TIME_STAMPING, Server, time_stamper

ORDER = '<order><part Id="p1">Pay Alice 10</part></order>'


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

    def stamped(self, *jobs, stamper=None):
        return self.sign([{"content": ORDER, **job, "signer": {"TSAAddress": stamper or self.stamper}}
                          for job in jobs])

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
        # Such signers have a certificate and a status, and no times.
        self.assertEqual(self.run_page("""
            var xml = create('zidariz.signedxml');
            xml.Verify(input.document);
            var signer = xml.Signers.Item(1);
            output([signer.Certificate.SubjectName, codeOf(function () { signer.SigningTime; }),
                    codeOf(function () { signer.SignatureTimeStampTime; })]);""", document=signed[0]),
                         ["CN=rsa", 0x8007139F, 0x8007139F])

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
