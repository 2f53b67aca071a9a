"""The module in a real browser."""

import os
import shutil
import subprocess
import unittest
from pathlib import Path

from support import BUILD, Scenario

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
