"""The module as a user installs it, in a browser that people use: `make install`, then qutebrowser."""

import base64
import json
import os
import queue
import signal
import subprocess
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from support import BUILD, Authority, Scenario, built_version, openssl

HERE = Path(__file__).parent
ROOT = HERE.parents[1]
PLUGIN_FOLDER = "usr/lib/mozilla/plugins"
# xvfb-run takes the first free display from the one given; others that start at the same moment
# would take the same one.
FIRST_DISPLAY = 1000
# What one page may take, from the browser's start to its last outcome, on a loaded machine.
PAGE_SECONDS = 120

# A page tells the test what it sees by posting it to the site that served it.
POST = """
function post(what) {
  var request = new XMLHttpRequest();
  request.open('POST', '/outcome', false);  // in order, and before the page goes on
  request.send(JSON.stringify(what));
}
"""

# Each line that the page logs is posted; the page's run() starts it once it has loaded.
CONSOLE_TO_SITE = "<script>" + POST + """
console.log = post;
window.addEventListener('load', function () { run(); });
</script>
"""

# Presses the example page's buttons as a user would, and posts what the page shows after each.
PRESS_THE_BUTTONS = "<script>" + POST + """
function tell(step) {
  post({
    step: step,
    outcome: element('outcome').textContent,
    certificates: Array.prototype.map.call(element('certificate').options, function (option) {
      return option.text;
    }),
    signature: element('signature').value
  });
}

window.addEventListener('load', function () {
  tell('listed');
  var list = element('certificate');
  for (var i = 0; i < list.options.length; ++i) {
    if (list.options[i].text == 'CN=Мария') list.selectedIndex = i;
  }
  element('text').value = 'Согласна';
  element('sign').click();
  tell('signed');
  element('verify').click();
  tell('verified');
  element('text').value = 'Не согласна';
  element('verify').click();
  tell('changed');
});
</script>
"""


def install(destination, prefix):
    """What `make install DESTDIR=… PREFIX=…` does once the build is made."""
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], env=dict(os.environ, DESTDIR=str(destination)),
                   check=True, capture_output=True)


class Site:
    """A loopback HTTP server with the pages of a test, that queues what the pages post to /outcome."""

    def __init__(self, pages):
        self.outcomes = queue.Queue()
        site = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                page = pages.get(self.path)
                self.send_response(200 if page else 404)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.end_headers()
                self.wfile.write(page or b"")

            def do_POST(self):
                site.outcomes.put(json.loads(self.rfile.read(int(self.headers["Content-Length"]))))
                self.send_response(204)
                self.end_headers()

            def log_message(self, *_):
                pass

        self._server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = f"http://127.0.0.1:{self._server.server_port}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._server.shutdown()
        self._server.server_close()


class Qutebrowser:
    """qutebrowser on a screen of its own, with a throwaway basedir, loading plug-ins from `plugins`."""

    def __init__(self, folder, environment, plugins):
        self.basedir = folder / "qutebrowser"
        self.log = folder / "qutebrowser.log"
        self.environment = {name: value for name, value in environment.items() if name != "MOZ_PLUGIN_PATH"}
        self.environment.update(QTWEBKIT_PLUGIN_PATH=str(plugins), HOME=str(folder), XDG_RUNTIME_DIR=str(folder))
        self.process = None

    def open(self, url):
        with self.log.open("wb") as log:
            self.process = subprocess.Popen(
                ["xvfb-run", "--auto-servernum", f"--server-num={FIRST_DISPLAY + os.getpid() % 10000}",
                 "--server-args=-screen 0 1024x768x24", "qutebrowser",
                 "--backend", "webkit", "--basedir", self.basedir, "-s", "content.plugins", "true", url],
                env=self.environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True)

    def command(self, text):
        """Hands a command to the running browser, as a second instance does. Without one that
        instance would become a browser itself."""
        if self.process.poll() is not None:
            return
        subprocess.run(["qutebrowser", "--backend", "webkit", "--basedir", self.basedir, text],
                       env=dict(self.environment, QT_QPA_PLATFORM="offscreen"), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60, check=True)

    def close(self):
        """Quits, once the commands before have run: a screenshot asked for is written by then."""
        try:
            self.command(":quit")
            self.process.wait(timeout=60)
        except subprocess.SubprocessError:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def output(self):
        return self.log.read_text(errors="replace")


