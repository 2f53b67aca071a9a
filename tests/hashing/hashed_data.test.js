// The states of the hashed-data object.

var SHA1_OF_AB = '5B4085401E259F3918FB1701D3D9399C2C8CCE73';  // of 61 00 62 00

function sha1() {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = 0;
  return hashed;
}

test('a new object has no value', function () {
  var hashed = create('Zidariz.HashedData');
  equal([hashed.Algorithm, hashed.DataEncoding, hashed.Key], [100, 0, '']);
  fails(E.INVALIDARG, function () { return hashed.Value; });
});

test('text is hashed as UTF-16, and reading the value starts anew', function () {
  var hashed = sha1();
  hashed.Hash('a');
  hashed.Hash('b');
  equal([hashed.Value, hashed.Value], [SHA1_OF_AB, SHA1_OF_AB]);
  hashed.Hash('ab');
  equal(hashed.Value, SHA1_OF_AB);
});

test('a setting drops the hash, and a refused piece does not', function () {
  var hashed = sha1();
  hashed.Hash('dropped');
  hashed.DataEncoding = 1;
  hashed.Hash('YQA=');
  ok(codeOf(function () { hashed.Hash('YgA'); }) !== 0);
  fails(E.INVALIDARG, function () { hashed.DataEncoding = 2; });
  hashed.Hash('YgA=');
  equal(hashed.Value, SHA1_OF_AB);
});

test('a ready value must have the size of the hash', function () {
  var hashed = sha1();
  fails(E.INVALIDARG, function () { hashed.SetHashValue(SHA1_OF_AB.slice(2)); });
  hashed.SetHashValue(SHA1_OF_AB.toLowerCase());
  fails(0x8009000C, function () { hashed.Hash('more'); });
  equal(hashed.Value, SHA1_OF_AB);
});

test('an algorithm is refused at its first use', function () {
  [[1, 0x80090008], [2, 0x80090008], [7, E.INVALIDARG]].forEach(function (row) {
    var hashed = sha1();
    hashed.Algorithm = row[0];
    fails(row[1], function () { hashed.Hash('a'); }, 'algorithm ' + row[0]);
  });
});
