#!/usr/bin/env python3
"""Runs the fuzz targets, each in a throwaway profile of its own.

    run.py replay NAME             once over the target's seeds and the cases in found/NAME.txt
    run.py fuzz FOLDER SECONDS [NAME...]
                                   the targets (all of them) of the build in FOLDER with libFuzzer,
                                   side by side, FUZZ_JOBS of them at once (default: one
                                   for each core)

The seeds are made on the spot by seeds.py. A fuzzing run keeps its corpus in FOLDER/fuzz-corpus,
so that the next run goes on from there, and what it finds in FOLDER/fuzz-findings. The table at the
end names what this run found.
"""

import os
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).parent
sys.path.insert(0, str(HERE.parent))
sys.dont_write_bytecode = True
if sys.argv[1] == "fuzz":  # the release build's host makes the seeds
    os.environ.setdefault("ZAVUZED_BUILD", str(Path(sys.argv[2]).resolve().parent))

from seeds import SEEDS, write_seeds  # noqa: E402

# What one input may cost: an input that takes longer or holds more is a finding, as a page whose
# call took that long would freeze the browser. Inputs may be as large as what a page hands over.
LIMITS = ["-timeout=2", "-rss_limit_mb=1024", f"-max_len={4 << 20}"]


def cases(name):
    """The inputs of found/NAME.txt: each is hexadecimal text after a comment, up to a blank line."""
    file = HERE / "found" / f"{name}.txt"
    blocks = re.split(r"\n\s*\n", file.read_text()) if file.exists() else []
    lines = [[line for line in block.splitlines() if not line.startswith("#")] for block in blocks]
    return [bytes.fromhex("".join(block)) for block in lines if block]


def environment(folder):
    """A fresh profile, and a user who cancels every dialog."""
    return dict(os.environ, ZAVUZED_HOME=str(folder / "user"), ZAVUZED_MACHINE_HOME=str(folder / "machine"),
                ZAVUZED_PINENTRY=str(folder / "no-pinentry"), ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1")


def replay(name):
    build = Path(os.environ["ZAVUZED_BUILD"])
    with tempfile.TemporaryDirectory(prefix="zavuzed-fuzz-") as temporary:
        folder = Path(temporary)
        write_seeds(name, folder / "inputs", folder / "user", replayed=True)
        for index, case in enumerate(cases(name)):
            (folder / "inputs" / f"found-{index}").write_bytes(case)
        inputs = sorted(str(file) for file in (folder / "inputs").iterdir())
        done = subprocess.run([build / "fuzz" / f"{name}_fuzz", *inputs], env=environment(folder), timeout=300)
        return done.returncode


def fuzz_one(folder, name, seconds):
    started = time.time()
    corpus, findings, log = (folder / part / name for part in ("fuzz-corpus", "fuzz-findings", "fuzz-logs"))
    for path in (corpus, findings, log.parent):
        path.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zavuzed-fuzz-") as temporary:
        work = Path(temporary)
        write_seeds(name, work / "seeds", work / "user")
        with open(log.with_suffix(".log"), "w") as out:
            subprocess.run([folder / "fuzz" / f"{name}_fuzz", f"-max_total_time={seconds}", *LIMITS,
                            "-print_final_stats=1",
                            f"-artifact_prefix={findings}/", corpus, work / "seeds"],
                           env=environment(work), stdout=out, stderr=subprocess.STDOUT)
    text = log.with_suffix(".log").read_text(errors="replace")
    coverage = re.findall(r"cov: (\d+) ft: (\d+) corp: (\d+)", text)
    runs = re.findall(r"stat::number_of_executed_units: (\d+)", text)
    found = sorted(file.name for file in findings.iterdir() if file.stat().st_mtime >= started)
    return name, coverage[-1] if coverage else ("?", "?", "?"), runs[-1] if runs else "?", found


def fuzz(folder, seconds, names):
    names = names or sorted(SEEDS)
    with ThreadPoolExecutor(max_workers=int(os.environ.get("FUZZ_JOBS", os.cpu_count()))) as pool:
        results = list(pool.map(lambda name: fuzz_one(folder, name, seconds), names))
    print(f"{'target':18} {'seconds':>8} {'edges':>7} {'features':>9} {'corpus':>7} {'runs':>10}  findings")
    for name, (edges, features, corpus), runs, found in results:
        print(f"{name:18} {seconds:>8} {edges:>7} {features:>9} {corpus:>7} {runs:>10}  {' '.join(found) or '-'}")
    return 1 if any(found for *_, found in results) else 0


if __name__ == "__main__":
    if sys.argv[1] == "replay":
        sys.exit(replay(sys.argv[2]))
    sys.exit(fuzz(Path(sys.argv[2]).resolve(), int(sys.argv[3]), sys.argv[4:]))
