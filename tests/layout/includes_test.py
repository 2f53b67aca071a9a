"""Includes point one way."""

import re
import unittest
from pathlib import Path

ROOT = Path(__file__).parents[2]

# A folder may include those after it.
MODULE = ["plugin", "scanner", "cloud", "providers", "enrollment", "xml", "encryption", "messages", "about",
          "certificates", "keys", "site", "script", "support"]
COMPANIONS = ["nvxml", "nvcms", "nvstamp", "signing", "nvder", "nvcore"]
LINUX_ONLY = ["crypt32", "provider", "system", "ossl"]
ORDER = MODULE + COMPANIONS + LINUX_ONLY + ["windows", "cms", "base"]


def includes(top):
    for path in sorted((ROOT / top).glob("*/**/*")):
        if path.suffix in (".h", ".cpp"):
            for header in re.findall(r'^#include [<"](.+/.+)[>"]', path.read_text(), re.MULTILINE):
                yield path.relative_to(ROOT), Path(header)


class Includes(unittest.TestCase):
    def test_no_folder_includes_one_above_it(self):
        upward = [(path, header) for top in ("src", "libs", "platform") for path, header in includes(top)
                  if path.parts[1] != "include" and header.parts[0] in ORDER
                  and ORDER.index(header.parts[0]) < ORDER.index(path.parts[1])]
        self.assertEqual(upward, [])

    def test_the_module_sees_only_public_headers(self):
        public = {Path(name, name + ".h") for name in COMPANIONS}
        self.assertEqual([(path, header) for path, header in includes("src")
                          if header.parts[0] not in MODULE + ["base"] and header not in public], [])

    def test_implementations_know_nothing_of_scripts(self):
        self.assertEqual([(path, header) for path, header in includes("src") if "script" in header.parts
                          and "script" not in path.parts and path.parts[1] != "plugin"], [])
