"""The Windows build's side of a profile: pages run under Wine, in the one prefix of the test run, whose
state the module leaves in the registry. ZAVUZED_WINE names the loader when the build is that one."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

LOADER = os.environ.get("ZAVUZED_WINE")

# What a page can leave behind: our settings and policies, the certificate stores and the key
# containers of the system's providers.
_STORES = ["My", "CA", "Root", "AddressBook", "Request", "Trust", "TrustedPeople", "Disallowed"]
_STATE = [
    r"HKEY_CURRENT_USER\Software\Dedidav",
    r"HKEY_CURRENT_USER\Software\Policies\Dedidav",
    r"HKEY_LOCAL_MACHINE\Software\Dedidav",
    r"HKEY_LOCAL_MACHINE\Software\Policies\Dedidav",
    r"HKEY_CURRENT_USER\Software\Wine\Crypto",
    r"HKEY_LOCAL_MACHINE\Software\Wine\Crypto",
] + [rf"{root}\Software\Microsoft\SystemCertificates\{store}\{items}"
     for root in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE") for store in _STORES
     for items in ("Certificates", "CRLs", "CTLs")
     if not (root == "HKEY_LOCAL_MACHINE" and store == "Root")]  # the system's own roots


def cannot(reason):
    """Skips a case that the Windows build cannot run here, saying why."""
    return unittest.skipIf(LOADER, reason)


def run(*words):
    done = subprocess.run([LOADER, *map(str, words)], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        raise AssertionError(f"{words[0]} ended with {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def import_registry(lines):
    """Hands regedit lines of its own syntax, after its header."""
    with tempfile.NamedTemporaryFile("wb", suffix=".reg", delete=False) as file:
        text = "\r\n".join(["Windows Registry Editor Version 5.00", "", *lines, ""])
        file.write(b"\xff\xfe" + text.encode("utf-16-le"))
    try:
        run("reg", "import", windows_path(file.name))
    finally:
        os.unlink(file.name)


def forget_state():
    """As in a new profile on Windows, the standard stores exist, and hold nothing."""
    stores = [rf"{root}\Software\Microsoft\SystemCertificates\{store}"
              for root in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE") for store in _STORES]
    import_registry([f"[-{key}]" for key in _STATE] + [f"[{key}]" for key in stores])


def windows_path(path):
    """The prefix shows the whole file system as drive Z."""
    return "Z:" + os.fspath(path).replace("/", "\\")


def host():
    return [LOADER, Path(os.environ["ZAVUZED_BUILD"]) / "bin/zavuzed-host.exe"]
