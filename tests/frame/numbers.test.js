// Whatever a member takes a number for, one that no 32-bit parameter holds is refused.

function keyWith(policy) {
  var key = create('X509Enrollment.CX509PrivateKey');
  key.ExportPolicy = policy;
  return key;
}

test('a number that does not fit is refused and changes nothing', function () {
  var key = keyWith(1), signer = create('Zidariz.NVSigner');
  var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
  var ids = create('X509Enrollment.CObjectIds'), id = create('X509Enrollment.CObjectId');
  request.InitializeFromPrivateKey(1, keyWith(0), '');
  request.ClientId = 5;
  signer.Options = 2;
  id.InitializeFromValue('1.2.3');
  ids.Add(id);
  var members = {
    'a DWORD property': function (x) { key.ExportPolicy = x; },
    'an int property': function (x) { request.ClientId = x; },
    'an enumeration': function (x) { signer.Options = x; },
    'an index': function (x) { return ids.ItemByIndex(x); }
  };
  [NaN, Infinity, -Infinity, 1e10, -2147483649, 4294967296].forEach(function (x) {
    for (var member in members) fails(E.INVALIDARG, function () { members[member](x); }, member + ' = ' + x);
  });
  equal([key.ExportPolicy, request.ClientId, signer.Options], [1, 5, 2]);
});

test('flags are taken as a page writes them, and fractions rounded', function () {
  equal([keyWith(0x80000000).ExportPolicy, keyWith(0xFFFFFFFF).ExportPolicy, keyWith(-1).ExportPolicy],
        [-0x80000000, -1, -1]);
  var id = create('X509Enrollment.CObjectId');
  id.InitializeFromAlgorithmName(3, 0x80000000, 0, 'RSA');
  equal(id.Value, '1.2.840.113549.1.1.1');
  equal([keyWith(2.5).ExportPolicy, keyWith(-2.5).ExportPolicy], [3, -3]);
});
