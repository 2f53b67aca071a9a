var validator = create('pkivalidator.privatekeyusagevalidator');

test('the bounds', function () {
  var both = certificateOf(input.both);
  equal([both.PrivateKeyUsagePeriodFrom.toISOString(), both.PrivateKeyUsagePeriodTo.toISOString()],
        ['2020-01-01T00:00:00.000Z', '2029-12-31T23:59:59.000Z']);
  fails(E.NOT_FOUND, function () { return certificateOf(input.ends).PrivateKeyUsagePeriodFrom; });
  fails(E.NOT_FOUND, function () { return certificateOf(input.none).PrivateKeyUsagePeriodTo; });
});

test('both bounds belong to the period, and a missing one leaves it open', function () {
  var moments = ['2019-12-31T23:59:59.999Z', '2020-01-01T00:00:00.000Z', '2029-12-31T23:59:59.000Z',
                 '2029-12-31T23:59:59.001Z'];
  var expected = {both: [false, true, true, false], starts: [false, true, true, true], ends: [true, true, true, false]};
  Object.keys(expected).forEach(function (name) {
    var certificate = certificateOf(input[name]);
    equal(moments.map(function (moment) { return validator.IsCertValidOnTime(certificate, new Date(moment)); }),
          expected[name], name);
  });
});

test("without the extension the certificate's validity counts", function () {
  equal(validator.IsCertValidNow(certificateOf(input.none)), true);
  equal(validator.IsCertValidNow(certificateOf(input.expired)), false);
});

test('failures', function () {
  fails(E.FAIL, function () { validator.IsCertValidNow(certificateOf(input.damaged)); });
  fails(E.INVALIDARG, function () { validator.IsCertValidNow(create('capicom.certificate')); });
  fails(E.NOTIMPL, function () { validator.IsChainValid(1, 2); });
});
