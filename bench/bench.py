"""Times the module's work through the script interface beside OpenSSL doing the same work, in the
same run, and prints each ratio with its goal. The goals are aims to profile against, not tests:
a ratio over its goal is shown, and does not fail the run.

usage: python3 bench.py [WORD]   runs the rows whose names hold WORD, or all of them
It needs ZAVUZED_BUILD, the build folder, and the tests' folder on PYTHONPATH."""

import base64
import hashlib
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from datetime import timedelta
from pathlib import Path
from typing import Callable, Optional

from support import der
from support.crowds import falsely_signed, long_crl, near_names, reissued, renamed
from support.pkcs1 import RecipientKey
from support.pki import Authority, openssl
from support.profile import BUILD, Profile
from support.services import Server

FOLDER = Path(__file__).parent
TOOLS = BUILD / "bench"
MIB = 1 << 20
PAGE_ADDRESS = "https://bench.test/"  # an address that a site would have
TURNS = 6  # each side's best of these counts, so that a passing disturbance does not
START_ROUNDS = 20  # a whole process is short, and more easily disturbed
LOOP_COUNT = 200
STREAM_TURNS = 3  # each a few seconds long
FOUND_PER_STORE = 20
STREAM_PIECES = 256  # of 1 MiB
LIST_ADDS = 40000
STREAM_CIPHER = 25  # GOST 28147-89, which openssl also decrypts right at any length
MEMORY_GOAL = 64 * MIB
# What a hostile input may cost the host at most, input of a few MiB included.
CROWD_SECONDS = 2.0
CROWD_MEMORY = 256 * MIB
CROWD = 20000
# A message that openssl streams is longer than its DER form by the headers of its pieces, about
# 0.1% (256 KiB for 256 MiB), and the page's text, the decoded message and the content's buffer
# each hold it once: some 1 MiB, with room left for the allocator's rounding.
STREAMED_ALLOWANCE = 4 * MIB
# Key transport: batches of Decrypt calls on a bad block and on a wrong key, taking turns. The
# content is small, so that the time of the key transport is a large part of each call's.
TRANSPORT_CONTENT = 16 << 10
TRANSPORT_CALLS = 40
TRANSPORT_ROUNDS = 25
NTE_BAD_DATA = 0x80090005


def page(name):
    """A page of this folder, with common.js before it."""
    prelude = f"eval({json.dumps((FOLDER / 'common.js').read_text())}); "
    return prelude + (FOLDER / name).read_text()


def in_turns(ours, theirs, rounds=TURNS):
    """The best time of each side, the two taking turns so that both meet the same disturbances."""
    times = [(ours(), theirs()) for _ in range(rounds)]
    return min(mine for mine, _ in times), min(other for _, other in times)


def elapsed(command, **options):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, **options)
    return time.perf_counter() - start


class Bench:
    """A root, a signer that it certified, and a profile that trusts the one and holds the other's key."""

    def __init__(self):
        self.root = Authority("Bench Root")
        self.signer = self.root.issue("Bench Signer")
        self.profile = Profile(FOLDER)
        self.folder = self.profile.folder
        self.profile.trust(self.root)
        self.profile.add_crl(self.root.crl())
        self.profile.install(self.signer)
        self.notes = []  # lines that a row prints below its own

    def run(self, name, **input):
        return self.profile.run(page(name), input, url=PAGE_ADDRESS)

    def run_measured(self, name, **input):
        """The page's output, and the most memory that its process held."""
        return self.profile.run_measured(page(name), input, url=PAGE_ADDRESS)

    def file(self, name, size):
        path = self.folder / name
        if not path.exists():
            path.write_bytes(os.urandom(size))
        return path

    def openssl(self, *arguments):
        """The seconds that an openssl command takes, with the GOST engine."""
        return elapsed(["openssl", arguments[0], "-engine", "gost", *map(str, arguments[1:])],
                       stderr=subprocess.DEVNULL)

    def sign_with_openssl(self, content, out):
        return self.openssl("cms", "-sign", "-binary", "-cades", "-in", content, "-signer", self.signer.certificate,
                            "-inkey", self.signer.key, "-outform", "DER", "-out", out)

    def verify_with_openssl(self, content, signature):
        return self.openssl("cms", "-verify", "-binary", "-cades", "-purpose", "any", "-inform", "DER",
                            "-in", signature, "-content", content, "-CAfile", self.root.certificate,
                            "-out", os.devnull)


# Each measure gives (our seconds, the reference's seconds).

