"""OpenSSL and Bouncy Castle accept the messages that we make, and we accept theirs."""

import subprocess
from base64 import b64decode

from messages.fixture import FOLDER, Signing
from support import der
from support.pki import openssl

# The hashed-data object's number for the hash that the other programs use with each kind of key.
HASHES = {"gost256": 101, "gost512": 102, "rsa": 4}
SHA_1 = "1.3.14.3.2.26"
JARS = ":".join(f"/usr/share/java/{name}.jar" for name in ("bcprov", "bcpkix", "bcutil"))


def signers_of(label):
    """A label starts with the name of the one signer, or with "all"."""
    name = label.split("-")[0]
    return list(HASHES) if name == "all" else [name] * (2 if "twice" in label else 1)


class OtherPrograms(Signing):
    SIGNERS = {**{kind: kind for kind in HASHES}, "witness": "gost512"}

    def bouncy_castle(self, ours):
        """Gives the number of signers that it found valid in each of our messages, and its own messages."""
        for label, message in ours.items():
            self.write(f"{label}.ours", message)
        for name in HASHES:
            self.write(f"{name}.crt", self.signers[name].der)
            self.write(f"{name}.key", openssl("pkcs8", "-topk8", "-nocrypt", "-in", self.signers[name].key,
                                              "-outform", "DER"))
        done = subprocess.run(["java", "-XX:TieredStopAtLevel=1", "-cp", JARS, FOLDER / "BouncyCastleJudge.java",
                               self.profile.folder, *HASHES], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        counts = {name.removesuffix(".ours"): int(count) for name, count in map(str.split, done.stdout.splitlines())}
        return counts, {f"{file.stem}-java": file.read_bytes() for file in self.profile.folder.glob("*.theirs")}

    def test_both_ways(self):
        ours = {label: b64decode(text) for label, text in self.run_page("make_messages.js", hashes=HASHES).items()}
        expected = {label: len(signers_of(label)) for label in ours}
        self.assertEqual(len(ours), 13)
        self.assertEqual({label: self.openssl_verify(ours[label], "detached" in label) for label in ours}, expected)
        # A program without GOST can verify a message that has only RSA signers.
        self.assertEqual([algorithm[0].der for algorithm in der.parse(ours["rsa-twice-detached"])[1][0][1].content],
                         [der.oid(SHA_1).der])
        counts, theirs = self.bouncy_castle(ours)
        self.assertEqual(counts, expected)

        for name in [*HASHES, "all"]:
            theirs[f"{name}-detached-openssl"] = self.openssl_sign(signers_of(name), "-cades")
            theirs[f"{name}-attached-openssl"] = self.openssl_sign(signers_of(name), "-cades", "-nodetach")
        self.assertEqual(len(theirs), 16)
        witnessed = self.run_page("accept_messages.js", hashes=HASHES, messages=[
            {"label": label, "encoded": message, "detached": "detached" in label, "signers": signers_of(label)}
            for label, message in theirs.items()])
        for label, text in zip(theirs, witnessed, strict=True):
            with self.subTest(label):
                self.assertEqual(self.openssl_verify(b64decode(text), "detached" in label), len(signers_of(label)) + 1)
