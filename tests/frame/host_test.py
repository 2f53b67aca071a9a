"""The host's own promises."""

import subprocess

from support import BUILD, Scenario


class Host(Scenario):
    def host(self, script, *arguments, options=()):
        page = self.profile.folder / "my page.js"
        page.write_text(script)
        done = subprocess.run([BUILD / "bin/zavuzed-host", *options, page, *arguments], cwd=self.profile.folder,
                              env=self.profile.environment, capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    def test_gives_the_page_its_arguments_files_and_a_fixed_address(self):
        (self.profile.folder / "вход").write_bytes(bytes(range(256)))
        outcome = self.host("""
            host.writeFile(host.args[1], host.readFile(host.args[0]));
            location.href = document.URL = 'https://a.test/';
            location = document = window = null;
            console.log(window.location.href === document.URL, document.URL, host.args[2], host.args[2].length);
        """, "вход", "выход", "😀")
        self.assertEqual(outcome, (0, f"true file://{self.profile.folder}/my%20page.js 😀 2\n", ""))
        self.assertEqual((self.profile.folder / "выход").read_bytes(), bytes(range(256)))

    def test_runs_timers_in_order(self):
        outcome = self.host("""
            function say(text, delay) { return setTimeout(function () { console.log(text); }, delay); }
            say('late', 50); say('first', 0); say('second', 0); clearTimeout(say('never', 1e6));
        """)
        self.assertEqual(outcome, (0, "first\nsecond\nlate\n", ""))

    def test_an_uncaught_exception_ends_it(self):
        for script, text in [("zavuzed.CreateObject(1)", "(0x80070057)"),
                             ("setTimeout(function () { throw 'из таймера'; }, 0)", "из таймера"),
                             ("host.readFile('missing')", "Cannot read missing"),
                             ("host.writeFile('/dev/full', 'QQ==')", "Cannot write /dev/full"),
                             ("(", "SyntaxError")]:
            with self.subTest(script):
                status, _, errors = self.host(script)
                self.assertEqual(status, 1)
                self.assertIn(text, errors)

    def test_passes_on_the_type_and_the_user_agent(self):
        script = "try { zavuzed.CreateObject('zidariz.cadestools') } catch (e) { console.log(e.message.slice(-12)) }"
        for options, printed in [(["--mime", "application/x-zidariz", "--user-agent", "Firefox"], "(0x80040154)\n"),
                                 (["--mime", "application/X-ZIDARIZ"], "")]:
            self.assertEqual(self.host(script, options=["--approve", *options]), (0, printed, ""))