def hash_pieces(bench):
    pieces = [bench.file(f"piece{number:02}", MIB) for number in range(64)]
    whole = bench.folder / "whole"
    whole.write_bytes(b"".join(piece.read_bytes() for piece in pieces))
    expected = openssl("dgst", "-md_gost12_256", "-r", whole).decode().split()[0]

    def ours():
        done = bench.run("hash.js", pieces=pieces)
        assert done["value"].lower() == expected, "the hash values differ"
        return done["took"] / 1000

    return in_turns(ours, lambda: bench.openssl("dgst", "-md_gost12_256", whole))


def detached(bench):
    content = bench.file("content16", 16 * MIB)
    ours, theirs = bench.folder / "ours.p7s", bench.folder / "theirs.p7s"
    signing = in_turns(lambda: bench.run("detached.js", content=content, thumbprint=bench.signer.thumbprint,
                                         out=ours)["took"] / 1000,
                       lambda: bench.sign_with_openssl(content, theirs))
    verifying = in_turns(lambda: bench.run("detached.js", content=content, signature=theirs)["took"] / 1000,
                         lambda: bench.verify_with_openssl(content, ours))
    return signing, verifying


def small_loop(bench):
    text = b"Pay the bearer ten roubles.\n"
    content = bench.folder / "small"
    content.write_bytes(text)
    ours = lambda: bench.run("loop.js", content=content, thumbprint=bench.signer.thumbprint,
                             count=LOOP_COUNT)["took"] / 1000
    theirs = lambda: float(subprocess.run(
        [TOOLS / "cms_loop", bench.signer.certificate, bench.signer.key, bench.root.certificate, text,
         str(LOOP_COUNT)], check=True, capture_output=True, text=True).stdout)
    return tuple(value / LOOP_COUNT for value in in_turns(ours, theirs))


def start_and_sign(bench):
    """The example page that signs a file, as a user would run it: no test harness around it."""
    content = bench.file("content1k", 1024)
    out = bench.folder / "small.p7s"
    command = [BUILD / "bin/zavuzed-host", "--approve", "--url", PAGE_ADDRESS, FOLDER.parent / "examples/sign.js",
               bench.signer.thumbprint, content, out]
    times = in_turns(lambda: elapsed(command, env=bench.profile.environment),
                     lambda: bench.sign_with_openssl(content, bench.folder / "theirs1k.p7s"), START_ROUNDS)
    bench.verify_with_openssl(content, out)
    return times


