"""A throwaway profile, and pages run in it by the host."""

import base64
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from . import pki, wine
from .enrollment import Applicant

SUPPORT = Path(__file__).parent
BUILD = Path(os.environ["ZAVUZED_BUILD"])
HKCU = "HKEY_CURRENT_USER"
HKLM = "HKEY_LOCAL_MACHINE"


def built_version():
    """The version that the build gives the module, as major.minor.patch."""
    cache = (BUILD / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache, re.MULTILINE)[1]


def settings_page():
    """The settings page in the first of the build's own browser extensions, which gets the
    configuration object without a question."""
    header = (BUILD / "generated" / "build_settings.h").read_text()
    extension = re.search(r'kSettingsExtensions\[\] = \{WIDE\("(\w+)"\)', header).group(1)
    return f"chrome-extension://{extension}/trusted_sites.html"


def _to_json(value):
    """Bytes reach a page as Base64, and paths as text."""
    return base64.b64encode(value).decode() if isinstance(value, bytes) else os.fspath(value)


def _quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _registry_value(value):
    if isinstance(value, int):
        return f"dword:{value:08x}"
    if isinstance(value, list):
        return "hex(7):" + "".join(text + "\0" for text in value + [""]).encode("utf-16-le").hex(",")
    return _quoted(os.fspath(value))


