var full = certificateOf(input.full), bare = certificateOf(input.bare);

// The properties of a view that are not the number 0.
function nonZero(view) {
  var found = [];
  for (var name in view) {
    if (name !== 'EKUs' && view[name] !== 0) found.push(name + '=' + JSON.stringify(view[name]));
  }
  return found.sort().join(' ');
}

test('key usage', function () {
  equal(nonZero(full.KeyUsage()),
        'IsCritical=1 IsDecipherOnlyEnabled=1 IsDigitalSignatureEnabled=1 IsKeyAgreementEnabled=1 IsPresent=1');
  equal(nonZero(certificateOf(input.root).KeyUsage()),
        'IsCRLSignEnabled=1 IsCritical=1 IsKeyCertSignEnabled=1 IsPresent=1');
});

test('extended key usage', function () {
  equal(nonZero(full.ExtendedKeyUsage()), 'IsPresent=1');
  equal(items(full.ExtendedKeyUsage().EKUs).map(function (usage) { return [usage.Name, usage.OID]; }),
        [[2, '1.3.6.1.5.5.7.3.2'], [0, '1.3.6.1.5.5.7.3.8'], [6, '1.3.6.1.4.1.311.10.3.4']]);
});

test('basic constraints', function () {
  equal(nonZero(full.BasicConstraints()),
        'IsCertificateAuthority=1 IsCritical=1 IsPathLenConstraintPresent=1 IsPresent=1 PathLenConstraint=3');
  equal(nonZero(certificateOf(input.root).BasicConstraints()), 'IsCertificateAuthority=1 IsCritical=1 IsPresent=1');
});

test('a missing extension gives an empty view, a damaged one an error every time', function () {
  var damaged = certificateOf(input.damaged);
  ['KeyUsage', 'ExtendedKeyUsage', 'BasicConstraints'].forEach(function (view) {
    equal(nonZero(bare[view]()), '', view);
    fails(0x8009310B, function () { damaged[view](); }, view);
    fails(0x8009310B, function () { damaged[view](); }, view + ' again');
  });
  equal([bare.ExtendedKeyUsage().EKUs.Count, bare.Extensions().Count], [0, 0]);
  equal(damaged.GetInfo(100), 'LEAF');
}, "Wine's crypt32 decodes a damaged extended key usage as absent");

test('public key', function () {
  var key = full.PublicKey();
  equal([key.Algorithm.Value, key.Length], ['1.2.840.113549.1.1.1', 2048]);
  equal(key.EncodedKey.Value().replace(/\r\n/g, ''), input.key);
  equal([key.EncodedParameters.Value(-1), (0, key.EncodedParameters)()], ['BQA=\r\n', 'BQA=\r\n']);
  fails(E.INVALIDARG, function () { key.EncodedKey.Value(2); });
  fails(E.INVALID_STATE, function () { key.Algorithm.Value = '1.2.3'; });
});

test('extensions', function () {
  var extensions = full.Extensions();
  equal(items(extensions).map(function (each) { return [each.OID.Value, each.IsCritical]; }),
        [['2.5.29.15', 1], ['2.5.29.37', 0], ['2.5.29.19', 1]]);
  equal(extensions(3).EncodedData.Format(), '30 06 01 01 ff 02 01 03');
  fails(E.INVALIDARG, function () { extensions.Item(4); });

  extensions(1).OID.Value = '';
  fails(E.INVALID_STATE, function () { return full.Extensions().Item(1).IsCritical; }, 'the view is shared');
});

test('Import drops the views of the previous certificate', function () {
  var before = full.KeyUsage();
  full.Import(input.bare);
  equal([before.IsPresent, full.KeyUsage().IsPresent, full.Extensions().Count], [1, 0, 0]);
});
