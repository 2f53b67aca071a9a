"""What a page reads in the message of the errors it is likely to meet: each names its cause."""

from datetime import timedelta

from messages.fixture import Signing
from support.pki import Authority, openssl
from support.services import pointers

# The case, what the page does, and the message of what it throws.
CASES = {
    "no such certificate": (
        "openStore('My').Certificates.Find(0, '00').Item(1)",
        "The certificate, key, extension or other object that was asked for cannot be found. (0x80092004)"),
    "argument of the wrong type": (
        "create('zidariz.hasheddata').Hash({})",
        "The parameter is incorrect. (0x80070057)"),
    "text that is not Base64": (
        "var hashed = create('zidariz.hasheddata'); hashed.DataEncoding = 1; hashed.Hash('not Base64!')",
        "The parameter is incorrect. (0x80070057)"),
    "Base64 that is no certificate": (
        "create('capicom.certificate').Import('QUJD')",
        "The data is not of the kind expected: an ASN.1 tag does not match. (0x8009310B)"),
    "text that is no signed message": (
        "signedData('QQ==').VerifyCades('not Base64!', 1)",
        "The text is not a signed message, or its signer or the signer's certificate cannot be found. (0x8009100E)"),
    "unsupported algorithm": (
        "var hashed = create('zidariz.hasheddata'); hashed.Algorithm = 1; hashed.Hash('a')",
        "The algorithm is invalid or not supported by the provider. (0x80090008)"),
    "wrong password": (
        "create('capicom.store').ImportPFX(input.keys.alice, 'wrong', 0)",
        "The password is not correct. (0x80070056)"),
    "signer without a certificate": (
        "signedData('QQ==').SignCades(create('zidariz.nvsigner'), 1)",
        "The object is not ready for the operation: it lacks what the operation needs, such as a certificate, "
        "a recipient or an open store, or it is in the middle of, or past, another operation. (0x8007139F)"),
    "certificate without a private key": (
        "signedData('QQ==').SignCades(signerWith(certificateOf(input.keyless)), 1)",
        "The certificate has no private key. (0x8009200B)"),
    "wrong PIN": (
        "var signer = signerWith(myCertificate(input.pinned)); signer.KeyPin = 'wrong';"
        "signedData('QQ==').SignCades(signer, 1)",
        "The PIN is wrong. (0x8010006B)"),
    "PIN request cancelled": (
        "signedData('QQ==').SignCades(signerWith(myCertificate(input.pinned)), 1)",
        "The user gave no PIN. (0x8010006E)"),
    "untrusted chain": (
        "signedData('QQ==').SignCades(signerOf('stranger'), 1)",
        "The certificate chain ends in a root certificate that is not trusted. (0x800B0109)"),
    "verifying a signature of an untrusted chain": (
        "signedData().VerifyCades(input.strangersMessage, 1)",
        "The certificate chain ends in a root certificate that is not trusted. (0x800B0109)"),
    "expired certificate": (
        "signedData('QQ==').SignCades(signerOf('expired'), 1)",
        "A certificate has expired or is not valid yet. (0x800B0101)"),
    "revoked certificate": (
        "signedData('QQ==').SignCades(signerOf('revoked', {CheckCertificate: true}), 1)",
        "A certificate has been revoked. (0x800B010C)"),
    "revocation service unreachable": (
        "signedData('QQ==').SignCades(signerOf('unchecked', {CheckCertificate: true}), 1)",
        "The revocation status of a certificate could not be checked. (0x800B010E)"),
    "time-stamping service unreachable": (
        "signedData('QQ==').SignCades(signerOf('alice', {TSAAddress: input.nowhere}), 0x5)",
        "The server cannot be reached. (0x800704B1)"),
}

PAGE = """
function signerWith(certificate) {
  var signer = create('zidariz.nvsigner');
  signer.Certificate = certificate;
  return signer;
}
var texts = {};
input.cases.forEach(function (script) {
  try {
    eval(script);
    texts[script] = 'no error';
  } catch (error) {
    texts[script] = error.message;
  }
});
output(texts);
"""

# Nothing listens there.
NOWHERE = "http://127.0.0.1:9/"


class ErrorTexts(Signing):
    def test_each_names_its_cause(self):
        stranger = Authority("stranger")
        revoker = Authority("revoker", parent=self.root)
        revoked = revoker.issue("revoked")
        revoker.revoke(revoked)
        self.profile.add_crl(revoker.crl())
        # An issuer whose CRL the profile lacks, and whose responder does not answer.
        offline = Authority("offline", parent=self.root)
        unchecked = offline.issue("unchecked", extensions=pointers(ocsp=NOWHERE))
        self.profile.add_intermediate(revoker, offline)
        pinned = self.intermediate.issue("pinned")
        self.profile.install(pinned, pin="1234")
        keys = {**self.keys, "stranger": stranger.pfx("password"), "revoked": revoked.pfx("password"),
                "unchecked": unchecked.pfx("password"),
                "expired": self.intermediate.issue("expired", starts=timedelta(days=-2),
                                                   ends=timedelta(days=-1)).pfx("password")}
        strangers_message = openssl("cms", "-sign", "-binary", "-nodetach", "-cades", "-outform", "DER", "-signer",
                                    stranger.certificate, "-inkey", stranger.key, input=b"A")
        texts = self.run_page(PAGE, cases=[script for script, _ in CASES.values()], keys=keys, nowhere=NOWHERE,
                              keyless=self.intermediate.issue("keyless").der, pinned=pinned.thumbprint,
                              strangersMessage=strangers_message)
        self.assertEqual({case: texts[script] for case, (script, _) in CASES.items()},
                         {case: text for case, (_, text) in CASES.items()})

    def test_a_refused_site(self):
        self.profile.answer(False)
        self.assertEqual(self.profile.run(
            "try { create('capicom.store'); } catch (error) { output(error.message); }", approve=False),
            "The operation was canceled by the user. (0x000004C7)")
