"""The scenario's side of recorder.h."""

from .profile import Scenario

# Lets a page choose what an entry point answers from then on.
PRELUDE = """function answer(name, code) {
  host.writeFile(input.calls + '.' + name, Duktape.enc('base64', String(code | 0)));
}""".replace("\n", "")


class Recorded(Scenario):
    def setUp(self):
        super().setUp()
        self._log = self.profile.folder / "calls"
        self.profile.environment["ZAVUZED_TEST_CALLS"] = str(self._log)

    def calls_of(self, script, **input):
        """Runs the text of a page, and gives the calls that it caused, as "name|argument|argument"."""
        self._log.write_text("")
        self.profile.run(PRELUDE + script, {"calls": self._log, **input})
        return self._log.read_text().splitlines()