@unittest.skipIf(os.environ.get("ZAVUZED_SANITIZERS"), "a browser cannot load a module built with sanitizers")
class Installed(Scenario):
    def setUp(self):
        super().setUp()
        self.destination = self.profile.folder / "installed"

    def test_make_install_puts_the_module_where_browsers_look_whatever_the_prefix(self):
        install(self.destination, "/usr/local")
        module = self.destination / PLUGIN_FOLDER / "libnpzavuzed.so"
        documents = self.destination / "usr/local/share/doc/zavuzed"
        for path in (module, self.destination / "usr/local/bin/zavuzed-host", documents / "README.md",
                     documents / "docs/settings.md", documents / "examples/sign.html"):
            self.assertTrue(path.is_file(), path)
        self.assertEqual((self.destination / "usr/local/lib/libnpzavuzed.so").resolve(), module.resolve())

        page = self.profile.folder / "about.js"
        page.write_text("var about = zavuzed.CreateObject('Zidariz.About');"
                        "console.log(about.Version + ' ' + about.PluginVersion.toString());")
        shown = subprocess.run([self.destination / "usr/local/bin/zavuzed-host", page], env=self.profile.environment,
                               capture_output=True, text=True, check=True).stdout
        major, minor, build = map(int, built_version().split("."))
        self.assertEqual(shown, f"{built_version()} {major}.{minor}.{build:04}\n")

    def browse(self, page, count, name):
        """Serves `page` to qutebrowser with the installed module, and gives the first `count` things
        that it posts. A screenshot of the page after them is kept as `name` until `passed`."""
        install(self.destination, "/usr")
        browser = Qutebrowser(self.profile.folder, self.profile.environment, self.destination / PLUGIN_FOLDER)
        self.screenshot = BUILD / "tests/browser" / f"{name}.png"
        self.screenshot.unlink(missing_ok=True)
        posted = []
        with Site({"/page.html": page.encode()}) as site:
            browser.open(site.address + "/page.html")
            try:
                deadline = time.monotonic() + PAGE_SECONDS
                while len(posted) < count:
                    posted.append(site.outcomes.get(timeout=max(deadline - time.monotonic(), 0)))
            except queue.Empty:
                pass
            finally:
                try:
                    browser.command(f":screenshot --force {self.screenshot}")
                finally:
                    browser.close()
        self.assertEqual(len(posted), count, self.failure("The page stopped", browser.output(), posted))
        self.browser_output = browser.output()
        return posted

    def failure(self, what, *shown):
        return "\n".join([what, f"The page: {self.screenshot}", *map(str, shown)])

    def passed(self):
        self.screenshot.unlink(missing_ok=True)

    def test_a_page_is_approved_by_the_user_gets_objects_and_catches_errors(self):
        self.profile.answer(False, True)
        page = (HERE / "first_objects.html").read_text().replace("<script>", CONSOLE_TO_SITE + "<script>", 1)
        refused, created, denied, thrown, _ = self.browse(page, 5, "first_objects")
        self.assertRegex(refused, r"^caught: .+ \(0x000004C7\)$", self.failure("Not refused"))
        self.assertEqual(created, "-")
        self.assertRegex(denied, r"^caught: .+ \(0x80070005\)$")
        self.assertRegex(thrown, r"^thrown: .+ \(0x80040154\)$")
        self.assertEqual(len(self.profile.dialogs()), 2)
        self.passed()

    def test_the_example_page_lists_signs_verifies_and_refuses_a_changed_text(self):
        root = Authority()
        self.profile.trust(root)
        self.profile.add_crl(root.crl())
        for name in "Иван", "Мария":
            self.profile.install(root.issue(name))
        self.profile.answer(True)

        page = (ROOT / "examples/sign.html").read_text().replace("</html>", PRESS_THE_BUTTONS + "</html>")
        listed, signed, verified, changed = self.browse(page, 4, "sign")
        self.assertEqual(listed["certificates"], ["CN=Иван", "CN=Мария"], self.failure("Not listed", listed))
        self.assertEqual(signed["outcome"], "Signed.", self.failure("Not signed", self.browser_output))
        self.assertEqual(verified["outcome"], "Valid signature of CN=Мария", self.failure("Not verified"))
        self.assertEqual(changed["outcome"], "The hash value does not match the data. (0x80091007)",
                         self.failure("Not refused"))
        [asked] = self.profile.dialogs()
        self.assertEqual(asked["kind"], "CONFIRM")
        self.assertIn("'http://127.0.0.1' \n", asked["text"])  # the site is its scheme and host

        content = self.profile.folder / "content"
        content.write_bytes("Согласна".encode("utf-16-le"))
        openssl("cms", "-verify", "-cades", "-binary", "-inform", "DER", "-content", content,
                "-CAfile", root.certificate, input=base64.b64decode(signed["signature"]))
        self.passed()
