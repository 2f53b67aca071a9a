"""The tools object gives the machine's hardware address only when the administrator allows it."""

from pathlib import Path

from support.profile import HKLM, Scenario

TOOLS = "var tools = create('Zidariz.CadesTools');"


class Tools(Scenario):
    def set_switch(self, value):
        self.profile.set_registry(HKLM + r"\Software\Dedidav\CAdES", {"EnableMacAddressAccess": value})

    def test_only_a_number_other_than_zero_allows_it(self):
        for value in (None, 0, "1"):
            if value is not None:
                self.set_switch(value)
            self.profile.run(TOOLS + "fails(E.ACCESSDENIED, function () { tools.MacAddress(); });")

    def test_the_address_is_that_of_the_first_adapter_with_a_device(self):
        adapters = [device.parent for device in Path("/sys/class/net").glob("*/device")]
        adapters.sort(key=lambda adapter: int((adapter / "ifindex").read_text()))
        address = (adapters[0] / "address").read_text().strip().upper() if adapters else ""
        self.set_switch(1)
        self.assertEqual(self.profile.run(TOOLS + "output([tools.MacAddress(), tools.PackageManager()]);"),
                         [address, "-"])
