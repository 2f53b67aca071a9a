// Imports the keys of a PFX file, and installs their certificates.
// zavuzed-host --approve import_pfx.js FILE.pfx PASSWORD

var CURRENT_USER = 1;
var ALLOW_UNTRUSTED_ROOT = 4;
var SEARCH_CONTAINERS = 0x40000000;  // for the key, since no request was made here
var BASE64 = 1;

var pfx = zavuzed.CreateObject('Zidariz.Store');
pfx.ImportPFX(host.readFile(host.args[0]), host.args[1]);

var certificates = pfx.Certificates;
for (var i = 1; i <= certificates.Count; ++i) {
  var certificate = certificates.Item(i);
  if (!certificate.HasPrivateKey()) continue;
  var enrollment = zavuzed.CreateObject('X509Enrollment.CX509Enrollment');
  enrollment.Initialize(CURRENT_USER);
  enrollment.InstallResponse(ALLOW_UNTRUSTED_ROOT | SEARCH_CONTAINERS, certificate.Export(0), BASE64);
  console.log('Imported ' + certificate.SubjectName);
}
