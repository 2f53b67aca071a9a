// Encrypts a file for the holders of certificates in the user's "My" store, in pieces.
// zavuzed-host --approve encrypt.js FILE MESSAGE.p7m THUMBPRINT...

var FIND_BY_THUMBPRINT = 0;
var KUZNYECHIK_WITH_MAC = 46;  // GOST R 34.12-2015, 128-bit block, CTR-ACPKM with OMAC
var PIECE = 1 << 20;           // characters of Base64, a multiple of 4

var store = zavuzed.CreateObject('Zidariz.Store');
store.Open();
var envelope = zavuzed.CreateObject('Zidariz.NVEnvelopedData');
envelope.Algorithm.Name = KUZNYECHIK_WITH_MAC;
for (var i = 2; i < host.args.length; ++i) {
  var recipient = store.Certificates.Find(FIND_BY_THUMBPRINT, host.args[i]).Item(1);
  envelope.Recipients.Add(recipient);
  console.log('For ' + recipient.SubjectName);
}

var content = host.readFile(host.args[0]), message = '';
for (var at = 0; at < content.length || at === 0; at += PIECE) {
  message += envelope.StreamEncrypt(content.substr(at, PIECE), at + PIECE >= content.length);
}
host.writeFile(host.args[1], message.replace(/\s/g, ''));