def store_walk(bench):
    """The reference here is the same walk through a store of 1,000. Each store is in a profile of its own."""
    times = {}
    for count in 1000, 4000:
        pem = subprocess.run([TOOLS / "mint_certificates", bench.root.certificate, bench.root.key,
                              bench.signer.key, str(count)], check=True, capture_output=True, text=True).stdout
        ders = [base64.b64decode("".join(block.splitlines()))
                for block in re.findall(r"-----BEGIN CERTIFICATE-----(.*?)-----END", pem, re.S)]
        thumbprints = [hashlib.sha1(der).hexdigest().upper() for der in ders[::-count // FOUND_PER_STORE]]
        with Profile(FOLDER) as profile:
            profile.run(page("store_fill.js"), {"store": "AddressBook", "certificates": ders}, url=PAGE_ADDRESS)
            runs = [profile.run(page("store_walk.js"), {"store": "AddressBook", "thumbprints": thumbprints},
                                url=PAGE_ADDRESS)
                    for _ in range(TURNS)]
        assert all(run["count"] == count and run["found"] == len(thumbprints) for run in runs), runs
        times[count] = min(run["took"] for run in runs) / 1000
    return times[4000], times[1000]


def list_add(bench):
    """The same Adds to a list of 40,000 as to one of 10,000, which each refuse a duplicate: four
    times as many should take four times as long."""
    def measure(name):
        times = {}
        for count in LIST_ADDS, LIST_ADDS // 4:
            runs = [bench.run("list_add.js", list=name, count=count) for _ in range(STREAM_TURNS)]
            assert all(run["count"] == count for run in runs), runs
            times[count] = min(run["took"] for run in runs) / 1000
        return times[LIST_ADDS], times[LIST_ADDS // 4]

    return measure("ObjectIds"), measure("X509Extensions")


def long_content(bench):
    """STREAM_PIECES copies of one MiB, and that MiB."""
    piece = bench.file("content1m", MIB)
    content = bench.folder / "content256"
    if not content.exists():
        with content.open("wb") as out:
            for _ in range(STREAM_PIECES):
                out.write(piece.read_bytes())
    return content, piece


def stream(bench):
    """Our streams in one process, one piece at a time, beside openssl encrypting the same content
    to a file and decrypting that."""
    content, piece = long_content(bench)
    message = bench.folder / "theirs.p7m"
    peaks = []

    def ours():
        done, peak = bench.run_measured("stream.js", piece=piece, count=STREAM_PIECES, cipher=STREAM_CIPHER,
                                        thumbprint=bench.signer.thumbprint)
        assert done["length"] == STREAM_PIECES * MIB, "the stream came out short"
        peaks.append(peak)
        return done["took"] / 1000

    def theirs():
        return (bench.openssl("cms", "-encrypt", "-binary", "-gost89", "-in", content, "-outform", "DER",
                              "-out", message, bench.signer.certificate) +
                bench.openssl("cms", "-decrypt", "-binary", "-inform", "DER", "-in", message,
                              "-inkey", bench.signer.key, "-recip", bench.signer.certificate, "-out", os.devnull))

    times = in_turns(ours, theirs, STREAM_TURNS)
    verdict = "" if max(peaks) < MEMORY_GOAL else "  over the goal"
    bench.notes.append(f"{'  memory of the host, at most':<{WORK_WIDTH}} {max(peaks) / MIB:>7.1f} MiB "
                       f"{'':>17} under {MEMORY_GOAL // MIB} MiB{verdict}")
    return times


def decrypt_streamed(bench):
    """One Decrypt of what openssl encrypted as a stream (indefinite lengths, the content in pieces
    of a few KiB), beside openssl decrypting it. Our memory is set beside ours for the same
    content in DER, which it may pass by STREAMED_ALLOWANCE at most."""
    content, _ = long_content(bench)
    messages = {form: bench.folder / f"{form}.p7m" for form in ("streamed", "der")}
    for form, message in messages.items():
        bench.openssl("cms", "-encrypt", "-binary", "-gost89", *(["-stream"] if form == "streamed" else []),
                      "-in", content, "-outform", "DER", "-out", message, bench.signer.certificate)
    expected = hashlib.sha256(content.read_bytes()).hexdigest().upper()
    assert bench.run("decrypt.js", message=messages["streamed"], digest=True)["digest"] == expected, \
        "the content differs"
    peaks = {form: [] for form in messages}

    def ours(form="streamed"):
        done, peak = bench.run_measured("decrypt.js", message=messages[form])
        peaks[form].append(peak)
        return done["took"] / 1000

    def theirs():
        return bench.openssl("cms", "-decrypt", "-binary", "-inform", "DER", "-in", messages["streamed"],
                             "-inkey", bench.signer.key, "-recip", bench.signer.certificate, "-out", os.devnull)

    times = in_turns(ours, theirs, STREAM_TURNS)
    in_der = ours("der")
    streamed, der = max(peaks["streamed"]), max(peaks["der"])
    verdict = "" if streamed <= der + STREAMED_ALLOWANCE else "  over the goal"
    bench.notes.append(f"{'  memory of the host, at most':<{WORK_WIDTH}} {streamed / MIB:>7.1f} MiB "
                       f"{'':>17} {der / MIB:.1f} MiB in DER{verdict}")
    bench.notes.append(f"{'  the same content in DER':<{WORK_WIDTH}} {seconds(in_der):>10}")
    return times


def pem_file(folder, name, ders):
    path = folder / name
    path.write_text("".join(f"-----BEGIN CERTIFICATE-----\n{base64.encodebytes(der).decode()}-----END CERTIFICATE-----\n"
                            for der in ders))
    return path


def crowd_cost(expected, **input):
    """One crowd.js in a profile of its own, made by `input`'s maker: the seconds of processor time
    that the host took, set beside CROWD_SECONDS, and its memory in a note."""

    def measure(bench):
        with Profile(FOLDER) as profile:
            given, server = input["make"](profile)
            if server:
                server.requests.clear()
            with tempfile.NamedTemporaryFile("r", dir=profile.folder) as report:
                words = ["time", "--format", "%U %S %M", "--output", report.name,
                         *profile.command(page("crowd.js"), given, url=PAGE_ADDRESS)]
                done = subprocess.run(words, env=profile.environment, text=True, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE)
                user, system, kilobytes = report.read().split()[-3:]
            if server:
                server.stop()
        outputs = [line for line in done.stdout.split("\n") if line.startswith("output: ")]
        found = json.loads(outputs[-1].removeprefix("output: "))
        assert found == expected, found
        if server:
            assert len(server.requests) <= 32, len(server.requests)
        peak = int(kilobytes) * 1024
        verdict = "" if peak < CROWD_MEMORY else "  over the goal"
        bench.notes.append(f"{'  memory of the host, at most':<{WORK_WIDTH}} {peak / MIB:>7.1f} MiB "
                           f"{'':>17} under {CROWD_MEMORY // MIB} MiB{verdict}")
        return float(user) + float(system), CROWD_SECONDS

    return measure


def near_named_issuers(profile):
    """A leaf whose issuer field writes its authority's name otherwise, beside CROWD certificates of
    other keys with names that match it as that does, in one PKCS #7 bundle."""
    root = Authority("Crowd Root", kind="rsa")
    middle = Authority("Crowd Intermediate Authority", kind="rsa", parent=root)
    profile.trust(root)
    profile.add_crl(root.crl(), middle.crl())
    names = near_names("Crowd Intermediate Authority", CROWD + 1)
    crowd = renamed(Authority("Stranger", kind="rsa").der, names[1:])
    bundle = openssl("crl2pkcs7", "-nocrl", "-certfile", pem_file(profile.folder, "crowd.pem", crowd + [middle.der]),
                     "-outform", "DER")
    return {"certificate": reissued(middle.issue("Leaf", kind="rsa").der, names[0], middle), "bundle": bundle,
            "crls": []}, None


def false_crls_in_a_message(profile):
    """A genuine BES whose SignedData carries CROWD copies of its signer's issuer's CRL with false
    signatures, newer than the true one in the user's store."""
    root = Authority("Crowd Root")
    signer = root.issue("Crowd Signer")
    profile.trust(root)
    profile.add_crl(root.crl(starts=timedelta(hours=-1)))
    message = der.parse(openssl("cms", "-sign", "-binary", "-nodetach", "-cades", "-outform", "DER", "-signer",
                                signer.certificate, "-inkey", signer.key, input=b"crowd"))
    fields = message[1][0].content
    fields.insert(len(fields) - 1, der.Element(0xA1, [der.Raw(crl) for crl in falsely_signed(root.crl(), CROWD)]))
    return {"message": message.der}, None


def false_crls_and_a_long_one(profile):
    """1,023 small CRLs of the root, each writing its name otherwise, and one of 15 MiB, all falsely
    signed, beside the true one in the user's store."""
    root = Authority("Crowd Root", kind="rsa")
    profile.trust(root)
    profile.add_crl(root.crl(starts=timedelta(hours=-1)))
    crls = falsely_signed(root.crl(), 1023, near_names("Crowd Root", 1023))
    crls += falsely_signed(long_crl(root, 15 * MIB, root.issue("Other")), 1)
    return {"certificate": root.issue("Leaf", kind="rsa").der, "crls": crls}, None


def missing_issuers(profile):
    """A leaf whose issuer no store holds, and whose authority information names CROWD caIssuers
    addresses that answer 404."""
    root = Authority("Crowd Root")
    profile.trust(root)
    server = Server()
    addresses = [server.add(lambda _: 404) for _ in range(CROWD)]
    leaf = Authority("Crowd Intermediate", parent=root).issue(
        "Leaf", extensions={"authorityInfoAccess": ",".join(f"caIssuers;URI:{address}" for address in addresses)})
    return {"certificate": leaf.der, "crls": []}, server

def key_transport(bench):
    """The median batch of Decrypt calls on a message whose RSA block is badly padded, beside the
    median on one whose block is well padded but holds a wrong key; the calls of both fail with
    the same code. Both sides run in one process, batch for batch in turn."""
    recipient = bench.root.issue("Bench RSA Recipient", "rsa")
    bench.profile.install(recipient)
    content = bench.file("content16k", TRANSPORT_CONTENT)
    message = openssl("cms", "-encrypt", "-binary", "-kuznyechik-ctr-acpkm-omac", "-in", content, "-outform", "DER",
                      recipient.certificate)
    public = RecipientKey(recipient.der)
    blocks = {"bad": public.block(b"", separator=b""),  # no zero ends the padding
              "wrong": public.block(os.urandom(32))}
    files = {}
    for name, block in blocks.items():
        tree = der.parse(message)
        (transport,) = tree[1][0][1].content
        transport[3].content = public.encrypt(block)
        files[name] = bench.folder / f"transport-{name}.p7m"
        files[name].write_bytes(tree.der)
    done = bench.run("transport.js", bad=files["bad"], wrong=files["wrong"], calls=TRANSPORT_CALLS,
                     rounds=TRANSPORT_ROUNDS)
    expected = {str(NTE_BAD_DATA): TRANSPORT_CALLS * (TRANSPORT_ROUNDS + 1)}
    assert done["badCodes"] == expected and done["wrongCodes"] == expected, done
    return tuple(statistics.median(done[side]) / 1000 / TRANSPORT_CALLS for side in ("bad", "wrong"))


@dataclass
class Row:
    work: str
    goal: float
    reference: str
    measure: Optional[Callable] = None  # None: not built yet
    missing: str = ""
    parts: tuple = ("sign", "verify")  # the names of the lines of a measure that gives several
    both_ways: bool = False  # the ratio is judged by its distance from 1, either way

    def meets(self, ratio):
        return abs(ratio - 1) <= self.goal - 1 if self.both_ways else ratio <= self.goal


ROWS = [
    Row("hash 64 MiB in 1 MiB pieces (GOST 2012-256)", 1.3, "openssl dgst", hash_pieces),
    Row("sign, and verify, 16 MiB detached", 1.5, "openssl cms", detached),
    Row("one small BES signature and its verification", 1.5, "libcrypto", small_loop),
    Row("start the host, sign 1 KiB, exit", 1.5, "openssl cms -sign", start_and_sign),
    Row("stream 256 MiB, each way", 1.5, "openssl cms -encrypt, -decrypt", stream),
    Row("decrypt 256 MiB made by openssl cms -encrypt -stream, in one call", 1.5, "openssl cms -decrypt",
        decrypt_streamed),
    Row("store of 4,000: open, read each Item, Find", 5.0, "the same for 1,000", store_walk),
    Row("RSA key transport: Decrypt of a bad block, in turns", 1.05, "a well padded wrong key, median",
        key_transport, both_ways=True),
    Row("40,000 Adds to a list", 5.0, "the same for 10,000", list_add,
        parts=("identifiers", "extensions")),
    Row("IsValid beside 20,000 near names of its issuer (16 MB)", 1.0, "the bound of a hostile input",
        crowd_cost({"errors": [0, 0, 0]}, make=near_named_issuers)),
    Row("VerifyCades of a BES with 20,000 falsely signed CRLs (4 MB)", 1.0, "the bound of a hostile input",
        crowd_cost({"code": 0}, make=false_crls_in_a_message)),
    Row("IsValid beside 1,024 falsely signed CRLs, one of 15 MiB", 1.0, "the bound of a hostile input",
        crowd_cost({"errors": [0, 0]}, make=false_crls_and_a_long_one)),
    Row("IsValid naming 20,000 caIssuers that answer 404", 1.0, "the bound of a hostile input",
        crowd_cost({"errors": [0x10040]}, make=missing_issuers)),
]

WORK_WIDTH = max(len(row.work) for row in ROWS)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else ""
    bench = Bench()
    # Other work on the machine slows both sides, but not always alike.
    print(f"load of the machine: {os.getloadavg()[0]:.1f} on {os.cpu_count()} processors")
    print(f"{'work':<{WORK_WIDTH}} {'ours':>10} {'reference':>10} {'ratio':>6} {'goal':>6}  reference")
    with bench.profile:
        for row in ROWS:
            if wanted not in row.work:
                continue
            if row.measure is None:
                print(f"{row.work:<{WORK_WIDTH}} {'':>10} {'':>10} {'':>6} {goal(row):>6}  {row.missing}")
                continue
            measured = row.measure(bench)
            lines = measured if isinstance(measured[0], tuple) else (measured,)
            for part, (ours, theirs) in zip(row.parts, lines):
                work = f"{row.work} ({part})" if len(lines) > 1 else row.work
                ratio = ours / theirs
                verdict = "" if row.meets(ratio) else "  outside the goal" if row.both_ways else "  over the goal"
                print(f"{work:<{WORK_WIDTH}} {seconds(ours):>10} {seconds(theirs):>10} {ratio:>6.2f} "
                      f"{goal(row):>6}  {row.reference}{verdict}", flush=True)
            for note in bench.notes:
                print(note, flush=True)
            bench.notes.clear()


def goal(row):
    return f"{row.goal:.1f}" if round(row.goal, 1) == row.goal else f"{row.goal:.2f}"


def seconds(value):
    if value < 0.01:
        return f"{value * 1000:.2f} ms"
    return f"{value * 1000:.1f} ms" if value < 1 else f"{value:.2f} s"


if __name__ == "__main__":
    main()
