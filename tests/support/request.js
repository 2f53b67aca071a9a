// Makes a key and a request for it: the first half of Profile.enroll.

function assign(object, properties) {
  for (var name in properties) object[name] = properties[name];
  return object;
}

var key = assign(create('X509Enrollment.CX509PrivateKey'), input.key);
var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
request.InitializeFromPrivateKey(input.context, key, '');
var subject = create('X509Enrollment.CX500DistinguishedName');
subject.Encode('CN=' + input.subject);
request.Subject = subject;

var enrollment = create('X509Enrollment.CX509Enrollment');
enrollment.InitializeFromRequest(request);
output({pem: assign(enrollment, input.enrollment).CreateRequest(3), container: key.ContainerName});
