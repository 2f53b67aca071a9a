// Verifies the messages of other programs, and gives each back with one more signature.

output(input.messages.map(function (message) {
  var valid = message.signers.map(function (name) { return name + ':true'; }).sort();
  if (message.detached && message.signers.length === 1) {
    var overHash = signedData();
    overHash.VerifyHash(hashOf(input.content, input.hashes[message.signers[0]]), message.encoded, BES);
    equal(signersOf(overHash), valid, message.label);
  }
  var data = signedData(message.detached && input.content);
  fails(0, function () { data.VerifyCades(message.encoded, BES, message.detached); }, message.label);
  equal(signersOf(data).sort(), valid, message.label);
  equal(data.Content, input.content, message.label);
  return data.CoSignCades(signerOf('witness'), BES);
}));
