// Trusts an authority's root certificate, once the user has agreed, and stores its CRL.
// zavuzed-host --approve trust.js ROOT.der [CRL.der]

var CURRENT_USER = 2;
var READ_WRITE = 1;

var store = zavuzed.CreateObject('Zidariz.Store');
var root = zavuzed.CreateObject('Zidariz.Certificate');
root.Import(host.readFile(host.args[0]));
store.Open(CURRENT_USER, 'ROOT', READ_WRITE);
store.Add(root);

if (host.args[1]) {
  var crl = zavuzed.CreateObject('Zidariz.CRL');
  crl.Import(host.readFile(host.args[1]));
  store.Open(CURRENT_USER, 'CA', READ_WRITE);
  store.AddCRL(crl);
}
console.log('Trusting ' + root.SubjectName);
