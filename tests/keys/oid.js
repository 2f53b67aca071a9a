var certificate = certificateOf(input);

function faces(oid) { return [oid.Value, oid.FriendlyName, oid.Name]; }

test('each of the three sets the others', function () {
  var extension = certificate.Extensions().Item(1), oid = extension.OID;
  oid.Name = 26;
  equal(faces(oid), ['1.3.6.1.5.5.7.1.1', 'Authority Information Access', 26]);
  oid.FriendlyName = 'Key Usage';
  equal(faces(extension.OID), ['2.5.29.15', 'Key Usage', 10]);

  fails(E.INVALIDARG, function () { oid.FriendlyName = 'key usage'; });
  fails(E.INVALIDARG, function () { oid.Name = 0; });
  fails(E.NOT_FOUND, function () { oid.Name = 27; });
  equal(oid.Name, 10);

  oid.Value = 'no identifier';
  equal(faces(oid), ['no identifier', 'no identifier', 0]);
});

test('the algorithm of a key cannot be changed', function () {
  var oid = certificate.PublicKey().Algorithm;
  fails(E.INVALID_STATE, function () { oid.Value = '2.5.29.15'; });
  fails(E.INVALID_STATE, function () { oid.FriendlyName = 'Key Usage'; });
  fails(E.INVALID_STATE, function () { oid.Name = 10; });
  equal(faces(oid), ['1.2.840.113549.1.1.1', 'RSA', 0]);
});
