"""The value of the machine-identity attribute."""

import os
import pwd
import re
from base64 import b64decode
from datetime import datetime, timedelta, timezone

from support import der
from support.profile import HKLM, Scenario

GUID = "0f8fad5b-d9cb-469f-a165-70867728950e"
ADAPTER = r"[0-9a-f]{2}(?::[0-9a-f]{2})+(?: [0-9.]+)*(?: [0-9a-f.]*:[0-9a-f:.]+)*"


class MachineIdentity(Scenario):
    def fields(self):
        version, text = der.parse(b64decode(self.profile.run("""
            var attribute = create('zidariz.nvattribute');
            attribute.Name = 256;
            attribute.Value = 'dropped';
            attribute.ValueEncoding = 0;
            output(attribute.Value);"""))).content
        self.assertEqual((version.der, text.tag), (b"\x0A\x01\x01", 0x0C))
        return re.fullmatch("DateTime:(.*);MachineId:(.*);OS:(.*);Username:(.*);IP-MAC:(.*)",
                            text.content.decode()).groups()

    def test_describes_the_machine(self):
        self.assertEqual(self.fields()[1], "")
        self.profile.set_registry(HKLM + r"\Software\Microsoft\Cryptography", {"MachineGuid": GUID})
        self.profile.environment["TZ"] = "XYZ+3:30"
        time, guid, system, user, adapters = self.fields()
        moment = datetime.strptime(time, "%Y-%m-%d %H:%M:%S UTC%z")
        self.assertEqual(moment.utcoffset(), -timedelta(hours=3, minutes=30))
        self.assertLess(abs(moment - datetime.now(timezone.utc)), timedelta(minutes=5))
        self.assertEqual((guid, system.split()[0], user), (GUID, os.uname().sysname, pwd.getpwuid(os.getuid()).pw_name))
        self.assertRegex(adapters, f"^,?{ADAPTER}(,{ADAPTER})*$")
        self.assertIn(",00:00:00:00:00:00 127.0.0.1", adapters)
