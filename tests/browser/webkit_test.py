"""The module in a small browser of our own on Qt WebKit, for what qutebrowser cannot show: a page
opened from a file cannot post what it sees to the test's site there."""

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

    def test_a_file_cannot_approve_itself_by_its_name(self):
        page = shutil.copy(HERE / "first_objects.html", self.profile.folder / "x\ntrue || x.html")
        self.assertRegex(self.browse(page, "run()")[0], r"\(0x000004C7\)$")
