"""System stores as files that several processes share."""

import os
import signal
import subprocess
import time

from support import wine
from support.pki import Authority
from support.profile import Scenario

ADD = """
    var store = openStore('CA', 1);
    input.forEach(function (der, i) { store.Add(certificateOf(der)); console.log(i); });"""
COUNT = "output(openStore('CA').Certificates.Count)"


class SystemStoreTest(Scenario):
    @classmethod
    def setUpClass(cls):
        # A store checks no signature, so changing the end of one is a cheap way to many certificates.
        der = Authority(kind="rsa").der
        cls.ders = [der[:-2] + number.to_bytes(2) for number in range(200)]

    def start(self, page, input):
        return self.enterContext(subprocess.Popen(self.profile.command(page, input), env=self.profile.environment,
                                                  stdout=subprocess.PIPE, text=True))

    @wine.cannot("Wine's crypt32 loses, now and then, what one of several processes that write a system store "
                 "at once has added")
    def test_writers_at_once_lose_and_double_nothing(self):
        writers = [self.start(ADD, self.ders[5 * i:5 * i + 10]) for i in range(8)]
        self.assertEqual([writer.wait() for writer in writers], [0] * 8)
        self.assertEqual(self.profile.run(COUNT), 45)

    # Windows documents that a store that is open shows another process's changes once it is
    # resynchronised (CERT_STORE_CTRL_RESYNC), and one opened after them at once.
    def test_a_store_opened_anew_shows_the_changes_of_another_process(self):
        self.profile.run(ADD, self.ders[:2])
        reader = self.start("""
            equal(openStore('CA').Certificates.Count, 2);
            console.log('ready');
            waitFor('the writer', function () { return openStore('CA').Certificates.Count === 3; });""", None)
        reader.stdout.readline()
        self.profile.run(ADD, self.ders[2:3])
        self.assertEqual(reader.wait(), 0)

    @wine.cannot("Wine's crypt32 writes a system store's changes to the registry only when it is closed, so that "
                 "a killed writer loses them all")
    def test_a_killed_writer_keeps_what_it_had_confirmed(self):
        for round in range(1, 6):
            writer = self.start(ADD, self.ders)
            while int(writer.stdout.readline()) < 8 * round:
                pass
            time.sleep(round / 3000)
            writer.send_signal(signal.SIGKILL)
            confirmed = 8 * round + 1 + len(writer.stdout.readlines())
            self.assertGreaterEqual(self.profile.run(COUNT), confirmed)

    @wine.cannot("it damages a file of our own layer's stores, which Windows keeps in the registry")
    def test_a_damaged_item_is_skipped_and_kept(self):
        self.profile.run(ADD, self.ders[:3])
        last = max((self.profile.home / "stores/ca").glob("*.sst"))
        damaged = bytearray(last.read_bytes())
        damaged[-50] ^= 1  # inside the signature, where no parser would notice
        last.write_bytes(damaged)
        self.assertEqual(self.profile.run(COUNT), 2)
        self.profile.run(ADD, self.ders[3:4])
        self.assertEqual((self.profile.run(COUNT), last.read_bytes()), (3, damaged))

    @wine.cannot("it takes the right to write away from our own layer's folder of the machine, which Windows has not")
    def test_a_store_that_may_not_be_written_opens_for_reading_only(self):
        self.profile.machine_home.mkdir(mode=0o500)
        unprivileged = ["setpriv", "--bounding-set=-dac_override"] if os.geteuid() == 0 else []
        subprocess.run(unprivileged + self.profile.command("""
            fails(E.ACCESSDENIED, function () { openStore('ROOT', 1, 1); });
            equal(openStore('ROOT', 2, 1).Certificates.Count, 0);"""), env=self.profile.environment, check=True)
