"""What the scenarios about chains share."""

import subprocess

from support import BUILD, Authority, Scenario
from support.services import Server

# The error bits of a chain's element
EXPIRED = 0x1
REVOKED = 0x4
BAD_SIGNATURE = 0x8
WRONG_USAGE = 0x10
UNTRUSTED = 0x20
UNKNOWN = 0x40
BAD_EXTENSION = 0x100
NOT_AN_AUTHORITY = 0x400
NAME_NOT_PERMITTED = 0x4000
PARTIAL = 0x10000
OFFLINE = 0x1000000
CRITICAL_EXTENSION = 0x8000000


def case(identity, expected, *, issuers=(), crls=()):
    """`identity` and the `issuers` may also be encoded certificates."""
    return expected, {"certificate": getattr(identity, "der", identity),
                      "certificates": [getattr(issuer, "der", issuer) for issuer in issuers], "crls": list(crls)}


class ChainScenario(Scenario):
    """Each test has a trusted `root` and a `server`."""

    def setUp(self):
        super().setUp()
        self.server = self.enterContext(Server())
        self.root = Authority()
        self.profile.trust(self.root)

    def check(self, cases):
        """Validates the named cases in one page."""
        found = self.profile.run("validate.js", {"cases": {name: given for name, (_, given) in cases.items()}})
        self.assertEqual({name: list(map(hex, bits)) for name, bits in found.items()},
                         {name: list(map(hex, bits)) for name, (bits, _) in cases.items()})

    def probe(self, *words):
        """Runs trust_probe, and gives its HRESULT and the data that it printed."""
        words = [word.hex() if isinstance(word, bytes) else str(word) for word in words]
        *data, code = subprocess.check_output([BUILD / "tests/chains/trust_probe", *words], text=True,
                                              env=self.profile.environment).split()
        return int(code, 16), [bytes.fromhex(item) for item in data]
