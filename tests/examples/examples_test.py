"""The examples that the tour of `make run` leaves out, or shows for one kind of key only."""

import os
import subprocess
import time
from pathlib import Path

from support import BUILD, Authority, Scenario, openssl

EXAMPLES = Path(__file__).parents[2] / "examples"


class Examples(Scenario):
    def setUp(self):
        super().setUp()
        self.root = Authority()
        self.profile.answer(True)
        self.example("trust.js", self.file("root.der", self.root.der), self.file("crl.der", self.root.crl()))

    def file(self, name, content):
        path = self.profile.folder / name
        path.write_bytes(content)
        return path

    def example(self, name, *arguments, status=0):
        done = subprocess.run([BUILD / "bin/zavuzed-host", "--approve", "--url", "https://example.test/",
                               EXAMPLES / name, *arguments],
                              env=self.profile.environment, cwd=self.profile.folder, capture_output=True, text=True)
        self.assertEqual(done.returncode, status, done.stderr)
        return done.stdout + done.stderr

    def test_an_imported_key_signs_and_a_changed_file_does_not_verify(self):
        for kind in "gost512", "rsa":
            with self.subTest(kind):
                user = self.root.issue(kind, kind)
                pfx = self.file("user.pfx", user.pfx("пароль", "-certfile", self.root.certificate))
                self.assertEqual(self.example("import_pfx.js", pfx, "пароль"), f"Imported CN={kind}\n")
                self.assertRegex(self.example("list.js"), f"{user.thumbprint} [-0-9]{{10}} valid CN={kind}\n")

                letter = self.file("letter", bytes(range(256)))
                self.example("sign.js", user.thumbprint, letter, "letter.p7s")
                self.assertEqual(self.example("verify.js", letter, "letter.p7s"), f"Valid signature of CN={kind}\n")
                self.assertIn("(0x80091007)", self.example("verify.js", self.file("other", b"x"), "letter.p7s", status=1))

    def test_a_request_for_an_rsa_key(self):
        self.example("request.js", "CN=RSA", "request.der", "24")
        request = openssl("req", "-inform", "DER", "-in", self.profile.folder / "request.der", "-verify")
        issued = openssl("x509", "-outform", "DER", input=self.root.certify(request))
        self.example("install.js", self.file("issued.der", issued))
        self.assertIn(" valid CN=RSA\n", self.example("list.js"))

    def test_a_file_encrypted_for_two_opens_for_either(self):
        people = [self.root.issue(kind, kind) for kind in ("gost256", "rsa")]
        for person in people:
            self.example("import_pfx.js", self.file("person.pfx", person.pfx("p")), "p")
        letter = self.file("letter", os.urandom(3 << 20))
        self.assertEqual(self.example("encrypt.js", letter, "letter.p7m", *[p.thumbprint for p in people]),
                         "For CN=gost256\nFor CN=rsa\n")
        self.assertEqual(self.example("decrypt.js", "letter.p7m", "opened"), "Decrypted\n")
        self.assertEqual((self.profile.folder / "opened").read_bytes(), letter.read_bytes())
        self.assertIn("(0x8009200C)", self.example("decrypt.js", self.file("other.p7m", openssl(
            "cms", "-encrypt", "-binary", "-outform", "DER", "-kuznyechik-ctr-acpkm", self.root.certificate,
            input=b"x")), "x", status=1))

    def test_the_example_of_the_readme_in_the_profile_that_the_tour_keeps(self):
        readme = (EXAMPLES.parent / "README.md").read_text()
        script = readme.split("## Signing, as a page does it")[1].split("```js\n")[1].split("```")[0]
        page = self.file("sign.js", script.encode())
        kept = self.profile.folder / "kept"
        # Twice, the second time a second later: each authority of the same name has a CRL of its own,
        # and the newer must not stand for the other's.
        for pause in 1.1, 0:
            subprocess.run([EXAMPLES / "tour.sh", BUILD / "bin/zavuzed-host", kept], check=True, capture_output=True)
            time.sleep(pause)
        self.profile.environment["ZAVUZED_HOME"] = str(kept)
        self.assertEqual(self.example(page), "CN=Иван Петров, C=RU\n")
