// Installs what the authority has issued for a request: a certificate, or a PKCS#7 bundle.
// zavuzed-host --approve install.js RESPONSE.der

var CURRENT_USER = 1;
var TRUSTED_ROOT_ONLY = 0;
var BASE64 = 1;

var enrollment = zavuzed.CreateObject('X509Enrollment.CX509Enrollment');
enrollment.Initialize(CURRENT_USER);
enrollment.InstallResponse(TRUSTED_ROOT_ONLY, host.readFile(host.args[0]), BASE64);
console.log('Installed the certificate');
