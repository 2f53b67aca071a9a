var WRONG_PIN = 0x8010006B, CANCELLED = 0x8010006E;

function newSigner() {
  var signer = create('zidariz.nvsigner');
  signer.Certificate = certificateOf(input.certificate);
  signer.Certificate.FindPrivateKey();
  return signer;
}

var data = signedData(input.content), hashed = hashOf(input.content, 101), signer = newSigner();
fails(CANCELLED, function () { data.SignCades(signer, BES); }, 'the only dialog of this page');
signer.KeyPin = 'wrong';
fails(WRONG_PIN, function () { data.SignCades(signer, BES); });

signer.KeyPin = input.pin + '\0 and what follows a zero';
data.SignCades(signer, BES, true);
data.CoSignCades(signer, BES);
var messages = [data.CoSignHash(hashed, signer, BES)];

signer.KeyPin = 'too late: the key has its PIN';
messages.push(data.SignHash(hashed, signer, BES));

// Once the signer that unlocked the key is gone, another signer of the same certificate finds it
// unlocked only if the certificate kept the key's provider open.
var next = create('zidariz.nvsigner');
next.Certificate = signer.Certificate;
signer = null;
output({messages: messages, next: codeOf(function () { data.SignCades(next, BES); })});
