"""A page's text is Base64 and one whole object, or it is refused: nothing is passed over or cut off."""

import base64

from messages.fixture import Signing
from support.pki import openssl

INVALID_DATA = "0x8007000D"
NO_SIGNED_MESSAGE = "0x8009100E"
ASN1_CORRUPT = "0x80093103"
ASN1_BADTAG = "0x8009310B"

# Each case reads one text with one member, and gives a result that the scenario knows, or the code
# of its error.
PAGE = """
var readers = {
  message: function (text) {
    var data = signedData();
    data.VerifyCades(text, BES);
    return signersOf(data).join() + (data.Content === input.content ? '' : ' and another content');
  },
  certificate: function (text) {
    var certificate = create('capicom.certificate');
    certificate.Import(text);
    return certificate.Thumbprint;
  },
  crl: function (text) {
    var crl = create('zidariz.crl');
    crl.Import(text);
    return crl.Thumbprint;
  },
  bundle: function (text) {
    var store = create('capicom.store');
    store.Open(0, 'Memory', 1);
    store.Import(text);
    return store.Certificates.Item(1).Thumbprint;
  },
  pfx: function (text) {
    var store = create('capicom.store');
    store.ImportPFX(text, 'password', 0);
    return store.Certificates.Item(1).Thumbprint;
  }
};
var results = {};
for (var name in input.cases) {
  var kind = input.cases[name][0], text = input.cases[name][1];
  try {
    results[name] = readers[kind](text);
  } catch (error) {
    results[name] = /\\((0x[0-9A-F]{8})\\)$/.exec(error.message)[1];
  }
}
output(results);
"""


def b64(data):
    return base64.b64encode(data).decode()


def pem(label, data):
    lines = [b64(data)[at:at + 64] for at in range(0, len(b64(data)), 64)]
    return f"-----BEGIN {label}-----\r\n" + "\r\n".join(lines) + f"\r\n-----END {label}-----\r\n"


class StrictInput(Signing):
    def test_only_whole_objects_in_base64_are_taken(self):
        alice = self.signers["alice"]
        message = openssl("cms", "-sign", "-binary", "-nodetach", "-cades", "-outform", "DER", "-in", self.content,
                          "-signer", alice.certificate, "-inkey", alice.key)
        crl = self.crls[1]
        pfx = self.keys["alice"]
        bundle = openssl("crl2pkcs7", "-nocrl", "-certfile", alice.certificate, "-outform", "DER")
        signed = "alice:true"
        crl_thumbprint = openssl("crl", "-inform", "DER", "-noout", "-fingerprint", "-sha1", input=crl)
        crl_thumbprint = crl_thumbprint.decode().split("=")[1].strip().replace(":", "")
        text = b64(message)
        cases = {
            # What is taken: white space anywhere, and PEM armour, in UTF-8 or UTF-16.
            "message": ("message", text, signed),
            "message in lines, with blanks and tabs": (
                "message", " \r\n" + "\r\n".join(text[at:at + 64] for at in range(0, len(text), 64)) + "\t \n",
                signed),
            "message in PEM": ("message", pem("CMS", message), signed),
            "message without its padding": ("message", text.rstrip("="), signed),
            "certificate": ("certificate", b64(alice.der), alice.thumbprint),
            "certificate in PEM": ("certificate", pem("CERTIFICATE", alice.der), alice.thumbprint),
            "CRL": ("crl", b64(crl), crl_thumbprint),
            "PFX": ("pfx", b64(pfx), alice.thumbprint),
            "PKCS #7 bundle": ("bundle", b64(bundle), alice.thumbprint),
            # Characters outside Base64.
            "message with a * inside": ("message", text[:40] + "*" + text[40:], INVALID_DATA),
            "message with a lone last digit": ("message", text + "Q", INVALID_DATA),
            "certificate with a * inside": ("certificate", b64(alice.der)[:40] + "*" + b64(alice.der)[40:],
                                            INVALID_DATA),
            "certificate in PEM, then another": (
                "certificate", pem("CERTIFICATE", alice.der) + pem("CERTIFICATE", self.root.der), INVALID_DATA),
            "certificate in PEM, then words": ("certificate", pem("CERTIFICATE", alice.der) + "issuer: root\n",
                                               INVALID_DATA),
            # Bytes after the outer element.
            "message + QUFB": ("message", text + "QUFB", NO_SIGNED_MESSAGE),
            "message + message": ("message", text + text, NO_SIGNED_MESSAGE),
            "certificate + 3 bytes": ("certificate", b64(alice.der + b"AAA"), ASN1_CORRUPT),
            "certificate + certificate": ("certificate", b64(alice.der + self.root.der), ASN1_CORRUPT),
            "CRL + 3 bytes": ("crl", b64(crl + b"AAA"), ASN1_CORRUPT),
            "PFX + 3 bytes": ("pfx", b64(pfx + b"AAA"), ASN1_BADTAG),
            # Neither a bundle nor a serialized store, as a damaged bundle is.
            "PKCS #7 bundle + 3 bytes": ("bundle", b64(bundle + b"AAA"), INVALID_DATA),
        }
        found = self.run_page(PAGE, cases={name: case[:2] for name, case in cases.items()})
        self.assertEqual(found, {name: case[2] for name, case in cases.items()})
