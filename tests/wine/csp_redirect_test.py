"""The page's flag loads the internal provider, and its library then serves the certificate functions."""

from support import Scenario

# The host's element takes no properties from the page, so the page puts the flag where the module
# looks for it.
OPEN_STORE = """
    var element = zavuzed;
    if (input) zavuzed = {EnableInternalCSP: true};
    output(codeOf(function () { element.CreateObject('CAPICOM.Store').Open(2, 'My', 0); }));
"""


class CspRedirect(Scenario):
    def test_the_flag_decides_which_library_opens_stores(self):
        provider_fail = 0x8009001D  # what the stand-in answers, and the system's library never does
        self.assertEqual([self.profile.run(OPEN_STORE, flag) for flag in (True, False)], [provider_fail, 0])
