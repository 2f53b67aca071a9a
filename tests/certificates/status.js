var NOT_TIME_VALID = 1;
var WINE_LACKS_REVOCATION = "Wine's chains find no CRL for a certificate without distribution points, and flag its " +
    'revocation as unknown and offline';

var store = memoryStore([], input.crls);

function chainOf(status) {
  return items(status.ValidationCertificates).map(function (each) { return each.GetInfo(0); });
}

test('the status follows the additional store', function () {
  var certificate = certificateOf(input.good);
  certificate.AdditionalStore(store);
  var status = certificate.IsValid(), earlier = status.ValidationCertificates;
  equal([status.Result, chainOf(status)], [false, ['Good']]);

  store.Add(certificateOf(input.middle));
  certificate.IsValid();
  equal([status.Result, chainOf(status)], [true, ['Good', 'Middle', 'Test Root']]);
  equal(items(status.ErrorStatuses), [0, 0, 0]);
  equal(earlier.Count, 1);
}, WINE_LACKS_REVOCATION);

test('errors are reported for the certificate that has them', function () {
  var certificate = certificateOf(input.expired);
  certificate.AdditionalStore(store);
  var status = certificate.IsValid(), errors = status.ErrorStatuses;
  equal([status.Result, errors(1) & NOT_TIME_VALID, errors(2), errors(3)], [false, NOT_TIME_VALID, 0, 0]);
  fails(E.INVALIDARG, function () { errors.Item(4); });
}, WINE_LACKS_REVOCATION);

test('the additional store must be an open store', function () {
  var certificate = certificateOf(input.good);
  fails(E.INVALID_STATE, function () { certificate.AdditionalStore(create('capicom.store')); });
  fails(E.INVALIDARG, function () { certificate.AdditionalStore(certificate); });
});
