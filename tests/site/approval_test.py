"""Which pages get objects."""

from support import HKCU, HKLM, Scenario, wine

USER_KEY = HKCU + r"\Software\Dedidav\Zavuzed"
POLICY = r"\Software\Policies\Dedidav\Zavuzed"



def try_twice(prog_id):
    return """
        function attempt() {
          try { create('%s'); return 'created'; } catch (error) { return error.message; }
        }
        output([attempt(), attempt()]);""" % prog_id


TRY_TWICE = try_twice("zidariz.cadestools")

APPROVED, PROMPTED, REFUSED, MALFORMED = "approved", "prompted", "refused", "malformed"


def user_list(*sites):
    return {USER_KEY: {"TrustedSites": list(sites)}}


def policy(root, *sites, **switches):
    return {root + POLICY: switches, root + POLICY + r"\TrustedSites": {str(i): site for i, site in enumerate(sites)}}


class Approval(Scenario):
    def verdict(self, profile, url, approve=False):
        first, _ = profile.run(TRY_TWICE, url=url, approve=approve)
        asked = profile.dialogs()
        if asked or first.endswith(" (0x000004C7)"):
            self.assertTrue(first.endswith(" (0x000004C7)"), first)
            self.assertTrue(asked or wine.LOADER, "refused without asking")  # Windows asks no script
            return PROMPTED
        if first.endswith(" (0x80072EE5)"):
            return MALFORMED
        return {"created": APPROVED, "Untrusted sites disabled in group policy": REFUSED}[first]

    def check(self, registry, verdicts, approve=False):
        profile = self.new_profile()
        for key, values in registry.items():
            profile.set_registry(key, values)
        self.assertEqual({url: self.verdict(profile, url, approve) for url in verdicts}, verdicts, registry)

    def test_the_users_list(self):
        self.check(user_list("https://a.test", "http://*.b.test", "https://path.test/", "https://x*.c.test"), {
            "https://a.test/page?query#fragment": APPROVED,
            "HTTPS://A.Test:8443/": APPROVED,
            "https://user:password@a.test/": APPROVED,
            "http://a.test/": PROMPTED,
            "https://sub.a.test/": PROMPTED,
            "http://b.test/": APPROVED,
            "http://deep.sub.b.test/": APPROVED,
            "http://notb.test/": PROMPTED,
            "http://b.test.evil.test/": PROMPTED,
            "https://path.test/": PROMPTED,
            "https://xy.c.test/": PROMPTED,
        })

    def test_hostile_addresses(self):
        self.check(user_list("https://a.test"), {
            "https://a.test%2F@evil.test/": PROMPTED,
            "https://a.test@evil.test/": PROMPTED,
            "https://a.test%23@x@evil.test/": PROMPTED,
            "https://evil.test/@a.test": PROMPTED,
            "https://evil.test?@a.test": PROMPTED,
            "https://evil.test\\@a.test": PROMPTED,
            "https://a.test%2F.evil.test/": MALFORMED,
            "https://evil.test%40a.test/": MALFORMED,
        })

    # The canonical form of an address escapes a line feed, but not a separator beyond ASCII.
    def test_the_host_is_not_asked_about_a_site_that_could_be_script(self):
        self.check({}, {
            "file:///page.html": APPROVED,
            "file:///page.html%0Atrue": APPROVED,
            "file:///page.html\ntrue": APPROVED,
            "file:///page.html\u2028true": PROMPTED,
        }, approve=True)

    # Earlier versions told the host to keep a Yes to the one site that all data: pages share.
    def test_the_host_cannot_approve_a_page_without_a_host(self):
        self.check({}, {
            "data:text/html,<p>page</p>": PROMPTED,
            "about:blank": PROMPTED,
            "javascript:void(0)": PROMPTED,
            "blob:https://a.test/0d6e2a1c-1b7e-4c2a-9a59-2f1e3c4d5e6f": PROMPTED,
            "https://a.test/": APPROVED,
        }, approve=True)

    def test_the_policy_list(self):
        machine, user = "https://machine.test", "https://user.test"
        user_policy = policy(HKCU, user, TrustedSitesSet=1)
        for registry, verdicts in [
            (policy(HKLM, machine, TrustedSitesSet=1) | user_policy, (APPROVED, PROMPTED)),
            (policy(HKLM, machine, TrustedSitesSet=0) | user_policy, (PROMPTED, PROMPTED)),
            (policy(HKLM, machine, TrustedSitesSet="1") | user_policy, (PROMPTED, APPROVED)),
            (policy(HKLM, [machine], "https://*.user.test", TrustedSitesSet=1), (PROMPTED, APPROVED)),
        ]:
            self.check(registry, dict(zip((machine, user), verdicts)))

    def test_the_policy_switch_overrules_the_user_and_the_host(self):
        listed = user_list("https://user.test")
        verdicts = {"https://machine.test/": APPROVED, "https://user.test/": REFUSED, "file:///page.html": REFUSED}
        for machine_switch, user_switch in (1, 0), (0, 1):
            self.check(listed | policy(HKCU, DisableSitesNotInList=user_switch)
                       | policy(HKLM, "https://machine.test", TrustedSitesSet=1, DisableSitesNotInList=machine_switch),
                       verdicts, approve=True)

    def test_a_damaged_list_trusts_nothing(self):
        self.check({USER_KEY: {"TrustedSites": "https://a.test"}}, {"https://a.test/": PROMPTED})

    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_a_yes_holds_for_the_process_and_a_no_not_at_all(self):
        for url, site in [("https://a.test:8443/page?query", "https://a.test"),
                          ("file:///one/../page.html?query", "page.html")]:
            self.profile.answer(True)
            self.assertEqual(self.profile.run(TRY_TWICE, url=url, approve=False), ["created"] * 2)
            [dialog] = self.profile.dialogs()
            self.assertEqual(dialog["title"], "Подтверждение доступа")
            self.assertIn(f"{site}' \n", dialog["text"])

        self.profile.answer(False, True)
        refusal, second = self.profile.run(TRY_TWICE, url="https://a.test/", approve=False)
        self.assertRegex(refusal, r"cancel.* \(0x000004C7\)$")
        self.assertEqual(second, "created")

    # All of them would be the one site "data://" or "about://".
    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_a_yes_to_a_page_without_a_host_holds_for_no_other_page(self):
        for url in ["data:text/html,<p>page</p>", "about:blank"]:
            self.profile.answer(True, True)
            self.assertEqual(self.profile.run(TRY_TWICE, url=url, approve=False), ["created"] * 2)
            self.assertEqual(len(self.profile.dialogs()), 2, url)


