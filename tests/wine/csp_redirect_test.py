"""The page's flag loads the internal provider, and its library then serves the certificate functions."""

from support import Scenario
from support.pki import Authority

PROVIDER_FAIL = 0x8009001D  # what the stand-in answers, and the system's library never does

# The host's element takes no properties from the page, so the page puts the flag where the module
# looks for it.
OPEN_STORE = """
    var element = zavuzed;
    if (input) zavuzed = {EnableInternalCSP: true};
    output(codeOf(function () { element.CreateObject('CAPICOM.Store').Open(2, 'My', 0); }));
"""

# The module reads the flag at the first object that the page creates, and loads the library just
# after. A getter makes a certificate call in between, which binds the system's library: from then
# on it serves every certificate function, also those that are first called later.
CALL_FIRST = """
    var element = zavuzed;
    zavuzed = {get EnableInternalCSP() {
      if (input) element.CreateObject('CAPICOM.Certificate').Import(input);
      return true;
    }};
    var store = element.CreateObject('CAPICOM.Store');
    output(codeOf(function () { store.Open(2, 'My', 0); }));
"""


class CspRedirect(Scenario):
    def test_the_flag_decides_which_library_opens_stores(self):
        self.assertEqual([self.profile.run(OPEN_STORE, flag) for flag in (True, False)], [PROVIDER_FAIL, 0])

    def test_a_certificate_call_before_the_library_is_loaded_keeps_the_systems(self):
        certificate = Authority(kind="rsa").der
        self.assertEqual([self.profile.run(CALL_FIRST, early) for early in (certificate, None)], [0, PROVIDER_FAIL])
