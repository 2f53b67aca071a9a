// Verifies a detached signature of a file. One that is not valid throws an error that says why.
// zavuzed-host --approve verify.js FILE SIGNATURE.p7s

var BASE64_CONTENT = 1;
var CADES_BES = 1;
var DETACHED = true;

var data = zavuzed.CreateObject('Zidariz.CadesSignedData');
data.ContentEncoding = BASE64_CONTENT;
data.Content = host.readFile(host.args[0]);
data.VerifyCades(host.readFile(host.args[1]), CADES_BES, DETACHED);

var signers = data.Signers;
for (var i = 1; i <= signers.Count; ++i) {
  console.log('Valid signature of ' + signers.Item(i).Certificate.SubjectName);
}
