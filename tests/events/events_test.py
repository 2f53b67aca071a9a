"""Both events, the readers being those of pcsc_double.cpp."""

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
