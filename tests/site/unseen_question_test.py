"""A question that no dialog could show is a No, as the user's own is, and the trace says why."""

import stat

from support.profile import HKLM, Scenario

MODULE = "libnpzavuzed.so"
PAGE = """
    try {
        create('Zidariz.CadesTools');
        output('created');
    } catch (error) {
        output(zavuzed.getLastError());
    }"""
REFUSED = "The operation was canceled by the user. (0x000004C7)"
# The first line of pinentry's protocol, then an answer to every command.
SAYS_OK = "echo OK; while read -r line; do "


class UnseenQuestion(Scenario):
    def setUp(self):
        super().setUp()
        self.log = self.profile.folder / "trace.log"
        self.profile.set_registry(HKLM + r"\SOFTWARE\Dedidav\Trace", {MODULE: "1", MODULE + ".logfile": self.log})

    def program(self, name, script):
        path = self.profile.folder / name
        path.write_text("#!/bin/sh\n" + script + "\n")
        path.chmod(stat.S_IRWXU)
        return path

    def ask(self, pinentry, **environment):
        self.profile.environment.update(ZAVUZED_PINENTRY=str(pinentry), **environment)
        for name in [name for name, value in environment.items() if value is None]:
            del self.profile.environment[name]
        self.assertEqual(self.profile.run(PAGE, url="https://a.test/", approve=False), REFUSED)
        text = self.log.read_bytes().decode() if self.log.exists() else ""
        self.log.unlink(missing_ok=True)
        return text

    def test_the_trace_names_the_program_and_why_it_could_not_ask(self):
        curses = self.program("curses", SAYS_OK + 'case $line in CONFIRM*) echo "ERR 83918950 Inappropriate ioctl";; '
                                        "*) echo OK;; esac; done 2>/dev/null; exit 0")
        cases = [
            ("nowhere-a-pinentry", {}, '"nowhere-a-pinentry": no such program'),
            (self.profile.folder / "missing", {}, f'"{self.profile.folder}/missing": no such program'),
            (self.program("exits", "exit 3"), {}, '/exits": End of file; it ended with the exit status 3'),
            (self.program("killed", SAYS_OK + "kill -9 $$; done"), {}, "; it was ended by the signal 9"),
            (curses, {"DISPLAY": ":0"}, f'"{curses}": Inappropriate ioctl for device.'),
            (curses, {"DISPLAY": None, "WAYLAND_DISPLAY": None},
             '/curses": Inappropriate ioctl for device; there is no display, neither DISPLAY nor WAYLAND_DISPLAY is '
             'set.'),
        ]
        for pinentry, environment, reason in cases:
            pinentry = str(pinentry)
            with self.subTest(pinentry, **{name: str(value) for name, value in environment.items()}):
                traced = self.ask(pinentry, **environment)
                self.assertRegex(traced, r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d : libnpzavuzed.so: Cannot ask the user "
                                         r'through "[^"]+": .+\.\r\n$')
                self.assertIn(reason, traced)

    def test_the_users_own_no_is_not_traced(self):
        self.profile.answer(False)
        self.assertEqual(self.ask(self.profile.environment["ZAVUZED_PINENTRY"]), "")
        self.assertEqual(len(self.profile.dialogs()), 1)
