// The signed-data, signer and attribute objects, as far as they go without a key.

var NO_SIGNATURE = 0x800B0100, ASN1_EOD = 0x80093102;

test('a new signed-data object holds nothing', function () {
  var data = create('zidariz.cadessigneddata'), signer = create('zidariz.nvsigner');
  equal([data.Content, data.ContentEncoding, data.DisplayData], ['', 0, 0]);
  fails(NO_SIGNATURE, function () { data.Signers; });
  fails(NO_SIGNATURE, function () { data.Certificates; });
  fails(NO_SIGNATURE, function () { data.CoSignCades(signer, 1, 0, 'not looked at'); });
  fails(NO_SIGNATURE, function () { data.CoSignHash(create('zidariz.hasheddata'), signer, 1, 7); });
  fails(NO_SIGNATURE, function () { data.EnhanceCades(5, ''); });
  fails(E.INVALID_STATE, function () { data.AdditionalStore(create('capicom.store')); });
  fails(0x8009100E, function () { data.Verify('no message', false, 'not looked at'); });
});

test('content and display settings', function () {
  var data = create('zidariz.cadessigneddata');
  data.Content = 'Да';
  data.ContentEncoding = 1;
  equal(data.Content, 'FAQwBA==');
  fails(E.INVALIDARG, function () { data.Content = 'not Base64'; });
  equal(data.Content, '');
  [1, 0, 2].forEach(function (display) {
    data.DisplayData = display;
    equal(data.DisplayData, display);
  });
  [3, -1].forEach(function (display) { fails(E.INVALIDARG, function () { data.DisplayData = display; }); });
  equal(data.DisplayData, 2);
});

test('wrong arguments', function () {
  var data = create('zidariz.cadessigneddata'), signer = create('zidariz.nvsigner');
  var hashed = create('zidariz.hasheddata');
  [
    ['SignCades'], ['SignCades', hashed], ['SignCades', signer, undefined], ['SignCades', signer, 1, 1],
    ['SignCades', signer, 1, false, 1], ['SignCades', signer, 1, false, 2], ['SignCades', signer, 1, false, 0, 0],
    ['Sign', signer, false, 0, 0], ['SignHash', hashed], ['SignHash', signer, hashed], ['SignHash', hashed, signer, 1, 2],
    ['CoSign', signer, 0, 0], ['CoSignCades', signer, 1, 2], ['EnhanceCades', 5], ['EnhanceCades', 5, '', 2],
    ['VerifyCades', ''], ['VerifyCades', 'MAA=', 2], ['VerifyHash', hashed, ''], ['VerifyHash', hashed, 'MAA=', 2],
    ['AdditionalStore'], ['IsMsgType', 'MAA='], ['GetMsgType', 'MAA=', 1], ['GetMsgType', 'MAA']
  ].forEach(function (call, index) {
    fails(E.INVALIDARG, function () { data[call[0]].apply(data, call.slice(1)); }, 'call ' + index);
  });
});

test('a new signer', function () {
  var signer = create('zidariz.nvsigner');
  equal([signer.TSAAddress, signer.Options, signer.CheckCertificate, signer.SignatureStatus.IsValid], ['', 0, false, false]);
  ['CRLs', 'OCSPResponses', 'AuthenticatedAttributes2', 'UnauthenticatedAttributes'].forEach(function (list) {
    equal(signer[list].Count, 0, list);
  });
  ['Certificate', 'SigningTime', 'SignatureTimeStampTime'].forEach(function (name) {
    fails(E.INVALID_STATE, function () { signer[name]; }, name);
  });
  fails(E.NOTIMPL, function () { signer.KeyPin; });
  fails(E.NOTIMPL, function () { signer.AuthenticatedAttributes; });
  fails(E.NOTIMPL, function () { signer.SignatureStatus.IsValid = true; });
  fails(E.INVALIDARG, function () { signer.Certificate = create('capicom.store'); });
  fails(E.INVALIDARG, function () { signer.CheckCertificate = 1; });
  signer.TSAAddress = 'http://первый';
  signer.AdditionalTSAAddress('http://second');
  equal(signer.TSAAddress, 'http://первый');
});

test('signing needs a certificate object that holds one', function () {
  var data = create('zidariz.cadessigneddata'), signer = create('zidariz.nvsigner');
  fails(E.INVALID_STATE, function () { data.SignCades(signer, 1); });
  signer.Certificate = create('zidariz.certificate');
  signer.Options = 2;
  fails(E.INVALID_STATE, function () { data.SignCades(signer, 1); });
  signer.KeyPin = '1234';
  fails(E.INVALID_STATE, function () { data.SignHash(create('zidariz.hasheddata'), signer, 1); });
});

test('the name of an attribute', function () {
  var attribute = create('zidariz.nvattribute');
  fails(E.INVALID_STATE, function () { attribute.Name; });
  fails(ASN1_EOD, function () { attribute.Value; });
  var oids = {0: '1.2.840.113549.1.9.5', 1: '1.3.6.1.4.1.311.88.2.1', 2: '1.3.6.1.4.1.311.88.2.2', 256: '1.2.643.2.74.2.1.1.1'};
  for (var name in oids) {
    attribute.Name = +name;
    equal([attribute.Name, attribute.OID.Value], [+name, oids[name]]);
  }
  attribute.OID.Value = '1.2.3';
  attribute.Value = 'text';
  attribute.OID.Value = '1.2.4';
  equal([attribute.Name, attribute.Value], [-1, 'text']);
  fails(E.INVALIDARG, function () { attribute.Name = -1; });
  fails(ASN1_EOD, function () { attribute.Value; }, 'a refused name has emptied the value');
  equal(attribute.OID.Value, '1.2.4');
});

test('the value of an attribute', function () {
  var attribute = create('zidariz.nvattribute');
  attribute.Value = 'Да\0 and what follows a zero';
  equal([attribute.ValueEncoding, attribute.Value], [-1, 'Да']);
  attribute.ValueEncoding = 0;
  equal(attribute.Value, 'BATQlNCw');
  var long = new Array(41).join('AQID');
  attribute.Value = long;
  fails(0x8007000D, function () { attribute.Value = '***'; });
  [7, true, null].forEach(function (value) { fails(E.INVALIDARG, function () { attribute.Value = value; }); });
  [1, 2].forEach(function (encoding) { fails(E.INVALIDARG, function () { attribute.ValueEncoding = encoding; }); });
  equal(attribute.Value, long);
  [new Date(Date.UTC(2024, 1, 29, 23, 59, 58)), '2024-02-29T23:59:58.000Z'].forEach(function (time) {
    attribute.ValueEncoding = -1;
    attribute.Value = time;
    equal([attribute.ValueEncoding, attribute.Value], [0, 'Fw0yNDAyMjkyMzU5NTha']);
  });
});

test('a list shares its attributes', function () {
  var signer = create('zidariz.nvsigner'), list = signer.AuthenticatedAttributes2;
  var first = create('zidariz.nvattribute'), second = create('zidariz.nvattribute');
  [first, second, first].forEach(function (attribute) { list.Add(attribute); });
  first.Name = 1;
  list(2).Name = 2;
  equal(second.Name, 2);
  list.Remove(1);
  equal(items(signer.AuthenticatedAttributes2).map(function (attribute) { return attribute.Name; }), [2, 1]);
  equal(signer.UnauthenticatedAttributes.Count, 0);
  fails(E.INVALIDARG, function () { list.Add(signer); });
  fails(E.INVALIDARG, function () { list.Item(3); });
  fails(E.INVALIDARG, function () { list.Remove(0); });
  list.Clear();
  equal(list.Count, 0);
});
