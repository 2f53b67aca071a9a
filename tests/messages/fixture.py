"""A trusted root, an intermediate authority and its signers, for the scenarios of this folder."""

import json
from pathlib import Path

from support.pki import Authority, openssl
from support.profile import Scenario

FOLDER = Path(__file__).parent

# Every byte value, with line ends that a text mode would change.
CONTENT = b"A contract.\r\n\n" + bytes(range(256))


def signer_infos(message):
    """The list of signers in a message that support.der has parsed."""
    return message[1][0][-1].content


class Signing(Scenario):
    """SIGNERS gives the kind of key of each signer, by name."""

    SIGNERS = {"alice": "gost256", "bob": "gost256"}

    @classmethod
    def setUpClass(cls):
        cls.root = Authority("root")
        cls.intermediate = Authority("intermediate", parent=cls.root)
        cls.signers = {name: cls.intermediate.issue(name, kind) for name, kind in cls.SIGNERS.items()}
        cls.crls = [cls.root.crl(), cls.intermediate.crl()]
        cls.keys = {name: signer.pfx("password") for name, signer in cls.signers.items()}

    def setUp(self):
        super().setUp()
        self.content = self.write("content", CONTENT)
        self.profile.trust(self.root)
        self.profile.add_intermediate(self.intermediate)
        self.profile.add_crl(*self.crls)

    def write(self, name, data):
        path = self.profile.folder / name
        path.write_bytes(data)
        return path

    def run_page(self, page, **input):
        """`page` is a file of this folder or a text. Its input has `content` and `keys` too."""
        text = (FOLDER / page).read_text() if page.endswith(".js") else page
        prelude = f"eval({json.dumps((FOLDER / 'signing.js').read_text())}); "
        return self.profile.run(prelude + text, {"content": CONTENT, "keys": self.keys, **input})

    def openssl_sign(self, names, *options):
        """A detached plain CMS message with these signers, unless the options say otherwise."""
        signers = [word for name in names
                   for word in ("-signer", self.signers[name].certificate, "-inkey", self.signers[name].key)]
        return openssl("cms", "-sign", "-binary", "-in", self.content, "-outform", "DER", *signers, *options)

    def openssl_verify(self, message, detached):
        """Has openssl verify the CAdES message and its chains, and counts its signers."""
        signers = self.profile.folder / "signers.pem"
        content = openssl("cms", "-verify", "-cades", "-binary", "-inform", "DER", "-purpose", "any",
                          "-CAfile", self.root.certificate, "-signer", signers,
                          *(["-content", self.content] if detached else []), input=message)
        self.assertEqual(content, CONTENT)
        return signers.read_text().count("BEGIN CERTIFICATE")
