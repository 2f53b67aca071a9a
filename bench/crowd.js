// One IsValid of a certificate beside a store of what a hostile page gives it, or one VerifyCades of
// a message that a hostile sender made. The host's own time and memory are what the crowd costs.
var found = {};
if (input.message) {
  var data = create('Zidariz.CadesSignedData');
  found.code = codeOf(function () { data.VerifyCades(input.message, BES); });
} else {
  var store = openStore('', 1, 0);
  if (input.bundle) store.Import(input.bundle);
  input.crls.forEach(function (crl) { store.AddCRL(crlOf(crl)); });
  var certificate = certificateOf(input.certificate);
  certificate.AdditionalStore(store);
  found.errors = items(certificate.IsValid().ErrorStatuses);
}
output(found);
