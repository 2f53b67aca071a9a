// input: a list of {algorithm, pieces, key}. Gives the value of each.
output(input.map(function (task) {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = task.algorithm;
  hashed.DataEncoding = 1;
  if (task.key) hashed.Key = task.key;
  task.pieces.forEach(function (piece) { hashed.Hash(piece); });
  return {value: hashed.Value, key: hashed.Key};
}));
