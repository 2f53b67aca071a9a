// Hashes the pieces, each a file, as one text.
var pieces = input.pieces.map(function (path) { return host.readFile(path); });
var value;
var took = timed(function () {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = GOST_2012_256;
  hashed.DataEncoding = BASE64;
  pieces.forEach(function (piece) { hashed.Hash(piece); });
  value = hashed.Value;
});
output({took: took, value: value});
