var OTHER = 'b3RoZXI=', GOST_256 = 101;

function signed(detached) {
  var data = signedData(input.content);
  data.SignCades(signerOf('alice'), BES, detached);
  return data.CoSignCades(signerOf('bob'), BES);
}

test('types', function () {
  var data = signedData(input.content), signer = signerOf('alice');
  [PLAIN_CMS, 0x20001, 0x40001].forEach(function (type) { equal(data.GetMsgType(data.SignCades(signer, type)), BES); });
  var message = data.SignCades(signer, BES, false, -1);
  matches(message, /^([A-Za-z0-9+\/]{76}\r\n)+[A-Za-z0-9+\/=]{1,76}$/);
  equal([data.IsMsgType(message, BES), data.IsMsgType(message, T), data.GetMsgType(input.plain)], [true, false, PLAIN_CMS]);
  fails(E.INVALIDARG, function () { data.SignCades(signer, 2); });
  fails(E.INVALIDARG, function () { data.CoSignCades(signer, 2); });
  fails(E.INVALIDARG, function () { data.EnhanceCades(BES, 'http://127.0.0.1:1/'); });
  fails(E.INVALIDARG, function () { data.Sign(signer); }, 'the default type needs a time stamp');
  fails(E.INVALIDARG, function () { data.CoSign(signer); });
  equal(signersOf(data), ['alice:false']);
});

test('a text is signed as UTF-16', function () {
  var data = create('zidariz.cadessigneddata'), reader = signedData();
  data.Content = 'Да';
  data.DisplayData = 1;
  data.SignCades(signerOf('alice'), BES);
  reader.VerifyCades(data.CoSignCades(signerOf('bob'), BES), BES);
  equal(reader.Content, 'FAQwBA==');
});

test('what was read goes with the message', function () {
  var data = signedData();
  data.VerifyCades(signed(false), BES);
  var signers = data.Signers, alice = signers(1), certificates = data.Certificates;
  data.CoSignCades(signerOf('alice'), BES);
  equal([signers.Count, certificates.Count, alice.SignatureStatus.IsValid], [0, 0, true]);
  equal(signersOf(data), ['alice:false', 'bob:false', 'alice:false']);
  equal([signers.Count, certificates.Count], [3, 3]);
  fails(E.NOT_FOUND, function () { signers(1).SigningTime; });
  fails(E.INVALIDARG, function () { data.Content = '***'; });
  equal(data.Signers.Count, 3);
  data.Content = OTHER;
  fails(NO_SIGNATURE, function () { data.Signers; });
});

test('verification stops at a bad signer, unless it is over a hash', function () {
  var data = signedData(input.content);
  fails(0x80090006, function () { data.VerifyCades(input.secondOfThreeBroken, BES, true); });
  equal(signersOf(data).map(function (signer) { return /true/.test(signer); }), [true, false, false]);
  fails(E.NOT_FOUND, function () { data.Signers(3).SigningTime; });
  data.VerifyHash(hashOf(input.content, GOST_256), input.secondOfThreeBroken, BES);
  equal(signersOf(data).map(function (signer) { return /true/.test(signer); }), [true, false, true]);
  fails(NO_SIGNER, function () { data.VerifyCades('no message', BES); });
  equal(signersOf(data).filter(function (signer) { return /true/.test(signer); }), []);
});

test('co-signing needs the content that was signed', function () {
  var hashed = hashOf(input.content, GOST_256), data = signedData();
  data.SignHash(hashed, signerOf('alice'), BES);
  fails(NO_SIGNATURE, function () { data.CoSignCades(signerOf('bob'), BES); });
  data.VerifyHash(hashed, signed(true), BES);
  fails(NO_SIGNATURE, function () { data.CoSignCades(signerOf('bob'), BES); });

  data.Content = OTHER;
  data.SignCades(signerOf('alice'), BES, true);
  data.SignHash(hashed, signerOf('alice'), BES);
  fails(HASH_VALUE, function () { data.CoSignCades(signerOf('bob'), BES); });
});

test('a failed verification of a hash does not detach the held message', function () {
  var data = signedData(input.content), reader = signedData();
  data.SignCades(signerOf('alice'), BES);
  fails(NO_SIGNER, function () { data.VerifyHash(hashOf(input.content, GOST_256), 'no message', BES); });
  reader.VerifyCades(data.CoSignCades(signerOf('bob'), BES), BES);
  equal([reader.Content, signersOf(reader)], [input.content, ['alice:true', 'bob:true']]);
});

test('an additional store supplies a certificate', function () {
  var message = signedData(input.content).SignCades(signerOf('alice', {Options: 256}), BES);
  var data = signedData(), store = openStore('', 1, 0);
  fails(NO_SIGNER_CERT, function () { data.VerifyCades(message, BES); });
  data.AdditionalStore(store);
  store.Add(certificateOf(input.alice));
  data.VerifyCades(message, BES);
});