class SettingsPage(Scenario):
    FIREFOX = "moz-extension://01234567-89ab-cdef-0123-456789ABCDEF/trusted_sites.html"

    def setUp(self):
        super().setUp()
        self.profile.answer(True)  # to whether the extension may change the trusted sites

    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_a_saved_site_is_approved_in_the_next_process(self):
        self.profile.run("edit_trusted_sites.js", url=self.FIREFOX, approve=False)
        self.assertEqual(self.profile.run(TRY_TWICE, url="https://www.b.test/", approve=False), ["created"] * 2)
        self.assertNotEqual(self.profile.run(TRY_TWICE, url="https://a.test/", approve=False)[0], "created")

    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_shows_the_policy_and_obeys_it(self):
        for key, values in policy(HKLM, "https://b.test", "https://a.test", "https://b.test",
                                  TrustedSitesSet=1, DisableSitesNotInList=1).items():
            self.profile.set_registry(key, values)
        self.profile.run("""
            var settings = create('zidariz.pluginconfiguration');
            equal(settings.TrustedSitesGroupPolicy, 'https://a.test;https://b.test');
            equal(settings.IsUntrustedSitesDisabled, true);
            fails(0x4EC, function () { settings.TrustedSites.Add('https://c.test'); });
        """, url=self.FIREFOX, approve=False)

    # Any extension can name its page so.
    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_an_extension_page_is_asked_once_and_refused_on_no(self):
        try_settings = try_twice("zidariz.pluginconfiguration")
        self.assertEqual(self.profile.run(try_settings, url=self.FIREFOX, approve=True), ["created"] * 2)
        [dialog] = self.profile.dialogs()
        self.assertEqual(dialog["title"], "Подтверждение доступа")
        self.assertIn(f"'{self.FIREFOX}'", dialog["text"])
        self.assertIn("изменять список доверенных веб-сайтов", dialog["text"])

        self.profile.answer(False, True)
        refusal, second = self.profile.run(try_settings, url=self.FIREFOX, approve=True)
        self.assertTrue(refusal.endswith(" (0x80070005)"), refusal)
        self.assertEqual([second, len(self.profile.dialogs())], ["created", 2])

    def test_no_other_page_gets_the_settings(self):
        for url, mime in [(self.FIREFOX + "?query", "application/x-zavuzed"),
                          ("chrome-extension://" + "a" * 32 + "/trusted_sites.html", "application/x-zavuzed"),
                          ("https://a.test/trusted_sites.html", "application/x-zidariz")]:
            self.profile.run("fails(E.ACCESSDENIED, function () { create('zidariz.pluginconfiguration'); });",
                             url=url, mime=mime)
