"""Both events, the readers being those of pcsc_double.cpp."""

import os
import subprocess
import time

from support.pki import Authority
from support.profile import BUILD, Scenario

NO_READERS = "8010002E"
SERVICE_STOPPED = "8010001E"


class EventsTest(Scenario):
    def with_readers(self, lists, page, input=None):
        self.profile.environment.update(LD_LIBRARY_PATH=str(BUILD / "tests/pcsc"), TEST_READER_LISTS=lists)
        self.profile.run(page, input)

    def test_certloaded(self):
        self.profile.run("certloaded.js", [Authority(name, "rsa").der for name in "ABC"])

    def test_tokeninserted_comes_once_for_each_change(self):
        # After an event, the watcher lists the readers once more for a new start.
        for lists, events in [(f"{NO_READERS} {NO_READERS} 10 10 10 20 20", 2),
                              (f"10 {SERVICE_STOPPED} {NO_READERS} 10", 2),
                              ("80100001 10 20", 0)]:
            with self.subTest(lists):
                self.with_readers(lists, """
                    var store = create('CAPICOM.Store'), calls = 0;
                    store.addEventListener('TokenInserted', function () { ++calls; });
                    waitFor('the events', function () { return calls >= input; }, function () {
                      setTimeout(function () { equal(calls, input); }, 500);
                    });""", events)

    def test_a_change_that_finds_an_object_without_listeners_ends_its_watch(self):
        # The readers change twice. The first store has no listener at the first change, and one
        # again from the second store's first event on: it hears neither.
        self.with_readers("10 20 30 40", """
            var first = create('CAPICOM.Store'), second = create('CAPICOM.Store'), calls = [0, 0];
            function heard() { ++calls[0]; }
            first.addEventListener('tokeninserted', heard);
            first.removeEventListener('tokeninserted', heard);
            second.addEventListener('tokeninserted', function () {
              if (++calls[1] === 1) first.addEventListener('tokeninserted', heard);
            });
            waitFor('the events', function () { return calls[1] >= 2; }, function () {
              setTimeout(function () { equal(calls, [0, 2]); }, 500);
            });""")

    def test_the_threads_do_not_grow_with_the_objects(self):
        # Each store listens for both events, and has had a round of "certloaded" events.
        self.profile.environment.update(LD_LIBRARY_PATH=str(BUILD / "tests/pcsc"), TEST_READER_LISTS="10")
        certificates = [Authority("A", "rsa").der]
        threads = {}
        for count in (1, 300):
            ready, done = self.profile.folder / "ready", self.profile.folder / "done"
            command = self.profile.command("""
                var stores = [];
                for (var i = 0; i < input.count; ++i) {
                  var store = memoryStore(input.certificates);
                  store.addEventListener('certloaded', function () {});
                  store.addEventListener('tokeninserted', function () {});
                  equal(store.Certificates.Count, 1);
                  stores.push(store);
                }
                host.writeFile(input.ready, '');
                waitFor('the count', function () {
                  try {
                    return host.readFile(input.done) === '';
                  } catch (error) {
                    return false;
                  }
                }, function () { equal(stores.length, input.count); });""",
                {"count": count, "certificates": certificates, "ready": ready, "done": done})
            with subprocess.Popen(command, env=self.profile.environment, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True) as page:
                deadline = time.monotonic() + 120
                while not ready.exists():
                    self.assertIsNone(page.poll(), page.stdout.read() if page.poll() is not None else "")
                    self.assertLess(time.monotonic(), deadline, "the page did not get ready")
                    time.sleep(0.05)
                threads[count] = len(os.listdir(f"/proc/{page.pid}/task"))
                done.write_text("")
                output = page.communicate(timeout=60)[0]
            self.assertEqual(page.returncode, 0, output)
            ready.unlink()
            done.unlink()
        self.assertEqual(threads[300], threads[1], threads)

    def test_the_owner_may_go_while_events_are_on_their_way(self):
        self.with_readers("10 20 " * 100, """
            var calls = 0, store = create('CAPICOM.Store');
            store.addEventListener('tokeninserted', function () { ++calls; store = null; });
            for (var end = Date.now() + 700; Date.now() < end;) equal(calls, 0, 'while the page is busy');
            waitFor('an event', function () { return calls > 0; }, function () {
              setTimeout(function () { equal(calls, 1); }, 300);
              // This one is still watching when the page ends.
              (window.kept = create('CAPICOM.Store')).addEventListener('tokeninserted', function () {});
            });""")
