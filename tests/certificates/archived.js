var store = openStore('CA', 1);
store.Add(certificateOf(input));
var certificate = store.Certificates.Find(1, 'Root').Item(1);

test('the mark takes a Bool or a number', function () {
  [[256, true], [false, false], [true, true], [0, false]].forEach(function (row) {
    certificate.Archived = row[0];
    equal(certificate.Archived, row[1], 'after ' + row[0]);
  });
  [NaN, 1e10, -Infinity, 'yes'].forEach(function (value) {
    fails(E.INVALIDARG, function () { certificate.Archived = value; }, String(value));
  });
  equal(certificate.Archived, false, 'after the refused values');
});

test('it needs a writable system store that still has the certificate', function () {
  fails(E.INVALID_STATE, function () { return memoryStore([input]).Certificates.Item(1).Archived; });
  fails(E.ACCESSDENIED, function () { openStore('CA').Certificates.Item(1).Archived = true; });
  store.Remove(certificate);
  fails(E.NOT_FOUND, function () { return certificate.Archived; });
});

store.Add(certificate);
certificate.Archived = true;
