"""The scanner object, against a library that records its calls."""

from support.profile import BUILD, HKLM
from support.recorder import Recorded

SETTINGS = HKLM + r"\SOFTWARE\Dedidav\Cryptography\CurrentVersion\cades"
LIBRARY = BUILD / "tests/scanner/libscanner_library.so"
DEFAULT_BUNDLE = r"C:\Program Files (x86)\Dedidav\Zavuzed\bundle_brastel_vc_mss.se"

PRELUDE = """
    var INTERNAL = 0x8009002D, BLANK = 0x80040007;
    function newScanner() { return create('zidariz.idscanner'); }
    function fields(list) {
      return items(list).map(function (field) { return [field.FieldName, field.IsAccepted, field.Value]; });
    }
"""


class Scanner(Recorded):
    def calls_with(self, library, script, **input):
        self.profile.set_registry(SETTINGS, {"ScannerLibraryPath": library})
        return self.calls_of(PRELUDE + script, **input)

    def test_a_library_that_cannot_be_loaded(self):
        refused = "fails(INTERNAL, newScanner);"
        self.calls_of(PRELUDE + refused)
        self.profile.environment["LD_LIBRARY_PATH"] = str(LIBRARY.parent)
        self.calls_with(LIBRARY.name, refused)
        self.calls_with(BUILD / "tests/cloud/libcloud_client.so", refused)
        late = self.profile.folder / "late.so"
        self.calls_with(late, refused + "host.writeFile(input.late, host.readFile(input.source));" + refused,
                        late=late, source=LIBRARY)
        self.calls_with(late, "newScanner();")

    def test_the_whole_road(self):
        calls = self.calls_with(LIBRARY, """
            var scanner = newScanner(), strings = scanner.StringFields;
            equal(scanner.Version(), new Array(2049).join('v'));
            equal(scanner.GetSimilarityEstimation('Ёлка', 'Елка'), '0.75');
            scanner.ScanImage();
            scanner.ScanImage();
            equal([scanner.ImagesCount, scanner.ExportImage(1, 1)], [2, 'xxxx']);
            fails(INTERNAL, function () { scanner.ExportImage(0, 0); }, 'an image without a size');
            [[-1, 0], [2, 0], [0, 3], [0, -1], [0.5, 1]].forEach(function (place) {
              fails(E.INVALIDARG, function () { scanner.ExportImage(place[0], place[1]); }, place.join());
            });
            fails(BLANK, function () { scanner.RecognizeImage(); });
            scanner.SetConfigPath('/набор');
            fails(E.INVALIDARG, function () { scanner.SetConfigPath(''); });
            scanner.SetDocumentTypes('passport.*');
            scanner.RecognizeImage();
            equal(fields(strings), [['surname', 1, 'Иванова'], ['', 0, new Array(257).join('y')]]);
            equal(fields(scanner.ForensicFields), [['hologram', 1, 'passed'], ['ink', 0, '']]);
            equal(fields(scanner.ImageFields), [['photo', 1, 'W: 640 H: 480']]);
            scanner = null;
            equal(strings(1).FieldName, 'surname');
            """)
        self.assertEqual(calls, [
            "Create|2048", "IsReady|77", "Version", f"Similarity|{DEFAULT_BUNDLE}|Ёлка|Елка", "Scan|77", "Scan|77",
            "Size|5", "Export|5", "Size|1", "Prepare|/набор|passport.*", *(f"Process|33|{n}" for n in range(1, 7)),
            "Strings", "String|0", "Utf8|1", "FreeString|1", "String|1", "Utf8|2", "FreeString|2",
            "Checks", "Check|0", "FreeCheck|hologram", "Check|1", "FreeCheck|ink",
            "Pictures", "Picture|0", "FreePicture|photo", "Finish|6|11|22|33",
            *(f"Clear|{n}" for n in range(1, 7)), "Destroy|77"])

    def test_a_scanner_that_is_not_ready(self):
        self.profile.environment["ZAVUZED_TEST_NOT_READY"] = "1"
        self.profile.set_registry(SETTINGS, {"DefaultScannerConfigPath": "/bundle"})
        calls = self.calls_with(LIBRARY, """
            var scanner = newScanner();
            fails(E.INVALID_STATE, function () { scanner.ScanImage(); });
            scanner.SetDocumentTypes('any');
            scanner.RecognizeImage();
            scanner.RecognizeImage();
            equal([scanner.ImagesCount, scanner.StringFields.Count, scanner.ImageFields.Count], [0, 4, 0]);
            """)
        self.assertEqual(calls[2], "Prepare|/bundle|any")

    def test_failures_leave_nothing_behind(self):
        calls = self.calls_with(LIBRARY, """
            function failing(names, action) {
              names.split(' ').forEach(function (name) {
                answer(name, 1);
                fails(INTERNAL, action, name);
                answer(name, 0);
              });
            }
            failing('Create IsReady', newScanner);
            var scanner = newScanner();
            failing('Scan', function () { scanner.ScanImage(); });
            equal(scanner.ImagesCount, 0);
            scanner.ScanImage();
            scanner.ScanImage();
            failing('Version', function () { scanner.Version(); });
            failing('Similarity', function () { scanner.GetSimilarityEstimation('', ''); });
            failing('Size Export', function () { scanner.ExportImage(0, 0); });
            scanner.SetDocumentTypes('any');
            failing('Prepare Process Strings Utf8 FreeString Checks FreeCheck Pictures Picture Finish',
                    function () { scanner.RecognizeImage(); });
            answer('Clear', 1);
            """)
        names = [call.split("|")[0] for call in calls]
        self.assertEqual(names[:4], ["Create", "Create", "IsReady", "Destroy"])
        self.assertEqual(names.count("Finish"), names.count("Prepare") - 1)
        self.assertEqual(names.count("FreeString"), names.count("String"))
        self.assertEqual(calls[-3:], ["Clear|4", "Clear|7", "Destroy|77"])
