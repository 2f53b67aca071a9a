// Decrypts a message with the key of a certificate in the user's or the machine's "My" store.
// zavuzed-host --approve decrypt.js MESSAGE.p7m FILE

var BASE64_CONTENT = 1;

var envelope = zavuzed.CreateObject('Zidariz.NVEnvelopedData');
envelope.ContentEncoding = BASE64_CONTENT;
envelope.Decrypt(host.readFile(host.args[0]));
host.writeFile(host.args[1], envelope.Content);
console.log('Decrypted');
