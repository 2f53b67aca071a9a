"""NIST's Public Key Interoperability Test Suite, with all of its certificates and CRLs at hand at once."""

from pathlib import Path
from types import SimpleNamespace

import cryptography_vectors
from support import Scenario

PKITS = Path(cryptography_vectors.__file__).parent / "x509/PKITS_data"
ANCHOR = PKITS / "certs/TrustAnchorRootCertificate.crt"


class Pkits(Scenario):
    def test_named_verdicts(self):
        files = sorted((PKITS / "certs").iterdir())
        named = [file for file in files if file.name.startswith(("Valid", "Invalid"))]
        self.assertEqual(len(named), 203)
        self.profile.trust(SimpleNamespace(der=ANCHOR.read_bytes()))
        found = self.profile.run("validate.js", {
            "shared": {"certificates": [file.read_bytes() for file in files if not file.stem.endswith("EE")],
                       "crls": sorted({file.read_bytes() for file in (PKITS / "crls").iterdir()})},
            "cases": {file.stem: {"certificate": file.read_bytes()} for file in named},
        })
        wrong = {name: bits for name, bits in found.items() if name.startswith("Invalid") != any(bits)}
        self.assertEqual(wrong, {})
