// Makes one request for each item of the input. Gives for each its PEM text, or the error code.

function make(name) { return create('X509Enrollment.C' + name); }

function oid(dotted) {
  var id = make('ObjectId');
  id.InitializeFromValue(dotted);
  return id;
}

function addEveryExtension(request) {
  function add(kind) {
    var extension = make('X509Extension' + kind);
    request.X509Extensions.Add(extension);
    return extension;
  }
  add('KeyUsage').InitializeEncode(0x80C8);

  var usages = make('ObjectIds'), enhanced = add('EnhancedKeyUsage');
  usages.Add(oid('1.3.6.1.5.5.7.3.4'));
  usages.Add(oid('1.3.6.1.5.5.7.3.2'));
  enhanced.InitializeEncode(usages);
  enhanced.Critical = true;

  var names = make('AlternativeNames');
  ['иван@example.test', 'second@example.test'].forEach(function (text) {
    var name = make('AlternativeName');
    name.InitializeFromOtherName(oid('1.3.6.1.4.1.311.20.2.3'), 2, text, true);
    names.Add(name);
  });
  add('AlternativeNames').InitializeEncode(names);

  var policies = make('CertificatePolicies'), policy = make('CertificatePolicy');
  policy.Initialize(oid('1.2.3.4'));
  ['http://example.test/cps', 'Только для проверки'].forEach(function (text, index) {
    var qualifier = make('PolicyQualifier');
    qualifier.InitializeEncode(text, index + 1);
    policy.PolicyQualifiers.Add(qualifier);
  });
  policies.Add(policy);
  add('CertificatePolicies').InitializeEncode(policies);

  add('Template').InitializeEncode(oid('1.2.3.5'), 100, 2);
  add('IdentificationKind').InitializeEncode(1);
  add('SubjectSignTool').InitializeEncode();

  var constraints = make('X509Extension');
  constraints.Initialize(oid('2.5.29.19'), 4, '3000');
  request.X509Extensions.Add(constraints);
  request.SmimeCapabilities = true;
}

function requestFor(terms) {
  var key = make('X509PrivateKey'), request = make('X509CertificateRequestPkcs10');
  for (var property in terms.key) key[property] = terms.key[property];
  request.InitializeFromPrivateKey(1, key, '');
  if ('subject' in terms) {
    var subject = make('X500DistinguishedName');
    subject.Encode(terms.subject, terms.subjectFlags || 0);
    request.Subject = subject;
  }
  if (terms.hash) request.HashAlgorithm = oid(terms.hash);
  if (terms.everyExtension) addEveryExtension(request);
  (terms.pairs || []).forEach(function (texts) {
    var pair = make('X509NameValuePair');
    pair.Initialize(texts[0], texts[1]);
    request.NameValuePairs.Add(pair);
  });
  var enrollment = make('X509Enrollment');
  enrollment.InitializeFromRequest(request);
  enrollment.Silent = !!terms.silent;
  return enrollment.CreateRequest(3);
}

output(input.map(function (terms) {
  var pem;
  return codeOf(function () { pem = requestFor(terms); }) || pem;
}));
