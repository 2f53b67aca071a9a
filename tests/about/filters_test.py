"""The filters of the about object hold for every page of the process, so only an approved site sets them."""

import base64

from support import Authority, Scenario, openssl, wine

ROOT = Authority()
HOLDER = ROOT.issue("Holder")

# Filters a page tries, the refusals that it gets, and then what a page that may use the key finds: the
# containers' certificates and a signature.
FILTER_THEN_SIGN = """
    var about = create('Zidariz.About'), versions = [about.Version, about.PluginVersion.toString()];
    function refusal(action) {
      try { action(); return ''; } catch (error) { return error.message; }
    }
    var refusals = [refusal(function () { about.MediaFilter(8); }),
                    refusal(function () { about.ReaderFilter(1, 2, 'Reader'); })];
    refusals.push(refusal(function () { create('CAPICOM.Store'); }));
    var containers = create('CAPICOM.Store');
    containers.Open(100, '', 0);
    var signer = create('Zidariz.NVSigner'), data = create('Zidariz.CadesSignedData'), message;
    signer.Certificate = myCertificate(input);
    signer.Options = 2;
    data.Content = 'text';
    var code = codeOf(function () { message = data.SignCades(signer, 1); });
    output({versions: versions, refusals: refusals, containers: thumbprints(containers.Certificates),
            signed: code || message});"""


class Filters(Scenario):
    def setUp(self):
        super().setUp()
        self.profile.install(HOLDER)

    def signed_content(self, signed):
        self.assertIsInstance(signed, str, f"the signature failed with {signed:#x}" if isinstance(signed, int) else "")
        return openssl("cms", "-verify", "-binary", "-inform", "DER", "-CAfile", ROOT.certificate,
                       "-purpose", "any", input=base64.b64decode(signed)).decode("utf-16-le")

    @wine.cannot("the system's message box has no scripted user to answer it")
    def test_a_refused_site_changes_nothing_for_the_pages_after_it(self):
        self.profile.answer(False, False, False, True)
        found = self.profile.run(FILTER_THEN_SIGN, HOLDER.thumbprint, url="https://refused.test/", approve=False)
        [media, readers, create] = found["refusals"]
        self.assertRegex(create, r" \(0x000004C7\)$")
        self.assertEqual([media, readers], [create, create], "the refusal that CreateObject gives")
        self.assertEqual(len(self.profile.dialogs()), 4)
        self.assertEqual(found["containers"], [HOLDER.thumbprint])
        self.assertEqual(self.signed_content(found["signed"]), "text")

    def test_the_versions_need_no_approval_and_an_approved_site_filters(self):
        versions = self.profile.run("""
            var about = create('Zidariz.About');
            output([about.Version, about.MajorVersion, about.PluginVersion.toString()]);""", approve=False)
        self.assertEqual(len(versions), 3)
        self.assertEqual(self.profile.dialogs(), [])
        hidden = self.profile.run("""
            function containers() {
              var store = create('CAPICOM.Store');
              store.Open(100, '', 0);
              return thumbprints(store.Certificates);
            }
            var about = create('Zidariz.About'), seen = [containers()];
            about.MediaFilter(8);
            seen.push(containers());
            about.MediaFilter(0);
            seen.push(containers());
            output(seen);""")
        self.assertEqual(hidden, [[HOLDER.thumbprint], [], [HOLDER.thumbprint]])
