// Validates each of input.cases, a certificate with what its additional store holds, and gives the
// error bits of its chain's elements.

function imported(progId, encoded) {
  var object = create(progId);
  object.Import(encoded);
  return object;
}

function storeOf(contents) {
  var MEMORY = 0, READ_WRITE = 1;
  var store = create('capicom.store');
  store.Open(MEMORY, '', READ_WRITE);
  contents.certificates.forEach(function (der) { store.Add(imported('capicom.certificate', der)); });
  contents.crls.forEach(function (der) { store.AddCRL(imported('zidariz.crl', der)); });
  return store;
}

var shared = input.shared && storeOf(input.shared);
var results = {};
Object.keys(input.cases).forEach(function (name) {
  var certificate = imported('capicom.certificate', input.cases[name].certificate);
  certificate.AdditionalStore(shared || storeOf(input.cases[name]));
  var status = certificate.IsValid();
  results[name] = items(status.ErrorStatuses);
  equal(status.Result, !results[name].some(Boolean), name);
});
output(results);
