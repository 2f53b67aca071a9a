// The parts of a request: their states, their errors and their exact encodings.

var BLANK = 0x80040007, EMPTY = 0x80094004, AGAIN = 0x800704DF, EXISTS = 0x8009000F;
var UNKNOWN_ALGORITHM = 0x80091002, BAD_IA5 = 0x80092022;
var BASE64 = 1, BINARY = 2, HEX = 4;

// A new object, after a call of one of its methods.
function make(name, method) {
  var object = create('X509Enrollment.C' + name), a = arguments;
  switch (a.length) {
    case 2: object[method](); break;
    case 3: object[method](a[2]); break;
    case 4: object[method](a[2], a[3]); break;
    case 5: object[method](a[2], a[3], a[4]); break;
    case 6: object[method](a[2], a[3], a[4], a[5]); break;
  }
  return object;
}

function oid(dotted) { return make('ObjectId', 'InitializeFromValue', dotted); }

function listOf(name, elements) {
  var list = make(name);
  elements.forEach(function (element) { list.Add(element); });
  return list;
}

function typed(kind, input) { return make('X509Extension' + kind, 'InitializeEncode', input); }

function hexOf(extension) { return listOf('X509Extensions', [extension]).ItemByIndex(0).RawData(HEX); }

function otherName(text) {
  return make('AlternativeName', 'InitializeFromOtherName', oid('1.2.3'), BINARY, text, true);
}

function qualifier(text, type) { return make('PolicyQualifier', 'InitializeEncode', text, type); }

function policies(qualifiers) {
  var policy = make('CertificatePolicy', 'Initialize', oid('1.2.3'));
  var list = listOf('CertificatePolicies', [policy]);
  qualifiers.forEach(function (item) { policy.PolicyQualifiers.Add(item); });
  return list;
}

function readsFail(code, object, names) {
  names.split(' ').forEach(function (name) { fails(code, function () { return object[name]; }, name); });
}

test('an object identifier is initialised once', function () {
  var id = make('ObjectId');
  readsFail(EMPTY, id, 'Value FriendlyName');
  fails(E.NOTIMPL, function () { id.InitializeFromName(1); });
  ['abc', '', '1', '1.2.', '3.1', '1.2.3\u00004'].forEach(function (text) {
    fails(E.INVALIDARG, function () { id.InitializeFromValue(text); }, text);
  });
  id.InitializeFromValue('1.2.3.4');
  equal(id.Value, '1.2.3.4');
  readsFail(EMPTY, id, 'FriendlyName');
  fails(AGAIN, function () { id.InitializeFromValue('1.2.3'); });
  fails(AGAIN, function () { id.InitializeFromName(1); });
});

test('an algorithm is found by its exact name', function () {
  function named(group, keyFlags, name) {
    return make('ObjectId', 'InitializeFromAlgorithmName', group, keyFlags, 0, name).Value;
  }
  equal(oid('1.2.840.113549.1.1.1').FriendlyName, 'RSA');
  equal(named(1, 0, 'sha1'), '1.3.14.3.2.26');
  equal(named(3, 0x40000000, 'RSA'), '1.2.840.113549.1.1.1');
  fails(UNKNOWN_ALGORITHM, function () { named(1, 0, 'SHA1'); });
  fails(UNKNOWN_ALGORITHM, function () { named(2, 0, 'sha1'); });
});

test('lists count from 0 and share their elements', function () {
  var name = make('AlternativeName'), list = listOf('AlternativeNames', [name, name]);
  name.InitializeFromOtherName(oid('1.2.3'), BINARY, 'a', true);
  equal([list.Count, list.ItemByIndex(1).ObjectId.Value], [2, '1.2.3']);
  fails(E.INVALIDARG, function () { list.ItemByIndex(1.5); });
  fails(E.FAIL, function () { list.ItemByIndex(-1); });
  fails(E.INVALIDARG, function () { list.Add(oid('1.2.3')); });
  fails(E.INVALIDARG, function () { make('X509Extensions').Add(name); });
});

