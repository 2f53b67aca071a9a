// Validates each of input.cases, a certificate with what its additional store holds, and gives the
// error bits of its chain's elements.

var shared = input.shared && memoryStore(input.shared.certificates, input.shared.crls);
var results = {};
Object.keys(input.cases).forEach(function (name) {
  var given = input.cases[name];
  var certificate = certificateOf(given.certificate);
  certificate.AdditionalStore(shared || memoryStore(given.certificates, given.crls));
  var status = certificate.IsValid();
  results[name] = items(status.ErrorStatuses);
  equal(status.Result, !results[name].some(Boolean), name);
});
output(results);
