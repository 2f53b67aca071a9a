// Changes the profile in the ways that `input.tasks` names, steps `input.first` to `input.last`.
// After each step it prints the task, the step, the error code and what the step made.

var RESPONSE_FLAGS = 0x40000004;  // search the containers for the key; allow an untrusted root

var tasks = {
  makeKey: function () {
    var key = create('X509Enrollment.CX509PrivateKey');
    key.ProviderType = 80;
    key.KeySpec = 1;
    var request = create('X509Enrollment.CX509CertificateRequestPkcs10');
    request.InitializeFromPrivateKey(1, key, '');
    var enrollment = create('X509Enrollment.CX509Enrollment');
    enrollment.InitializeFromRequest(request);
    enrollment.CreateRequest(1);
    return key.ContainerName;
  },

  install: function (step) {
    var certificate = input.certificates[step % input.certificates.length];
    var enrollment = create('X509Enrollment.CX509Enrollment');
    enrollment.Initialize(1);
    enrollment.InstallResponse(RESPONSE_FLAGS, certificate, 1);
    return certificateOf(certificate).Thumbprint;
  },

  changePin: function (step) {
    var key = myCertificate(input.guarded).PrivateKey;
    key.KeyPin = 'pin' + step;
    key.ChangePin();
    return 'pin' + (step + 1);
  },

  saveSite: function (step) {
    var sites = create('zidariz.pluginconfiguration').TrustedSites;
    var site = sites.Add('https://site' + step + '.test');
    sites.Save();
    return site;
  }
};

for (var step = input.first; step <= input.last; ++step) {
  input.tasks.forEach(function (task) {
    var made = null;
    var code = codeOf(function () { made = tasks[task](step); });
    console.log(JSON.stringify([task, step, code, made]));
  });
}
