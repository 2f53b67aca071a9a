// Makes a key, and a certificate request for it.
// zavuzed-host --approve request.js "CN=Your Name, O=Your Company" REQUEST.der [PROVIDER-TYPE]

var GOST_2012_256 = 80;  // or 81 for 512 bits, or 24 for RSA
var KEY_EXCHANGE = 1;    // such a key both signs and decrypts
var SIGNING_AND_ENCRYPTION = 0xF0;
var CURRENT_USER = 1;
var BASE64 = 1;

var key = zavuzed.CreateObject('X509Enrollment.CX509PrivateKey');
key.ProviderType = Number(host.args[2] || GOST_2012_256);
key.KeySpec = KEY_EXCHANGE;

var subject = zavuzed.CreateObject('X509Enrollment.CX500DistinguishedName');
subject.Encode(host.args[0]);

var usage = zavuzed.CreateObject('X509Enrollment.CX509ExtensionKeyUsage');
usage.InitializeEncode(SIGNING_AND_ENCRYPTION);

var request = zavuzed.CreateObject('X509Enrollment.CX509CertificateRequestPkcs10');
request.InitializeFromPrivateKey(CURRENT_USER, key, '');
request.Subject = subject;
request.X509Extensions.Add(usage);

var enrollment = zavuzed.CreateObject('X509Enrollment.CX509Enrollment');
enrollment.InitializeFromRequest(request);
host.writeFile(host.args[1], enrollment.CreateRequest(BASE64));
console.log('Made a key in the container ' + key.ContainerName);
