// Signs in every way with each kind of key. A message's label says whether it is detached.

var names = Object.keys(input.hashes), made = {};

names.forEach(function (name) {
  made[name + '-attached'] = signedData(input.content).SignCades(signerOf(name), BES);
  made[name + '-detached'] = signedData(input.content).SignCades(signerOf(name), BES, true);
  made[name + '-hash-detached'] = signedData().SignHash(hashOf(input.content, input.hashes[name]), signerOf(name), BES);
});

var attached = signedData(), detached = signedData(input.content), overHash = signedData();
attached.VerifyCades(made[names[0] + '-attached'], BES);
detached.VerifyCades(made[names[0] + '-detached'], BES, true);
overHash.VerifyHash(hashOf(input.content, input.hashes[names[0]]), made[names[0] + '-hash-detached'], BES);
names.slice(1).forEach(function (name) {
  made['all-attached'] = attached.CoSignCades(signerOf(name), BES);
  made['all-detached'] = detached.CoSignCades(signerOf(name), BES);
  made['all-hash-detached'] = overHash.CoSignHash(hashOf(input.content, input.hashes[name]), signerOf(name), BES);
});

var twice = signedData(input.content);
twice.SignCades(signerOf('rsa'), BES, true);
made['rsa-twice-detached'] = twice.CoSignCades(signerOf('rsa'), BES);

output(made);
