// Prints by how many KiB the process grows over `input.rounds` rounds, once it is warm.

function residentKiB() {
  var status = new TextDecoder().decode(Duktape.dec('base64', host.readFile('/proc/self/status')));
  return Number(/RssAnon:\s*(\d+)/.exec(status)[1]);
}

function signAndVerify(rounds) {
  for (var i = 0; i < rounds; ++i) {
    var signer = create('Zidariz.NVSigner');
    signer.Certificate = myCertificate(input.signer);
    var data = create('Zidariz.CadesSignedData');
    data.Content = 'round ' + i;
    data.VerifyCades(data.SignCades(signer, 1), 1);
    ok(data.Signers.Item(1).SignatureStatus.IsValid);
  }
}

signAndVerify(input.rounds / 10);
var before = residentKiB();
signAndVerify(input.rounds);
console.log(residentKiB() - before);
