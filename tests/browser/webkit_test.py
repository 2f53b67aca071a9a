"""The module in a real browser."""

import base64
import os
import shutil
import subprocess
import unittest
from pathlib import Path

from support import BUILD, Authority, Scenario, openssl

HERE = Path(__file__).parent


@unittest.skipIf(os.environ.get("ZAVUZED_SANITIZERS"), "the browser is not built with sanitizers")
class WebKit(Scenario):
    def browse(self, page, script):
        environment = dict(self.profile.environment, QTWEBKIT_PLUGIN_PATH=BUILD / "lib",
                           HOME=self.profile.folder, XDG_RUNTIME_DIR=self.profile.folder)
        done = subprocess.run(["xvfb-run", "--auto-servernum", BUILD / "tests/browser/webkit-page", page, script],
                              env=environment, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout.splitlines()

    def test_a_page_is_approved_by_the_user_gets_objects_and_catches_errors(self):
        self.profile.answer(False, True)
        refused, created, denied, thrown = self.browse(HERE / "first_objects.html", "run()")
        self.assertRegex(refused, r"^caught: .+ \(0x000004C7\)$")
        self.assertEqual(created, "-")
        self.assertRegex(denied, r"^caught: .+ \(0x80070005\)$")
        self.assertRegex(thrown, r"^thrown: .+ \(0x80040154\)$")
        self.assertEqual(len(self.profile.dialogs()), 2)

    def test_a_file_cannot_approve_itself_by_its_name(self):
        page = shutil.copy(HERE / "first_objects.html", self.profile.folder / "x\ntrue || x.html")
        self.assertRegex(self.browse(page, "run()")[0], r"\(0x000004C7\)$")

    def test_the_example_page_signs_and_verifies(self):
        root = Authority()
        self.profile.trust(root)
        self.profile.add_crl(root.crl())
        for name in "Иван", "Мария":
            self.profile.install(root.issue(name))
        self.profile.answer(True)
        signed, valid, changed, signature = self.browse(HERE.parents[1] / "examples/sign.html", """
            function press(button) { element(button).click(); console.log(element('outcome').textContent); }
            element('certificate').selectedIndex = 1;
            element('text').value = 'Согласна';
            press('sign');
            press('verify');
            element('text').value = 'Не согласна';
            press('verify');
            console.log(element('signature').value.replace(/\\s/g, ''));
            console.log('done');
        """)
        self.assertEqual((signed, valid), ("Signed.", "Valid signature of CN=Мария"))
        self.assertRegex(changed, r" \(0x80091007\)$")
        content = self.profile.folder / "content"
        content.write_bytes("Согласна".encode("utf-16-le"))
        openssl("cms", "-verify", "-cades", "-binary", "-inform", "DER", "-content", content,
                "-CAfile", root.certificate, input=base64.b64decode(signature))
