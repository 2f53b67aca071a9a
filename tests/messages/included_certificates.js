function certificatesOf(data) {
  return items(data.Certificates).map(nameOf).sort();
}

test('the options choose the certificates', function () {
  var expected = {0: ['alice', 'intermediate'], 1: ['alice', 'intermediate', 'root'], 2: ['alice'], 256: []};
  for (var options in expected) {
    var data = signedData(input.content);
    data.SignCades(signerOf('alice', {Options: +options}), BES);
    equal(certificatesOf(data), expected[options], options);
  }
  fails(E.UNEXPECTED, function () { data.SignCades(signerOf('alice', {Options: 3}), BES); });
});

test('a co-signer adds the certificates that are missing', function () {
  var data = signedData(input.content);
  data.SignCades(signerOf('alice'), BES);
  [256, 3].forEach(function (options) {
    fails(E.UNEXPECTED, function () { data.CoSignCades(signerOf('bob', {Options: options}), BES); });
  });
  equal(signersOf(data), ['alice:false']);
  data.CoSignCades(signerOf('bob', {Options: 1}), BES);
  output(data.CoSignCades(signerOf('alice'), BES));
});

test('a chain that is needed must be valid', function () {
  var codes = {expired: 0x800B0101, untrusted: 0x800B0109, untrustedAndExpired: 0x800B010A};
  for (var name in codes) {
    var data = signedData(input.content);
    fails(codes[name], function () { data.SignCades(signerOf(name), BES); }, name);
    data.SignCades(signerOf(name, {Options: 2}), BES);
    fails(0x800B010A, function () { data.CoSignCades(signerOf(name), BES); }, name);
  }
  fails(codes.expired, function () { data.SignCades(signerOf('expired', {Options: 2, CheckCertificate: true}), BES); });
});
