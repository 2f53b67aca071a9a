// The symmetric-algorithm object by itself: keys, IVs, modes and diversification.
var NTE_BAD_KEY = 0x80090003, NTE_BAD_DATA = 0x80090005;
var DATA = 'AAECAwQFBgcICQ==';  // ten bytes

function newKey(code) {
  var key = create('Zidariz.SymmetricAlgorithm');
  if (code === undefined) key.GenerateKey(); else key.GenerateKey(code);
  return key;
}

// Two objects with one key: diversified from one key with the same data.
function twins(code) {
  var base = newKey(code), data = new Array(41).join('5A'), pair = [];
  for (var i = 0; i < 2; i++) {
    base.DiversData = data;
    pair.push(base.DiversifyKey());
  }
  pair[1].IV = pair[0].IV;
  return pair;
}

test('keys and their IVs', function () {
  [[undefined, 16], [25, 16], [35, 16], [45, 32]].forEach(function (c) {
    matches(newKey(c[0]).IV, new RegExp('^[0-9A-F]{' + c[1] + '}$'), 'code ' + c[0]);
  });
  fails(E.INVALIDARG, function () { newKey(26); });
  fails(E.INVALIDARG, function () { newKey('25'); });

  var wide = newKey(45), narrow = newKey(25);
  fails(E.INVALIDARG, function () { wide.IV = '0011223344556677'; });
  wide.IV = '00112233445566778899AABBCCDDEEFF';
  equal(wide.IV, '00112233445566778899AABBCCDDEEFF');
  narrow.IV = '0011223344556677';
  narrow.IV = '00112233445566778899';  // longer is taken, and the block's start used
  ['001122334455667', '0011223344556677X', 'zz11223344556677'].forEach(function (bad) {
    fails(E.INVALIDARG, function () { narrow.IV = bad; }, bad);
  });
  equal(narrow.IV, '00112233445566778899');
});

test('modes keep the length or pad, and others are refused', function () {
  var pair = twins(35);
  equal(pair[0].Encrypt(DATA).length, 20);
  pair[1].SetMode(1);
  equal(pair[1].Encrypt(DATA).length, 32);
  fails(NTE_BAD_DATA, function () { pair[1].SetMode(5); });
  fails(NTE_BAD_DATA, function () { pair[1].SetPadding(2); });
  pair[1].SetPadding(1);
});

test('pieces of a message run on, and the other object decrypts them', function () {
  [25, 35, 45].forEach(function (code) {
    var pair = twins(code), plain = 'AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g';
    var whole = pair[0].Encrypt(plain, true);
    var pieces = pair[1].Encrypt('AAECAwQFBgcICQoL', false) +
                 pair[1].Encrypt('DA0ODxAREhMUFRYXGBkaGxwdHh8g', true);
    equal(pieces, whole, 'code ' + code);
    equal(pair[0].Decrypt(whole).replace(/\s/g, ''), plain, 'code ' + code);
    pair[1].IV = new Array(code === 45 ? 33 : 17).join('0');  // reaches no key that has started
    equal(pair[1].Encrypt(plain), whole, 'code ' + code);
  });
});

test('diversification', function () {
  var base = newKey(25);
  fails(E.INVALIDARG, function () { base.DiversData = new Array(40).join('00'); });
  base.DiversData = new Array(41).join('00');
  var first = base.DiversifyKey();
  equal(base.DiversData, '');
  equal(first.DiversData, new Array(41).join('00'));
  var second = base.DiversifyKey(), third = base.DiversifyKey();
  matches(second.DiversData, /^[0-9A-F]{80}$/);
  ok(second.DiversData !== third.DiversData, 'fresh data each time');
  third.IV = second.IV;
  ok(second.Encrypt(DATA) !== third.Encrypt(DATA), 'keys that differ');
});

test('arguments and missing keys', function () {
  var none = create('Zidariz.SymmetricAlgorithm');
  fails(NTE_BAD_KEY, function () { none.Encrypt(DATA); });
  fails(NTE_BAD_KEY, function () { none.DiversifyKey(); });
  fails(NTE_BAD_KEY, function () { none.SetMode(3); });
  var key = newKey();
  fails(E.INVALIDARG, function () { key.Encrypt(DATA, true, 1); });
  ok(codeOf(function () { key.Encrypt('AAECAwQFBgcICQ'); }) !== 0, 'not Base64');
  fails(E.INVALIDARG, function () { key.Decrypt('ABC'); });
  equal(key.Encrypt(DATA, 'any value').length, 20);
  fails(E.INVALIDARG, function () { key.LegacyPluginSymmetricExport = 1; });
  key.LegacyPluginSymmetricExport = true;
  fails(E.NOTIMPL, function () { return key.LegacyPluginSymmetricExport; });
  fails(E.INVALIDARG, function () { key.ExportKey(create('Zidariz.HashedData')); });
  fails(E.INVALIDARG, function () { key.ImportKey(create('CAPICOM.Certificate'), 'text'); });
  fails(E.FAIL, function () { key.ExportKey(create('CAPICOM.Certificate')); });
  fails(E.FAIL, function () { key.ImportKey('00:00:00', create('CAPICOM.Certificate')); });
});