class Profile:
    """A user's and a machine's folder, with a scripted user who answers dialogs."""

    def __init__(self, pages=SUPPORT):
        self._temporary = tempfile.TemporaryDirectory(prefix="zavuzed-")
        self._pages = pages
        self.folder = Path(self._temporary.name)  # for the test's own files too
        self.home = self.folder / "user"
        self.machine_home = self.folder / "machine"
        self.environment = dict(
            os.environ,
            ZAVUZED_HOME=str(self.home),
            ZAVUZED_MACHINE_HOME=str(self.machine_home),
            ZAVUZED_PINENTRY=str(SUPPORT / "pinentry"),
            ZAVUZED_TEST_DIALOGS=str(self.folder),
        )
        self.answer()
        if wine.LOADER:
            wine.forget_state()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._temporary.cleanup()

    def set_registry(self, key, values):
        """A number is a REG_DWORD, a text a REG_SZ, a list a REG_MULTI_SZ."""
        lines = [f"[{key}]"] + [f"{_quoted(name)}={_registry_value(value)}" for name, value in values.items()]
        if wine.LOADER:
            wine.import_registry(lines)
            return
        file = self.home / "user.reg" if key.startswith(HKCU) else self.machine_home / "machine.reg"
        file.parent.mkdir(mode=0o700, exist_ok=True)
        header = [] if file.exists() else ["Windows Registry Editor Version 5.00"]
        with file.open("a") as out:
            print(*header, "", *lines, sep="\n", file=out)

    def set_clock(self, faketime):
        """Runs the pages on libfaketime's clock: "+365d" moves it on, "2030-01-01 00:00:00.5" (UTC) stops
        it there. Waits still take their real time."""
        self.environment.update(pki.faketime(faketime), ASAN_OPTIONS="verify_asan_link_order=0")

    def answer(self, *answers):
        """Queues the user's next answers: True or False to a question, a text to a PIN request.
        Any further dialog is cancelled."""
        (self.folder / "answers.json").write_text(json.dumps(answers))

    def dialogs(self):
        """The dialogs shown since the last call, each with its kind (CONFIRM, GETPIN), title and text."""
        log = self.folder / "asked.json"
        shown = log.read_text().splitlines() if log.exists() else []
        log.unlink(missing_ok=True)
        return [json.loads(line) for line in shown]

    def enroll(self, authority, subject="Applicant", kind="gost256", pin=None, machine=False):
        """Has a page make a key, `authority` certify it and a page install the certificate in "My"."""
        applicant = Applicant(self, subject, kind, pin, machine).apply_to(authority)
        code = applicant.install()
        assert code == 0, f"the installation failed with {code:#x}"
        return applicant

    def command(self, page, input=None, *, approve=True, module=None, **options):
        """The command line that runs `page`, a file beside the test or the text of a script, with
        harness.js and `input` in scope. `options` are the host's: url, mime, user_agent."""
        is_file = page.endswith(".js")
        script = Path(tempfile.mkdtemp(dir=self.folder), Path(page).name if is_file else "page.js")
        # All on the first line, so that the page's own lines keep their numbers.
        prelude = f"eval({json.dumps((SUPPORT / 'harness.js').read_text())}); "
        prelude += f"var input = {json.dumps(input, default=_to_json)}, UNDER_WINE = {json.dumps(bool(wine.LOADER))}; "
        script.write_text(prelude + ((self._pages / page).read_text() if is_file else page))
        if wine.LOADER:
            assert module is None, "the Windows build has no test modules"
            words = wine.host()
        else:
            words = [(BUILD / "tests/modules" / module if module else BUILD) / "bin/zavuzed-host"]
        for name, value in options.items():
            words += ["--" + name.replace("_", "-"), value]
        return words + ["--approve"] * approve + [script]

    def run(self, page, input=None, **options):
        """Runs a page (see `command`) in a process of its own, and gives what it passed to output()."""
        done = subprocess.run(self.command(page, input, **options), env=self.environment, text=True,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        if done.returncode != 0:
            raise AssertionError(f"the page ended with {done.returncode}:\n{done.stdout}{done.stderr}")
        outputs = [line for line in done.stdout.split("\n") if line.startswith("output: ")]
        return json.loads(outputs[-1].removeprefix("output: ")) if outputs else None

    def run_measured(self, page, input=None, **options):
        """Runs a page as `run` does, and gives its output with the most memory, in bytes, that its
        process held.

        The host is started by GNU time: a process forked from this one would count this one's own
        peak as its own, since a child's highest mark starts at its parent's."""
        with tempfile.NamedTemporaryFile("r", dir=self.folder, suffix=".peak") as peak:
            measured = ["time", "--format", "%M", "--output", peak.name, *self.command(page, input, **options)]
            process = subprocess.run(measured, env=self.environment, text=True, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE)
            kilobytes = int(peak.read().split()[-1])
        if process.returncode != 0:
            raise AssertionError(f"the page ended with {process.returncode}:\n{process.stdout}")
        outputs = [line for line in process.stdout.split("\n") if line.startswith("output: ")]
        return json.loads(outputs[-1].removeprefix("output: ")) if outputs else None, kilobytes * 1024

    def trust(self, *roots):
        """Adds to the user's ROOT store. Call it before queueing answers: it uses up the dialogs."""
        self.answer(*[True] * len(roots))
        self._add("ROOT", certificates=[root.der for root in roots])
        self.answer()
        self.dialogs()

    def add_intermediate(self, *authorities):
        self._add("CA", certificates=[authority.der for authority in authorities])

    def add_crl(self, *crls):
        self._add("CA", crls=crls)

    def install(self, identity, pin=None, machine=False):
        """Puts a certificate into the user's "My" store, or the machine's, and its key into a
        container. With a `pin` it uses up the dialogs. A page finds the certificate with
        myCertificate(thumbprint)."""
        if pin:
            self.answer(pin, pin)
        exported = self.run("""
            var store = create('CAPICOM.Store');
            store.ImportPFX(input.pfx, 'transport', input.flags);
            output(store.Export());""", {"pfx": identity.pfx("transport"), "flags": 2 if pin else 0})
        if pin:
            self.dialogs()
        self.put_in_store("my", base64.b64decode(exported), machine)

    def put_in_store(self, name, serialized, machine=False):
        """Adds an item as an administrator can, also where a page cannot. Gives its file, where the
        store is one."""
        if wine.LOADER:
            return wine.put_in_store(name, serialized, machine)
        folder = (self.machine_home if machine else self.home) / "stores" / name
        folder.mkdir(parents=True, exist_ok=True)
        position = max((int(file.stem) for file in folder.glob("*.sst")), default=0) + 1
        file = folder / f"{position:08}.sst"
        file.write_bytes(serialized)
        return file

    def _add(self, store, certificates=(), crls=()):
        self.run("""
            var store = openStore(input.store, 1);
            input.certificates.forEach(function (der) { store.Add(certificateOf(der)); });
            input.crls.forEach(function (der) { store.AddCRL(crlOf(der)); });""",
                 {"store": store, "certificates": certificates, "crls": crls})


class Scenario(unittest.TestCase):
    """Each test has a fresh `profile`."""

    maxDiff = None

    def setUp(self):
        self.profile = self.new_profile()

    def new_profile(self):
        return self.enterContext(Profile(Path(sys.modules[type(self).__module__].__file__).parent))
