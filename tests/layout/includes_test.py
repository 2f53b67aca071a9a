"""Includes point one way, and the companion libraries include of the platform what docs/architecture.md says."""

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
PLATFORM_INTERNALS = ["base", "cms"] + LINUX_ONLY + ["windows"]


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


def documented_platform_headers():
    """The table of docs/architecture.md: for each library, what the Windows build makes of it and the platform
    headers that it may include, a folder standing for all of its headers."""
    text = (ROOT / "docs" / "architecture.md").read_text()
    section = text.split("## What the companion libraries include of the platform", 1)[1].split("\n## ", 1)[0]
    table = {}
    for row in re.findall(r"^\| `(\w+)` \|(.*)$", section, re.MULTILINE):
        windows, headers = [cell.strip() for cell in row[1].split("|")][:2]
        table[row[0]] = windows, set(re.findall(r"`([^`]+)`", headers))
    return table


def allows(entry, header):
    return header == entry or entry.endswith("/") and header.startswith(entry)


def windows_build_of(library):
    linux_only = re.findall(r"if\(NOT WIN32\)(.*?)endif\(\)", (ROOT / "libs" / "CMakeLists.txt").read_text(), re.DOTALL)
    if any(f"add_subdirectory({library})" in block for block in linux_only):
        return "not built"
    if "imported_companion_library(" in (ROOT / "libs" / library / "CMakeLists.txt").read_text():
        return "the installed library"
    return "built into the module"


class CompanionPlatformHeaders(unittest.TestCase):
    def test_each_library_includes_of_the_platform_what_the_document_lists(self):
        documented = documented_platform_headers()
        self.assertEqual(sorted(documented), sorted(COMPANIONS))
        used = {name: set() for name in COMPANIONS}
        for path, header in includes("libs"):
            if header.parts[0] in PLATFORM_INTERNALS:
                used[path.parts[1]].add(header.as_posix())
        for name in COMPANIONS:
            with self.subTest(library=name):
                allowed = documented[name][1]
                self.assertEqual(sorted(header for header in used[name]
                                        if not any(allows(entry, header) for entry in allowed)), [], "not listed")
                self.assertEqual(sorted(entry for entry in allowed
                                        if not any(allows(entry, header) for header in used[name])), [], "not used")

    def test_only_what_windows_does_not_compile_uses_the_linux_platform(self):
        for name, (windows, headers) in documented_platform_headers().items():
            with self.subTest(library=name):
                self.assertEqual(windows, windows_build_of(name))
                if windows == "built into the module":
                    self.assertLessEqual({Path(header).parts[0] for header in headers}, {"base", "cms"})
