"""The plug-in's version is the one that the build gave it, unless the installer has recorded one."""

from support.profile import HKLM, Scenario, built_version

PRODUCTS = HKLM + r"\SOFTWARE\Dedidav\Installer\Products"
PLUGIN = PRODUCTS + r"\{34440405-23C9-4BFF-AB10-4713EFDF9473}"
SECOND_PRODUCT = PRODUCTS + r"\{FC37CC93-B7F7-406D-9A56-8E3163422410}"


class Version(Scenario):
    def version(self):
        return self.profile.run("""
            var about = create('Zidariz.About');
            output([about.Version, about.MajorVersion, about.MinorVersion, about.BuildVersion,
                    about.PluginVersion.toString()]);""", approve=False)

    def test_the_build_gives_it_and_the_plugins_record_wins(self):
        major, minor, build = map(int, built_version().split("."))
        built = [built_version(), major, minor, build, f"{major}.{minor}.{build:04}"]
        self.assertEqual(self.version(), built)
        self.profile.set_registry(SECOND_PRODUCT, {"VersionString": "5.1"})
        self.assertEqual(self.version(), built)
        self.profile.set_registry(PLUGIN, {"Publisher": "Dedidav"})
        self.assertEqual(self.version(), ["5.1", 5, 1, 0, "5.1.0000"])
        self.profile.set_registry(PLUGIN, {"VersionString": "2.3.14590"})
        self.assertEqual(self.version(), ["2.3.14590", 2, 3, 14590, "2.3.14590"])
