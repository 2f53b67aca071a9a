// Signs a file, as a page that a user opens once does.
var signer = mySigner(input.thumbprint);
host.writeFile(input.out, signedData(host.readFile(input.content)).SignCades(signer, BES, DETACHED));
