"""Which certificate a signer of a message is shown with. No signature here needs to be valid."""

import hashlib

from messages.fixture import Signing, signer_infos
from support import der
from support.der import Element

V1, OTHER, V2 = (f"1.2.840.113549.1.9.16.2.{arc}" for arc in (12, 19, 47))
NO_SIGNER, NO_SIGNER_CERT = 0x8009100E, 0x80096002

PAGE = """
    openStore('AddressBook', 1).Add(certificateOf(input.friend));
    var found = {};
    for (var label in input.messages) {
      var data = signedData(input.content);
      codeOf(function () { data.VerifyCades(input.messages[label], PLAIN_CMS, true); });
      var code = codeOf(function () { found[label] = nameOf(data.Signers(1).Certificate); });
      if (code) found[label] = code;
    }
    output(found);
"""


def sequence(*elements):
    return Element(0x30, list(elements))


def attribute(oid, value):
    return sequence(der.oid(oid), Element(0x31, [value]))


class SignerCertificate(Signing):
    SIGNERS = {"alice": "gost256", "bob": "gost256", "friend": "gost256", "stranger": "gost256"}

    def naming(self, oid, name, issuer_serial_of=None):
        """A signing-certificate attribute. Each of the three has a default hash that needs no name."""
        fields = [Element(0x04, hashlib.new("sha256" if oid == V2 else "sha1", self.signers[name].der).digest())]
        if issuer_serial_of:
            _, serial, _, issuer, *_ = der.parse(self.signers[issuer_serial_of].der)[0].content
            fields.append(sequence(sequence(Element(0xA4, [issuer])), serial))
        return attribute(oid, sequence(sequence(sequence(*fields))))

    def message(self, name, *attributes, options=()):
        """Its signer identifier names `name`, and it carries the certificates of Alice and Bob."""
        carried = self.write("carried.pem", b"".join(self.signers[one].certificate.read_bytes()
                                                     for one in ("alice", "bob")))
        message = der.parse(self.openssl_sign([name], "-nocerts", "-certfile", carried, *options))
        if attributes:
            signer_infos(message)[0].child(0xA0).content += attributes
        return message.der

    def test_search(self):
        naming, message = self.naming, self.message
        cases = {
            "identifier alone": (message("bob"), "bob"),
            "key identifier, no attributes": (message("bob", options=["-keyid", "-noattr"]), "bob"),
            "first version": (message("alice", naming(V1, "bob", "bob")), "bob"),
            "other": (message("alice", naming(OTHER, "bob")), "bob"),
            "second version before other": (message("alice", naming(OTHER, "alice"), naming(V2, "bob")), "bob"),
            "both versions": (message("alice", naming(V1, "alice"), naming(V2, "bob", "bob")), "bob"),
            "unreadable second version": (
                message("alice", attribute(V2, sequence()), naming(V1, "bob", "bob")), "bob"),
            "repeated, and the identifier's has another hash": (
                message("alice", naming(V1, "bob"), naming(V1, "bob")), NO_SIGNER),
            "hash and serial disagree": (message("alice", naming(V2, "bob", "alice")), NO_SIGNER_CERT),
            "address book, by attribute": (message("friend", naming(V2, "friend")), "friend"),
            "address book, by identifier": (message("friend"), "friend"),
            "nowhere, by attribute": (message("stranger", naming(V2, "stranger")), NO_SIGNER_CERT),
            "nowhere, by identifier": (message("stranger"), NO_SIGNER),
        }
        found = self.run_page(PAGE, friend=self.signers["friend"].der,
                              messages={label: case[0] for label, case in cases.items()})
        self.assertEqual(found, {label: case[1] for label, case in cases.items()})
