// Signs a file, or verifies another program's signature of it.
var content = host.readFile(input.content);
var took;
if (input.signature) {
  var signature = host.readFile(input.signature);
  took = timed(function () { signedData(content).VerifyCades(signature, BES, DETACHED); });
} else {
  var signer = mySigner(input.thumbprint);
  took = timed(function () { host.writeFile(input.out, signedData(content).SignCades(signer, BES, DETACHED)); });
}
output({took: took});
