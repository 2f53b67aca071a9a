// Makes a key with a provider of `input.type`, and gives the request for its certificate.
var key = create('X509Enrollment.CX509PrivateKey');
key.ProviderType = input.type;
key.KeySpec = input.keySpec;

var subject = create('X509Enrollment.CX500DistinguishedName');
subject.Encode('CN=Type ' + input.type);

var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
request.InitializeFromPrivateKey(1, key, '');
request.Subject = subject;

var enrollment = create('X509Enrollment.CX509Enrollment');
enrollment.InitializeFromRequest(request);
output(enrollment.CreateRequest(1));
