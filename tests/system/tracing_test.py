"""Trace lines reach the log file as the registry, Trace.ini, a .trc file or a trace tool says."""

import mmap
import struct
import subprocess
from pathlib import Path

from support.profile import BUILD, HKLM, Scenario

MODULE = "libnpzavuzed.so"
LOG_FILE = MODULE + ".logfile"
TRACE_KEY = HKLM + r"\SOFTWARE\Dedidav\Trace"

# Approving the site writes a line of level 4, and the deprecated property one of level 2.
PAGE = "create('X509Enrollment.CX509PrivateKey').KeyUsage;"
LINES = {4: 'Loading policy "TrustedSites" (LM)...', 2: "KeyUsage"}
SITE = "https://a.test/"
TIME = r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d"


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)
    return path


def link_target(descriptor):
    """What an open descriptor of another process names, or None once that process has closed it."""
    try:
        return str(descriptor.readlink())
    except FileNotFoundError:
        return None


class Tracing(Scenario):
    def setUp(self):
        super().setUp()
        self.log = self.profile.folder / "trace.log"
        self.profile.set_registry(HKLM + r"\Software\Policies\Dedidav\Zavuzed", {"TrustedSitesSet": 0})

    def configure(self, mode, **more):
        self.profile.set_registry(TRACE_KEY, {MODULE: mode, LOG_FILE: self.log, **more})

    def take_log(self):
        text = self.log.read_bytes().decode()
        self.log.write_text("")
        return text

    def traced_levels(self):
        self.profile.run(PAGE, url=SITE)
        text = self.take_log()
        return {level for level, line in LINES.items() if line in text}

    def test_the_registry_sets_the_level(self):
        for mode, levels in [("1", set()), ("", {2}), ("4", {2, 4}), ("5", set())]:
            self.configure(mode)
            self.assertEqual(self.traced_levels(), levels, mode)

    def test_the_flags_shape_the_lines_and_each_process_appends(self):
        for flags in (0, 3):
            self.configure("4", ProcessFlags=flags)
            self.profile.run(PAGE, url=SITE)
        label = r"\{\d+:0x\w+\} /Dedidav::\S*CGPStrings::Load\S*/ group_policy.cpp\(\d+\) : NVTraceGeneral: "
        line = rf"{TIME} : {MODULE}: %sLoading policy .*\r\n"
        self.assertRegex(self.take_log(), rf"\A{line % ''}(.*\r\n)*{line % label}")

    def test_without_a_log_file_lines_go_to_standard_error_and_only_when_asked_for(self):
        def errors():
            return subprocess.run(self.profile.command(PAGE, url=SITE), env=self.profile.environment,
                                  capture_output=True, text=True, check=True).stderr
        self.assertEqual(errors(), "")
        self.profile.set_registry(TRACE_KEY, {MODULE: "4"})
        self.assertIn(f"{MODULE}: {LINES[4]}\n", errors())

    def test_trace_ini_yields_to_the_machines_which_yields_to_the_registry(self):
        self.log = self.profile.machine_home / "Dedidav/LogFiles/bare.log"
        write(self.profile.home / "Dedidav/Trace.ini",
              f"[Other]\n{MODULE}=0\n[trace]\n{MODULE} = 4\n{LOG_FILE}=bare.log\n")
        self.assertEqual(self.traced_levels(), {2, 4})
        write(self.profile.machine_home / "Dedidav/Trace.ini", f"[Trace]\r\n{MODULE}=2\r\n")
        self.assertEqual(self.traced_levels(), {2})
        self.profile.set_registry(TRACE_KEY, {MODULE: "0"})
        self.assertEqual(self.traced_levels(), set())

    def test_a_log_that_the_machines_folder_cannot_take_goes_to_the_users(self):
        write(self.profile.machine_home / "Dedidav/LogFiles", "not a folder")
        self.profile.set_registry(TRACE_KEY, {MODULE: "2", LOG_FILE: "bare.log"})
        self.log = self.profile.home / "Dedidav/LogFiles/bare.log"
        self.assertEqual(self.traced_levels(), {2})
        self.assertEqual(self.profile.home.stat().st_mode & 0o777, 0o700)

    def test_a_settings_file_sets_the_process_the_module_and_its_categories(self):
        inherit, enabled, disabled = range(3)
        on, off = (f"Enabled:{flag}, FuncAndCategoryNames:f, FileNameAndLineNo:f" for flag in "xf")
        for process, module, category, name, levels in [
            (on, inherit, inherit, "NVTraceGeneral", {2, 4}),
            (off, inherit, inherit, "NVTraceGeneral", set()),
            (on, enabled, inherit, "NVTraceGeneral", {2}),
            (on, disabled, enabled, "NVTraceGeneral", {2, 4}),
            (on, enabled, disabled, "NVTraceGeneral", set()),
            (on, enabled, disabled, "nvtracegeneral", {2}),
            ("Enabled:t, FuncAndCategoryNames:f", enabled, enabled, "NVTraceGeneral", set()),
        ]:
            self.configure(write(self.profile.folder / "settings.trc", f"""
                [Process]
                Info=ModuleCount:4294967295, Level:4, {process}
                Module1=Plugin
                [Plugin]
                Name={str(BUILD.resolve() / "lib" / MODULE).upper()}
                Settings=CategoryCount:1, Level:2, Status:{module}
                Category1=Level:4, Status:{category}, Name:{name}"""))
            self.assertEqual(self.traced_levels(), levels, (process, module, category, name))

    def test_a_damaged_item_is_traced(self):
        self.configure("0")
        with open(self.profile.machine_home / "machine.reg", "a") as registry:
            registry.write("nonsense\n")
        self.profile.run(PAGE, url=SITE)
        self.assertRegex(self.take_log(), r"damaged item: .*machine.reg: line \d+\r\n")

    def run_with_tool(self, change):
        """Lets `change` write to the settings store of a running page, before the page goes on."""
        go = write(self.profile.folder / "go", "")
        page = ("console.log('ready'); waitFor('the tool', function () { return host.readFile(input); },"
                "function () { %s });" % PAGE)
        with subprocess.Popen(self.profile.command(page, go, url=SITE), env=self.profile.environment,
                              stdout=subprocess.PIPE) as host:
            host.stdout.readline()
            name = f"/memfd:AtlDebugAllocator_FileMappingNameStatic3_{host.pid:x} (deleted)"
            [store] = [file for file in Path(f"/proc/{host.pid}/fd").iterdir() if link_target(file) == name]
            with store.open("r+b") as file, mmap.mmap(file.fileno(), 0) as region:
                change(region)
                self.assertRaises(PermissionError, file.truncate, 0)
            go.write_text("go")
            self.assertEqual(host.wait(), 0)

    def test_another_process_changes_the_level(self):
        self.configure("0")
        self.run_with_tool(lambda region: struct.pack_into("<I", region, 1096 + 1044, 4))
        self.assertIn(LINES[4], self.take_log())

    def test_a_store_full_of_rubbish_does_no_harm(self):
        def scribble(region):
            region[:] = b"\x7f" * len(region)
            struct.pack_into("<I", region, len(region) - 152 + 4, 1)  # enables the first category
        self.configure("0")
        self.run_with_tool(scribble)
        self.assertIn(" : " + "\u7f7f" * 64 + ": " + LINES[4], self.take_log())
