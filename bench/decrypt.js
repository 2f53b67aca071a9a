// Opens a message, a file, with one Decrypt call. Gives the milliseconds that the call took and,
// when asked, the SHA-256 of what it opened.
var message = host.readFile(input.message);
var envelope = create('Zidariz.NVEnvelopedData');
envelope.ContentEncoding = BASE64;
var took = timed(function () { envelope.Decrypt(message); });
var done = {took: took};
if (input.digest) {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = SHA_256;
  hashed.DataEncoding = BASE64;
  hashed.Hash(envelope.Content);
  done.digest = hashed.Value;
}
output(done);
