// Signs a small text and verifies the signature, again and again.
var signer = mySigner(input.thumbprint);
var content = host.readFile(input.content);
var took = timed(function () {
  for (var i = 0; i < input.count; ++i) {
    var signature = signedData(content).SignCades(signer, BES, DETACHED);
    signedData(content).VerifyCades(signature, BES, DETACHED);
  }
});
output({took: took});
