"""Whatever the module has acknowledged is kept: through kills, other writers, and disks that refuse."""

import json
import os
import random
import resource
import select
import shlex
import signal
import subprocess
import time
from collections import defaultdict

from support import Applicant, Authority, Scenario
from support.profile import settings_page

SETTINGS_PAGE = settings_page()
TASKS = ["makeKey", "install", "saveSite", "changePin"]
ACCESS_DENIED, READ_ONLY, DISK_FULL = "0x80070005", "0x80070013", "0x80070070"
SANITIZED = bool(os.environ.get("ZAVUZED_SANITIZERS"))

# Each round kills four processes. Set it higher for a long run.
KILL_ROUNDS = int(os.environ.get("ZAVUZED_KILL_ROUNDS", 3 if SANITIZED else 10))


class Durability(Scenario):
    def setUp(self):
        super().setUp()
        self.authority = Authority()
        self.guarded = self.profile.enroll(self.authority, "Guarded", pin="pin0").thumbprint
        self.owner = Applicant(self.profile).apply_to(self.authority)
        self.assertEqual(self.owner.install(), 0)
        self.acknowledged = defaultdict(set)

    def certificates(self, count):
        return [self.authority.certify(self.owner.pem_request).decode().split("-----")[2] for _ in range(count)]

    def writer(self, tasks, first, last, certificates):
        return self.profile.command("write.js", {"tasks": tasks, "first": first, "last": last, "guarded": self.guarded,
                                                 "certificates": certificates}, url=SETTINGS_PAGE)

    def start(self, command):
        return subprocess.Popen(command, env=self.profile.environment, stdout=subprocess.PIPE, start_new_session=True)

    def steps(self, process):
        """The whole lines that a writer has printed."""
        return [json.loads(line) for line in process.communicate()[0].split(b"\n")[:-1]]

    def acknowledge(self, steps):
        for task, _, code, made in steps:
            self.assertEqual(hex(code), "0x0", task)
            self.acknowledged[task].add(made)

    def opens_with(self, pin):
        return self.profile.run("""output(codeOf(function () { myCertificate(input.guarded).PrivateKey.KeyPin = input.pin; }));""",
                                {"guarded": self.guarded, "pin": pin}) == 0

    def assert_nothing_is_lost(self):
        held = self.profile.run("inspect.js", {"guarded": self.guarded}, url=SETTINGS_PAGE)
        for task, things in held.items():
            self.assertEqual(self.acknowledged[task] - set(things), set(), task)
            self.assertEqual(len(things), len(set(things)), task)

    def test_writers_killed_at_random_moments(self):
        certificates = self.certificates(2 * KILL_ROUNDS)
        next_step = dict.fromkeys(TASKS, 0)
        for _ in range(KILL_ROUNDS):
            pin = next_step["changePin"]
            self.profile.answer(*[f"pin{pin + 1 + i // 2}" for i in range(100)])
            for task, step in next_step.items():
                writer = self.start(self.writer([task], step, step + 999, certificates))
                select.select([writer.stdout], [], [])  # it has started, and taken its first step
                time.sleep(random.uniform(0, 1 if task == "changePin" else 0.02))
                os.killpg(writer.pid, signal.SIGKILL)
                steps = self.steps(writer)
                self.acknowledge(steps)
                next_step[task] += len(steps)
            next_step["saveSite"] += 1  # the step that was cut may have been saved
            if not self.opens_with(f"pin{next_step['changePin']}"):
                next_step["changePin"] += 1
                self.assertTrue(self.opens_with(f"pin{next_step['changePin']}"))
        self.assert_nothing_is_lost()

    def test_eight_writers_at_once(self):
        # Each saves sites of its own into the one list.
        commands = [self.writer(["makeKey", "install", "saveSite"], 3 * writer, 3 * writer + 2, self.certificates(3))
                    for writer in range(8)]
        for writer in [self.start(command) for command in commands]:
            self.acknowledge(self.steps(writer))
        self.assertEqual([len(made) for made in self.acknowledged.values()], [24, 24, 24])
        self.assert_nothing_is_lost()

    def test_a_full_or_read_only_disk_is_an_error_and_changes_nothing(self):
        if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("this user may not mount a disk of the test's own")
        disk = self.profile.folder / "disk"
        disk.mkdir()
        writer = shlex.join(map(str, self.writer(TASKS, 0, 0, self.certificates(1))))
        for spoil, codes in [("cat /dev/zero > disk/filler 2> /dev/null || true", [DISK_FULL] * 4),
                             ("mount -o remount,ro disk", [READ_ONLY, ACCESS_DENIED, READ_ONLY, READ_ONLY])]:
            self.profile.answer("pin1", "pin1")
            process = self.start(["unshare", "-rm", "sh", "-ec", f"""
                cd {shlex.quote(str(self.profile.folder))}
                mount -t tmpfs -o size=1m tmpfs disk
                cp -a user disk
                {spoil}
                ZAVUZED_HOME=$PWD/disk/user {writer}
                diff -r -x '.lock*' user disk/user >&2"""])
            self.assertEqual([hex(code) for _, _, code, _ in self.steps(process)], codes)
            self.assertEqual(process.returncode, 0)

    def test_signing_and_verifying_leaks_neither_memory_nor_descriptors(self):
        self.profile.trust(self.authority)
        self.profile.add_crl(self.authority.crl())
        # A sanitizer holds freed memory back, and finds leaks itself.
        rounds = 100 if SANITIZED else 10_000
        done = subprocess.run(self.profile.command("sign_and_verify.js", {"signer": self.owner.thumbprint, "rounds": rounds}),
                              env=self.profile.environment, capture_output=True, text=True,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (32, 32)))
        self.assertEqual(done.returncode, 0, done.stderr)
        if not SANITIZED:
            self.assertLess(int(done.stdout), 256, "KiB of growth")
