"""Makes the Wine prefix of a test run and keeps its server up until `stop`:
python3 prefix.py start|stop. The environment names the prefix and the loader."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

loader = Path(os.environ["ZAVUZED_WINE"])
server = loader.with_name("wineserver64" if loader.name == "wine64" else "wineserver")
prefix = Path(os.environ["WINEPREFIX"])

if sys.argv[1] == "start":
    subprocess.run([server, "-k"], stderr=subprocess.DEVNULL)
    shutil.rmtree(prefix, ignore_errors=True)
    prefix.mkdir(parents=True)
    # The server is started first, so that every later program finds it, and kept up, since each
    # start costs.
    # What goes on in the background must not hold the test's output open.
    quiet = dict(check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([server, "--persistent"], timeout=60, **quiet)
    subprocess.run([loader, "wineboot", "--init"], timeout=240, **quiet)
    # A crash is printed, not shown in a dialog that nobody answers.
    subprocess.run([loader, "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                    "/t", "REG_DWORD", "/d", "0", "/f"], timeout=60, **quiet)
    # Else every message box waits ten seconds for services that are started anew.
    session = Path(__file__).with_name("session.js")
    subprocess.Popen([loader, Path(os.environ["ZAVUZED_BUILD"]) / "bin/zavuzed-host.exe", session],
                     start_new_session=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
else:
    subprocess.run([server, "-k"], check=False)
