// The signed-XML object, as far as it goes without a key.

var NO_SIGNATURE = 0x800B0100, BAD_DATA = 0x80090005;

test('arguments', function () {
  var xml = create('zidariz.signedxml');
  [
    [], [create('zidariz.cadessigneddata')], [create('capicom.certificate')], ['a signer'],
    [create('zidariz.nvsigner'), 1], [create('zidariz.nvsigner'), '', '']
  ].forEach(function (call, index) {
    fails(E.INVALIDARG, function () { xml.Sign.apply(xml, call); }, 'Sign ' + index);
  });
  [[], [1], ['<a/>', 1], ['<a/>', '', '']].forEach(function (call, index) {
    fails(E.INVALIDARG, function () { xml.Verify.apply(xml, call); }, 'Verify ' + index);
  });
  fails(E.INVALIDARG, function () { xml.Content = 1; });
  ['SignatureType', 'SignatureMethod', 'SignatureOptions', 'DigestMethod'].forEach(function (name) {
    fails(E.NOTIMPL, function () { xml[name]; }, name);
  });
});

test('content is kept as it was given', function () {
  var xml = create('zidariz.signedxml');
  equal(xml.Content, '');
  var text = '<?xml version="1.0"?>\n<письмо>Да &amp; нет</письмо>\r\n<!-- 😀 -->';
  xml.Content = text;
  equal(xml.Content, text);
});

test('a signer without a certificate signs nothing', function () {
  var xml = create('zidariz.signedxml'), signer = create('zidariz.nvsigner');
  xml.Content = '<a/>';
  fails(E.INVALID_STATE, function () { xml.Sign(signer); });
  signer.Certificate = create('capicom.certificate');
  fails(E.INVALID_STATE, function () { xml.Sign(signer); }, 'an empty certificate object');
});

test('a document without a selected signature never verifies', function () {
  var signature = '<ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"/>';
  [
    ['<a/>', '', NO_SIGNATURE],
    ['<a>' + signature + '</a>', '//b', NO_SIGNATURE],
    ['<a>' + signature + '</a>', '/a', NO_SIGNATURE],
    ['<a><Signature/></a>', '', NO_SIGNATURE],
    ['not a document', '', BAD_DATA],
    ['<a>' + signature + '</a>', '//*[', E.INVALIDARG]
  ].forEach(function (call) {
    var xml = create('zidariz.signedxml');
    fails(call[2], function () { xml.Verify(call[0], call[1]); }, call[0] + ' ' + call[1]);
    equal([xml.Content, xml.Signers.Count], [call[0], 0]);
  });
});

test('a new document forgets the signers', function () {
  var xml = create('zidariz.signedxml');
  var document = '<a><ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#"/></a>';
  fails(BAD_DATA, function () { xml.Verify(document); });
  var signers = xml.Signers;
  equal(signers.Count, 1);
  equal(signers.Item(1).SignatureStatus.IsValid, false);
  fails(E.INVALID_STATE, function () { signers.Item(1).Certificate; });
  xml.Content = '<b/>';
  equal([signers.Count, xml.Signers.Count], [0, 0]);
});
