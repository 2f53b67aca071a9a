// Encrypts the piece, a file, `count` times as one stream, and decrypts that stream as it comes.
// Gives the count of bytes that came out, each output being Base64 of its own.
var piece = host.readFile(input.piece);
var length = 0;
var took = timed(function () {
  var writer = create('Zidariz.NVEnvelopedData'), reader = create('Zidariz.NVEnvelopedData');
  writer.Recipients.Add(myCertificate(input.thumbprint));
  writer.Algorithm.Name = input.cipher;
  for (var i = 0; i < input.count; i++) {
    var last = i === input.count - 1;
    var opened = reader.StreamDecrypt(writer.StreamEncrypt(piece, last), last);
    // Lines of 64 characters, each with CR LF: counted without a pass over the text.
    var size = opened.length, characters = size - 2 * Math.ceil(size / 66);
    var padding = opened.charAt(size - 3) !== '=' ? 0 : opened.charAt(size - 4) === '=' ? 2 : 1;
    length += characters / 4 * 3 - padding;
  }
});
output({took: took, length: length});
