// What creating a request does to its key, to its objects and to the store "Request".

var EMPTY = 0x80094004, READ_ONLY = 0x80071779, EXISTS = 0x8009000F, BAD_KEYSET = 0x80090016;

function prepare(properties) {
  var key = create('X509Enrollment.CX509PrivateKey');
  key.Length = 1024;
  for (var name in properties) key[name] = properties[name];
  var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
  request.InitializeFromPrivateKey(1, key, '');
  var enrollment = create('X509Enrollment.CX509Enrollment');
  enrollment.InitializeFromRequest(request);
  return {key: key, request: request, enrollment: enrollment,
          create: function () { return enrollment.CreateRequest(1); }};
}

function decode(text) {
  var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
  request.InitializeDecode(text, 1);
  return request;
}

function extensionsOf(request) {
  var all = [];
  for (var i = 0; i < request.X509Extensions.Count; ++i) {
    var extension = request.X509Extensions.ItemByIndex(i);
    all.push([extension.ObjectId.Value, extension.RawData(4)]);
  }
  return all;
}

test('keys made at once get containers and placeholders of their own', function () {
  var names = [1, 2, 3].map(function () {
    var made = prepare({ProviderName: 'Counts only with a type'});
    made.create();
    equal([made.key.ProviderType, made.key.ProviderName], [1, 'Microsoft Strong Cryptographic Provider']);
    matches(made.key.ContainerName, /^[0-9a-f]{9}(-[0-9a-f]{4}){3}-[0-9a-f]{11}$/);
    return made.key.UniqueContainerName;
  });
  var placeholders = items(openStore('Request').Certificates);
  equal(placeholders.map(function (item) { return item.PrivateKey.UniqueContainerName; }).sort(), names.sort());
  placeholders.forEach(function (item) {
    matches(item.SerialNumber, /^[4-7][0-9A-F]{31}$/);
    ok(Math.abs(item.ValidFromDate - Date.now()) < 600000);
    equal(Math.round((item.ValidToDate - item.ValidFromDate) / 86400000), 365);
  });
});

test('a request is created once, and freezes its key and its names', function () {
  var made = prepare({ContainerName: 'once'});
  made.enrollment.CertificateFriendlyName = 'Подпись';
  made.create();
  equal(made.enrollment.CertificateFriendlyName, 'Подпись');
  fails(E.INVALID_STATE, function () { made.enrollment.CertificateDescription = 'late'; });
  fails(EXISTS, made.create);
  fails(READ_ONLY, function () { made.key.ContainerName = 'other'; });
  fails(READ_ONLY, function () { made.key.KeySpec = 3; });
  made.key.Pin = 'kept, and never used';
});

test('an existing key is opened, and never replaced', function () {
  var first = prepare({ContainerName: 'existing'});
  first.create();
  fails(EXISTS, prepare({ContainerName: 'existing'}).create);

  var second = prepare({ContainerName: 'existing', Existing: true});
  second.create();
  equal(second.key.ProviderName, 'Microsoft Base Cryptographic Provider v1.0');
  equal(extensionsOf(second.request), extensionsOf(first.request), 'the same key identifier');
  fails(EXISTS, second.create);

  fails(BAD_KEYSET, prepare({ContainerName: 'missing', Existing: true}).create);
  fails(0x8009000D, prepare({ContainerName: 'existing', Existing: true, KeySpec: 1}).create);
  fails(0x80090017, prepare({KeySpec: 0}).create);
});

test('a request is read back, but cannot be signed again', function () {
  var made = prepare({}), request = decode(made.create());
  equal(extensionsOf(request), extensionsOf(made.request));
  fails(EMPTY, function () { return request.PrivateKey; });
  var enrollment = create('X509Enrollment.CX509Enrollment');
  enrollment.InitializeFromRequest(request);
  fails(0x80040007, function () { enrollment.CreateRequest(1); });
});

test('a container name with a zero character is refused, not cut at it', function () {
  var name = 'nul\u0000tail';
  prepare({ContainerName: 'nul'}).create();
  fails(E.INVALIDARG, prepare({ContainerName: name}).create);
  fails(E.INVALIDARG, prepare({ContainerName: name, Existing: true}).create);
  var provider = create('X509Enrollment.CCspInformation');
  provider.InitializeFromName('Microsoft Strong Cryptographic Provider');
  equal(provider.ContainerByName('nul').Name, 'nul');
  fails(E.INVALIDARG, function () { return provider.ContainerByName(name).Name; });
});
