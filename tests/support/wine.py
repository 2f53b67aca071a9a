"""The Windows build's side of a profile: pages run under Wine, in the one prefix of the test run, whose
state the module leaves in the registry. ZAVUZED_WINE names the loader when the build is that one."""

import hashlib
import os
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

LOADER = os.environ.get("ZAVUZED_WINE")

# What a page can leave behind: our settings and policies, the certificate stores and the key
# containers of the system's providers.
_ROOTS = ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE")
_STORES = ["My", "CA", "Root", "AddressBook", "Request", "Trust", "TrustedPeople", "Disallowed"]
_STATE = [
    r"HKEY_CURRENT_USER\Software\Dedidav",
    r"HKEY_CURRENT_USER\Software\Policies\Dedidav",
    r"HKEY_LOCAL_MACHINE\Software\Dedidav",
    r"HKEY_LOCAL_MACHINE\Software\Policies\Dedidav",
    r"HKEY_CURRENT_USER\Software\Wine\Crypto",
    r"HKEY_LOCAL_MACHINE\Software\Wine\Crypto",
] + [rf"{root}\Software\Microsoft\SystemCertificates\{store}\{items}"
     for root in _ROOTS for store in _STORES for items in ("Certificates", "CRLs", "CTLs")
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
    stores = [rf"{root}\Software\Microsoft\SystemCertificates\{store}" for root in _ROOTS for store in _STORES]
    import_registry([f"[-{key}]" for key in _STATE] + [f"[{key}]" for key in stores])


def windows_path(path):
    """The prefix shows the whole file system as drive Z."""
    return "Z:" + os.fspath(path).replace("/", "\\")


def put_in_store(name, serialized, machine):
    """Writes the items of a serialized store where the system keeps a system store's: each item's
    elements, its properties and then the item itself, under the SHA-1 hash of the item."""
    root = "HKEY_LOCAL_MACHINE" if machine else "HKEY_CURRENT_USER"
    folders = {32: "Certificates", 33: "CRLs"}
    lines, pending, position = [], b"", 8  # after the file's header
    while position + 12 <= len(serialized):
        kind, _, size = struct.unpack_from("<III", serialized, position)
        element = serialized[position:position + 12 + size]
        position += 12 + size
        if kind == 0:
            break
        pending += element
        if kind in folders:
            key = rf"{root}\Software\Microsoft\SystemCertificates\{name}\{folders[kind]}"
            name_of_item = hashlib.sha1(element[12:]).hexdigest().upper()
            lines += [rf"[{key}\{name_of_item}]", '"Blob"=hex:' + pending.hex(","), ""]
            pending = b""
    import_registry(lines)


def host():
    return [LOADER, Path(os.environ["ZAVUZED_BUILD"]) / "bin/zavuzed-host.exe"]
