"""The plug-in's version is the one that the installer has recorded."""

from support.profile import HKLM, Scenario

PRODUCTS = HKLM + r"\SOFTWARE\Dedidav\Installer\Products"
PLUGIN = PRODUCTS + r"\{34440405-23C9-4BFF-AB10-4713EFDF9473}"
SECOND_PRODUCT = PRODUCTS + r"\{FC37CC93-B7F7-406D-9A56-8E3163422410}"


class Version(Scenario):
    def version(self):
        return self.profile.run("""
            var about = create('Zidariz.About');
            output([about.Version, about.MajorVersion, about.MinorVersion, about.BuildVersion,
                    about.PluginVersion.toString()]);""", approve=False)

    def test_the_first_product_that_is_installed_gives_it(self):
        self.assertEqual(self.version(), ["0.0.0", 0, 0, 0, "0.0.0000"])
        self.profile.set_registry(SECOND_PRODUCT, {"VersionString": "5.1"})
        self.assertEqual(self.version(), ["5.1", 5, 1, 0, "5.1.0000"])
        self.profile.set_registry(PLUGIN, {"VersionString": "2.3.14590"})
        self.assertEqual(self.version(), ["2.3.14590", 2, 3, 14590, "2.3.14590"])
