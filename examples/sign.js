// Makes a detached CAdES-BES signature of a file.
// zavuzed-host --approve sign.js THUMBPRINT FILE SIGNATURE.p7s

var FIND_BY_THUMBPRINT = 0;
var BASE64_CONTENT = 1;
var CADES_BES = 1;
var DETACHED = true;

var store = zavuzed.CreateObject('Zidariz.Store');
store.Open();  // the user's "My"
var signer = zavuzed.CreateObject('Zidariz.NVSigner');
signer.Certificate = store.Certificates.Find(FIND_BY_THUMBPRINT, host.args[0]).Item(1);

var data = zavuzed.CreateObject('Zidariz.CadesSignedData');
data.ContentEncoding = BASE64_CONTENT;
data.Content = host.readFile(host.args[1]);
host.writeFile(host.args[2], data.SignCades(signer, CADES_BES, DETACHED));
console.log('Signed as ' + signer.Certificate.SubjectName);
