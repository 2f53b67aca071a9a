"""Genuine signatures among what multiplies the work of judging them: repeated signers, long OCSP
responses beside many candidate paths, and responders' certificates among decoys."""

from cades import *
from support.pki import AUTHORITY
from support.services import OCSP_SIGNING, ocsp_responder, pointers

OCSP_VALUES = 0xA1
NO_SERVICES = pointers()


def basic_response(response):
    """The BasicOCSPResponse in an OCSPResponse."""
    return der.parse(response)[1][0][1].content


def with_values(encoded, *responses):
    """The message, its first signer carrying the BasicOCSPResponses as its revocationValues."""
    message = Message(encoded)
    values = der.Element(0x30, [der.Element(OCSP_VALUES, [der.Element(0x30, [der.parse(each) for each in responses])])])
    attribute = der.Element(0x30, [der.oid(REVOCATION_VALUES), der.Element(0x31, [values])])
    message.signer.element.content.append(der.Element(0xA1, [attribute]))
    return message


def copies(certificate, count):
    """So many certificates that differ from `certificate` in their serial numbers alone."""
    tree = der.parse(certificate)
    serial = tree[0].content[1]
    made = []
    for number in range(count):
        serial.content = (0x4000000000000000 + number).to_bytes(8, "big")
        made.append(tree.der)
    return made


def with_certificates(basic, before):
    """The BasicOCSPResponse with the certificates `before` its own."""
    tree = der.parse(basic)
    own = tree[3][0].content
    tree[3][0].content = [der.parse(each) for each in before] + own
    return tree.der


class Crowds(CadesScenario):
    def setUp(self):
        super().setUp()
        self.alice = self.issue("Alice", extensions=NO_SERVICES)  # only what the signature carries counts
        self.bes = self.signed_by_openssl(self.alice, "-cades")

    def answer_about(self, identity, signer=None, options=("-ndays", 1)):
        """The issuer's OCSP response about `identity`, made in advance by `signer`."""
        request = openssl("ocsp", "-issuer", self.issuer.certificate, "-cert", identity.certificate, "-no_nonce",
                          "-reqout", "-")
        return basic_response(ocsp_responder(self.issuer, signer, options)(request))

    def test_a_signer_repeated(self):
        """Each copy is the genuine signer, whose chain needs judging once."""
        message = Message(with_values(self.bes, self.answer_about(self.alice)).element.der)
        signers = message.element[1][0][-1]
        signers.content = signers.content * 10000
        (result,) = self.run_jobs([[self.verify(message, BES)]])
        self.assertEqual((result["code"], len(result["signers"])), (VALID, 10000))
        self.assertTrue(all(signer["valid"] for signer in result["signers"]))

    def test_long_responses_beside_many_paths(self):
        """The issuer's name and key have 32 certificates, and each is a candidate path; the
        responses answer about 12,000 other certificates, and maybe the signer."""
        request = self.issuer.request("Issuer")
        message = Message(self.bes)
        for _ in range(31):
            certified = self.root.certify(request, {**AUTHORITY, **self.server.revocation_pointers(self.root, ocsp=False)})
            message.certificates.content.append(der.parse(openssl("x509", "-outform", "DER", input=certified)))
        serials = [option for number in range(12000) for option in ("-serial", str(0x7000000 + number))]

        def response(*about):
            request = openssl("ocsp", "-issuer", self.issuer.certificate, *serials, *about, "-no_nonce",
                              "-reqout", "-")
            return basic_response(ocsp_responder(self.issuer)(request))

        others = response()
        self.assert_codes({
            "none about the signer": (REVOCATION_UNKNOWN, self.verify(with_values(message.element.der, *[others] * 3),
                                                                     BES)),
            "one about the signer": (VALID, self.verify(with_values(message.element.der, others, others,
                                                                    response("-cert", self.alice.certificate)), BES)),
        })

    def test_responders_among_decoys(self):
        """A delegated responder names itself by its key, and the response carries certificates with
        that key before the responder's own."""
        responder = self.issuer.issue("Responder", "rsa", extensions=OCSP_SIGNING)
        genuine = self.answer_about(self.alice, responder, options=("-ndays", 1, "-resp_key_id"))
        # Another authority certifies the responder's key under the responder's name.
        stranger = Authority("Stranger")
        public_key = self.profile.folder / "responder.pub"
        public_key.write_bytes(openssl("pkey", "-in", responder.key, "-pubout"))
        (self.profile.folder / "usage.cnf").write_text("[usage]\nextendedKeyUsage = OCSPSigning\n")
        elsewhere = openssl("x509", "-req", "-in", "-", "-CA", stranger.certificate, "-CAkey", stranger.key,
                            "-force_pubkey", public_key, "-extfile", self.profile.folder / "usage.cnf",
                            "-extensions", "usage", "-outform", "DER", input=stranger.request("Responder"))
        # And these claim the issuer as theirs, which only the check of a signature can deny.
        forged = copies(responder.der, 8)
        responses = {
            "30 certified elsewhere": (VALID, copies(elsewhere, 30)),
            "25,000 certified elsewhere": (VALID, copies(elsewhere, 25000)),
            "7 forged": (VALID, forged[:7]),
            "8 forged": (REVOCATION_UNKNOWN, forged),
        }
        self.assert_codes({name: (code, self.verify(with_values(self.bes, with_certificates(genuine, decoys)), BES))
                           for name, (code, decoys) in responses.items()})
