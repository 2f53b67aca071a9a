// Lists the certificates of one of the user's stores: thumbprint, last day, validity and subject.
// zavuzed-host --approve list.js [STORE]

var CURRENT_USER = 2;

var store = zavuzed.CreateObject('Zidariz.Store');
store.Open(CURRENT_USER, host.args[0] || 'My');

var certificates = store.Certificates;
for (var i = 1; i <= certificates.Count; ++i) {
  var certificate = certificates.Item(i);
  console.log(certificate.Thumbprint, certificate.ValidToDate.toISOString().slice(0, 10),
              certificate.IsValid().Result ? 'valid' : 'invalid', certificate.SubjectName);
}
