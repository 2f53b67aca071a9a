// Uses everything that the profile holds, and tells what that is.

function sign(certificate) {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = 101;
  hashed.Hash('text');
  var raw = create('Zidariz.RawSignature');
  raw.VerifyHash(hashed, certificate, raw.SignHash(hashed, certificate));
}

var own = items(openStore('My').Certificates).filter(function (certificate) {
  return certificate.Thumbprint !== input.guarded;
});
var pending = items(openStore('Request').Certificates);
own.concat(pending).forEach(sign);

var sites = create('zidariz.pluginconfiguration').TrustedSites, saved = [];
for (var i = 0; i < sites.Count; ++i) saved.push(sites.Item(i));

output({
  makeKey: pending.map(function (certificate) { return certificate.PrivateKey.ContainerName; }),
  install: own.map(function (certificate) { return certificate.Thumbprint; }),
  saveSite: saved
});
