var certificate = certificateOf(input.pem);

test('fields are those that openssl shows', function () {
  equal(certificate.SubjectName,
        'CN=Иванов Иван, СНИЛС=12345678901, ИНН=001234567890, O="ООО ""Ромашка"", филиал", C=RU');
  equal(certificate.IssuerName, 'OU=Issuing, O=Trust');
  equal(certificate.SerialNumber, input.serial);
  equal(certificate.Thumbprint, input.thumbprint);
  equal(certificate.Version, 3);
  equal(certificate.ValidFromDate.toISOString(), input.from);
  equal(certificate.ValidToDate.toISOString(), input.to);
  equal(certificate.HasPrivateKey(), false);
}, "the keys of SNILS and INN come with a GOST provider, which the prefix lacks, and Wine's crypt32 quotes " +
   'name values that hold spaces');

test('GetInfo prefers alternative names and falls back on the distinguished name', function () {
  function names(of) {
    return [0, 1, 2, 3, 4, 5, 6, 7].map(function (type) { return of.GetInfo(type); });
  }
  equal(names(certificate),
        ['Иванов Иван', 'Issuing', 'ivan@example.test', 'ca@example.test', 'ivan@corp', '', 'host.example.test', '']);
  equal(names(certificateOf(input.noAlternatives)),
        ['plain.test', 'Test Root', 'a@example.test', '', '', '', 'plain.test', 'Test Root']);
  [-1, 8, 99].forEach(function (type) {
    fails(E.INVALIDARG, function () { certificate.GetInfo(type); }, 'type ' + type);
  });
}, "Wine's CertGetNameString takes no e-mail, UPN or DNS name from the alternative names");

test('roles', function () {
  var roles = ['root', 'middle', 'oldAuthority', 'noAlternatives', 'pem'].map(function (name) {
    return certificateOf(input[name]).GetInfo(100);
  });
  equal(roles, ['ROOT', 'CA', 'CA', 'LEAF', 'LEAF']);
});

test('Export gives Base64 in lines, and nothing else', function () {
  equal(certificate.Export(0), input.der.replace(/.{1,64}/g, '$&\r\n'));
  equal(certificate.Export(-1), certificate.Export(0));
  fails(E.INVALIDARG, function () { certificate.Export(1); });
  fails(E.INVALIDARG, function () { certificate.Export(2); });
});

test('a failed Import leaves the object empty', function () {
  var emptied = certificateOf(input.der);
  emptied.KeyUsage();
  fails(0x8009310B, function () { emptied.Import('no certificate'); });
  ['SubjectName', 'SerialNumber', 'Thumbprint', 'ValidToDate', 'PrivateKey', 'Archived',
   'PrivateKeyUsagePeriodTo'].forEach(function (name) {
    fails(E.INVALID_STATE, function () { return emptied[name]; }, name);
  });
  ['Export', 'GetInfo', 'HasPrivateKey', 'IsValid', 'KeyUsage', 'PublicKey', 'Extensions'].forEach(function (name) {
    fails(E.INVALID_STATE, function () { emptied[name](0); }, name);
  });
  fails(E.INVALID_STATE, function () { emptied.FindPrivateKey(); });
});
