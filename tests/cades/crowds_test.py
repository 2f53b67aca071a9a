"""Genuine signatures among what multiplies the work of judging them: repeated signers, thousands of
signers by one certificate, long OCSP responses beside many candidate paths, and responders'
certificates among decoys."""

from datetime import datetime, timedelta, timezone

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding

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


def distinct_signers(identity, message, count):
    """The message with `count` SignerInfos of `identity`, each signed anew at its own signing time."""
    key = serialization.load_pem_private_key(identity.key.read_bytes(), None)
    (signer,) = message.element[1][0][-1].content
    start = datetime.now(timezone.utc) - timedelta(minutes=1, seconds=count)  # all in the past
    made = []
    for number in range(count):
        copy = Signer(der.parse(signer.der))
        time = (start + timedelta(seconds=number)).strftime("%y%m%d%H%M%SZ")
        copy.set(SIGNING_TIME, der.Element(0x17, time.encode()))
        signed = der.Element(0x31, copy.signed.content).der
        copy.signature.content = key.sign(signed, padding.PKCS1v15(), hashes.SHA256())
        made.append(copy.element)
    message.element[1][0][-1].content = made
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

    def test_distinct_signers_by_one_certificate(self):
        """Each SignerInfo has a signing time and a signature of its own, and all of them need the
        judgement of one chain."""
        bob = self.issue("Bob", "rsa")
        message = distinct_signers(bob, Message(self.signed_by_openssl(bob, "-cades", "-md", "sha256")), 3000)
        (result,) = self.run_jobs([[self.verify(message, BES)]])
        self.assertEqual((result["code"], len(result["signers"])), (VALID, 3000))
        self.assertTrue(all(signer["valid"] for signer in result["signers"]))

    def test_signers_of_one_certificate_with_evidence_of_their_own(self):
        """The first signer carries the OCSP answer about its certificate and the second does not, so
        their chains differ in what they may be judged by."""
        message = with_values(self.bes, self.answer_about(self.alice))
        message.element[1][0][-1].content.append(Message(self.bes).signer.element)
        (result,) = self.run_jobs([[self.verify(message, BES)]])
        self.assertEqual((result["code"], [signer["valid"] for signer in result["signers"]]),
                         (REVOCATION_UNKNOWN, [True, False]))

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
