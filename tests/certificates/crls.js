test('fields are those that openssl wrote', function () {
  var crl = crlOf(input.full);
  equal([crl.IssuerName, crl.Thumbprint, crl.AuthKeyID], ['CN=Test Root, O=Trust, C=RU', input.thumbprint, input.keyId]);
  equal([crl.ThisUpdate, crl.NextUpdate, crl.CRLNextPublish],
        ['2024-02-29T10:11:12.000Z', '2051-01-01T00:00:00.000Z', '2030-01-02T03:04:05.000Z']);
  equal(crl.Export(0).replace(/\r\n/g, ''), input.full);
}, "Wine's crypt32 quotes name values that hold spaces");

test('Import replaces the list, and a failed one leaves none', function () {
  var crl = crlOf(input.full);
  crl.Import(input.bare);
  fails(E.NOT_FOUND, function () { return crl.AuthKeyID; });
  fails(E.NOT_FOUND, function () { return crl.CRLNextPublish; });
  ok(codeOf(function () { crl.Import(input.certificate); }));
  fails(E.INVALID_STATE, function () { return crl.IssuerName; });
});

test("a store's CRLs are a snapshot", function () {
  var store = memoryStore([], [input.full]), crls = store.CRLs;
  store.RemoveCRL(crls(1));
  store.Close();
  equal([crls.Count, crls.Item(1).Thumbprint], [1, input.thumbprint]);
  fails(E.INVALIDARG, function () { crls.Item(0); });
  fails(E.NOT_FOUND, function () { crls.Item(2); });
});