test('lists of identifiers and of extensions refuse duplicates', function () {
  fails(EXISTS, function () { listOf('ObjectIds', [oid('1.2.3'), oid('1.2.3')]); });
  var first = make('ObjectId'), blocked = listOf('ObjectIds', [first]);
  fails(EMPTY, function () { blocked.Add(oid('1.2.3')); });
  first.InitializeFromValue('1.2.3');
  fails(EXISTS, function () { blocked.Add(oid('1.2.3')); });
  blocked.Add(oid('1.2.4'));
  fails(EXISTS, function () { blocked.Add(oid('1.2.4')); });
  equal(blocked.Count, 2);

  var extensions = listOf('X509Extensions', [typed('KeyUsage', 0x80)]);
  var plain = make('X509Extension', 'Initialize', oid('2.5.29.15'), BASE64, 'AwIFoA==');
  fails(EXISTS, function () { extensions.Add(plain); });
  fails(BLANK, function () { extensions.Add(make('X509Extension')); });
  equal(extensions.Count, 1);
});

test('a plain extension gives back its bytes', function () {
  var extension = make('X509Extension');
  readsFail(EMPTY, extension, 'ObjectId');
  readsFail(E.NOTIMPL, extension, 'Critical');
  extension.Initialize(oid('1.2.3'), HEX, '03 02 05 A0');
  equal([extension.RawData(BASE64), extension.RawData(HEX)], ['AwIFoA==', '030205a0']);
  fails(AGAIN, function () { extension.Initialize(oid('1.2.3'), HEX, '0500'); });
  fails(AGAIN, function () { make('X509ExtensionKeyUsage', 'Initialize', oid('1.2.3'), HEX, '0500'); });
});

test('typed extensions are DER', function () {
  function template(major, minor) {
    return make('X509ExtensionTemplate', 'InitializeEncode', oid('1.2.3'), major, minor);
  }
  [
    [typed('KeyUsage', 0xA0), '030205a0'],
    [typed('KeyUsage', 0x01), '03020001'],
    [typed('KeyUsage', 0x8000), '0303070080'],
    [typed('KeyUsage', 0x17F00), '030100'],
    [typed('EnhancedKeyUsage', make('ObjectIds')), '3000'],
    [typed('IdentificationKind', 3), '020103'],
    [template(100, 0), '300706022a03020164'],
    [template(-1, 5), '300e06022a03020500ffffffff020105'],
    [typed('AlternativeNames', listOf('AlternativeNames', [otherName('я')])), '300ca00a06022a03a0040c02d18f'],
    [typed('CertificatePolicies', policies([])), '3006300406022a03'],
    [typed('CertificatePolicies', policies([qualifier('a', 1), qualifier('я', 2)])),
     '3029302706022a033021' + '300d06082b06010505070201160161' + '301006082b0601050507020230040c02d18f']
  ].forEach(function (row) { equal(hexOf(row[0]), row[1]); });
});

test('a typed extension is encoded once, but the identification kind again', function () {
  fails(AGAIN, function () { typed('KeyUsage', 0x80).InitializeEncode(0x20); });
  var kind = typed('IdentificationKind', 0);
  kind.InitializeEncode(2);
  [4, -1].forEach(function (number) { fails(E.INVALIDARG, function () { kind.InitializeEncode(number); }); });
  equal(hexOf(kind), '020102');
});

test('an extension with a bad element stays free for another try', function () {
  var names = make('X509ExtensionAlternativeNames'), extension = make('X509ExtensionCertificatePolicies');
  fails(EMPTY, function () { names.InitializeEncode(listOf('AlternativeNames', [make('AlternativeName')])); });
  names.InitializeEncode(listOf('AlternativeNames', [otherName('a')]));
  [
    [EMPTY, listOf('CertificatePolicies', [make('CertificatePolicy')])],
    [BLANK, policies([make('PolicyQualifier')])],
    [BAD_IA5, policies([qualifier('http://пример.test/', 1)])],
    [0, policies([])]
  ].forEach(function (row) { fails(row[0], function () { extension.InitializeEncode(row[1]); }); });
  ok(!('Critical' in names) && !('Initialize' in names));
});

