"""COM mode creates the classes that the machine registers, and forwards to their dispatch interface."""

from support import BUILD, Scenario, wine

PROBE_ID = "{5E4B13A2-9C1D-4F0B-8A57-3D2E6F718B90}"
CLASSES = r"HKEY_LOCAL_MACHINE\Software\Classes"


def register(prog_id):
    server = wine.windows_path(BUILD / "tests/wine/com_server.dll")
    wine.import_registry([f"[{CLASSES}\\{prog_id}\\CLSID]", f'@="{PROBE_ID}"', "",
                          f"[{CLASSES}\\CLSID\\{PROBE_ID}\\InprocServer32]",
                          '@="' + server.replace("\\", "\\\\") + '"', '"ThreadingModel"="Apartment"'])


class ComMode(Scenario):
    def test_a_registered_class_is_driven_through_its_dispatch_interface(self):
        for prog_id in "zidariz.cadestools", "zidariz.probe":
            register(prog_id)
        self.profile.run("com_mode.js", {"progId": "Zidariz.CadesTools", "foreign": "zidariz.probe"},
                         mime="application/x-zidariz")
