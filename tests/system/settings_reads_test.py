"""Pages consult the settings at every object that they make. The files are read again only when
they change, and a change still takes effect at once."""

import ctypes
import os
import struct
import subprocess
import time
import unittest

from support import wine
from support.profile import HKLM, Scenario

IN_OPEN, IN_CLOSE_NOWRITE = 0x20, 0x10
IN_EVENT = struct.Struct("iIII")  # wd, mask, cookie, len: no name, for a watch on a file
SWITCH = HKLM + r"\Software\Dedidav\CAdES"
HOUR = 3600

MAKE_OBJECTS = """
    for (var i = 0; i < input; ++i) {
      fails(E.ACCESSDENIED, function () { create('Zidariz.CadesTools').MacAddress(); });
    }"""


def count_opens(path, action):
    """How often `path` was opened while `action` ran, as inotify tells it. The closes are watched
    as well, since inotify merges an event into the one before it when the two are alike."""
    libc = ctypes.CDLL(None, use_errno=True)
    watch = libc.inotify_init1(os.O_NONBLOCK)
    assert watch >= 0 and libc.inotify_add_watch(watch, os.fsencode(path), IN_OPEN | IN_CLOSE_NOWRITE) >= 0
    try:
        action()
        opens = 0
        while True:
            try:
                events = os.read(watch, 1 << 16)
            except BlockingIOError:
                return opens
            for offset in range(0, len(events), IN_EVENT.size):
                opens += bool(IN_EVENT.unpack_from(events, offset)[1] & IN_OPEN)
    finally:
        os.close(watch)


@unittest.skipIf(wine.LOADER, "the Windows build has the system's registry")
class SettingsReads(Scenario):
    def setUp(self):
        super().setUp()
        self.profile.set_registry(SWITCH, {"EnableMacAddressAccess": 0})
        self.settings = self.profile.machine_home / "machine.reg"

    def settle(self):
        """Dates the file an hour back, as a file that nobody has touched for a while."""
        past = time.time() - HOUR
        os.utime(self.settings, (past, past))

    def test_the_file_is_not_read_again_for_each_object(self):
        self.settle()
        opens = {count: count_opens(self.settings, lambda: self.profile.run(MAKE_OBJECTS, count))
                 for count in (10, 1000)}
        self.assertEqual(opens[1000], opens[10], opens)

    def test_a_change_by_another_process_takes_effect_at_once(self):
        # The page asks again until it sees each change; each one leaves the file's size as it was.
        self.settle()
        ready = self.profile.folder / "ready"
        page = subprocess.Popen(self.profile.command("""
            var tools = create('Zidariz.CadesTools'), seen = [];
            function allowed() { return codeOf(function () { tools.MacAddress(); }) === 0; }
            function see(state) { seen.push(state); host.writeFile(input, ''); }
            see(allowed());
            waitFor('the switch on', allowed, function () {
              see(true);
              waitFor('the switch off', function () { return !allowed(); }, function () {
                see(false);
                output(seen);
              });
            });""", str(ready)), env=self.profile.environment, text=True, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        with page:
            text = self.settings.read_text()
            for before, after in [("dword:00000000", "dword:00000001"), ("dword:00000001", "dword:00000000")]:
                self.wait_for(ready, page)
                ready.unlink()
                with self.settings.open("r+") as out:  # in place: the same file, of the same size
                    out.write(text.replace(before, after))
                text = text.replace(before, after)
            output = page.communicate(timeout=60)[0]
        self.assertEqual(page.returncode, 0, output)
        self.assertIn('output: [false,true,false]', output)

    def wait_for(self, path, page):
        deadline = time.monotonic() + 60
        while not path.exists():
            self.assertIsNone(page.poll(), "the page ended early")
            self.assertLess(time.monotonic(), deadline, "the page did not get ready")
            time.sleep(0.01)