test('an alternative name takes only a text to be wrapped', function () {
  [[BASE64, 'YQ==', true], [BINARY, '', true], [BINARY, 'a', false]].forEach(function (row) {
    fails(E.INVALIDARG, function () {
      make('AlternativeName', 'InitializeFromOtherName', oid('1.2.3'), row[0], row[1], row[2]);
    });
  });
});

test('qualifiers and pairs keep every character', function () {
  var text = 'Ёж 日本', notice = qualifier(text, 2);
  equal([notice.Qualifier, notice.Type, notice.ObjectId.Value], [text, 2, '1.3.6.1.5.5.7.2.2']);
  fails(E.NOTIMPL, function () { notice.RawData(BASE64); });
  fails(E.INVALIDARG, function () { qualifier(text, 3); });
  readsFail(BLANK, make('PolicyQualifier'), 'ObjectId Qualifier Type');

  var pair = make('X509NameValuePair', 'Initialize', '', '');
  pair.Initialize('', text);
  fails(AGAIN, function () { pair.Initialize('a', 'b'); });
  equal([pair.Name, pair.Value], ['', text]);
});

test('a new key has its defaults and checks what it is given', function () {
  var key = make('X509PrivateKey');
  readsFail(EMPTY, key, 'ContainerName UniqueContainerName ProviderName ProviderType Length Algorithm');
  readsFail(E.NOTIMPL, key, 'Pin');
  [['KeySpec', 3], ['KeySpec', -1], ['KeyProtection', 3], ['Existing', 1], ['Algorithm', '1.2.3']].forEach(
      function (row) { fails(E.INVALIDARG, function () { key[row[0]] = row[1]; }, row[0]); });
  key.Existing = true;
  equal([key.KeySpec, key.KeyUsage, key.ExportPolicy, key.KeyProtection, key.MachineContext, key.Existing],
        [2, 2, 0, 0, 0, 1]);
});

test('a request is blank until it has a key', function () {
  var request = make('X509CertificateRequestPkcs10'), key = make('X509PrivateKey');
  readsFail(BLANK, request,
            'ClientId HashAlgorithm Subject SmimeCapabilities PrivateKey X509Extensions NameValuePairs');
  fails(BLANK, function () { request.ClientId = 1; });
  request.InitializeFromPrivateKey(1, key, '');
  fails(AGAIN, function () { request.InitializeFromPrivateKey(1, key, ''); });
  fails(AGAIN, function () { request.InitializeDecode('', BASE64); });
  readsFail(EMPTY, request, 'HashAlgorithm Subject');
  request.SmimeCapabilities = true;
  request.PrivateKey.Length = 3072;
  equal([request.ClientId, request.SmimeCapabilities, key.Length], [5, 1, 3072]);
  equal(request.SignatureInformation, undefined);
});

test('an enrollment needs a request for all but installing', function () {
  var enrollment = make('X509Enrollment');
  fails(BLANK, function () { enrollment.InstallResponse(0, '', BASE64); });
  enrollment.Initialize(1);
  fails(AGAIN, function () { enrollment.Initialize(1); });
  fails(BLANK, function () { enrollment.CreateRequest(BASE64); });
  fails(BLANK, function () { enrollment.CertificateFriendlyName = 'a'; });
  readsFail(BLANK, enrollment, 'CertificateFriendlyName CertificateDescription');
  [1, 2, 8, -0x80000000].forEach(function (flags) {
    fails(E.ACCESSDENIED, function () { enrollment.InstallResponse(flags, '', BASE64); });
  });
  enrollment.Silent = true;
  equal([enrollment.Silent, enrollment.ForceReaderDialog], [true, false]);

  var spoilt = make('X509Enrollment');
  fails(BLANK, function () { spoilt.InitializeFromRequest(make('X509CertificateRequestPkcs10')); });
  fails(AGAIN, function () { spoilt.Initialize(1); });
});
