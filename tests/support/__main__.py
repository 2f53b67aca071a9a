"""Runs one test file: python3 -m support FILE [unittest's arguments]"""

import sys
import unittest
from pathlib import Path

from .profile import Profile

path = Path(sys.argv[1]).resolve()
if path.suffix == ".js":
    with Profile(path.parent) as profile:
        profile.run(path.name)
else:
    sys.path.insert(0, str(path.parent))
    unittest.main(module=path.stem, argv=sys.argv[1:])
