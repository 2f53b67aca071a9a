// Runs each list of steps on a signed-data object of its own, up to the first failure, and tells
// the code, the last message made, and what the object then says of its signers.

var BASE64 = 1, END_CERTIFICATE_ONLY = 2;

function signerFor(step) {
  var store = create('CAPICOM.Store');
  store.ImportPFX(step.pfx, 'test');
  var signer = create('Zidariz.NVSigner');
  signer.Certificate = store.Certificates.Item(1);
  signer.TSAAddress = step.address;
  (step.moreAddresses || []).forEach(function (address) { signer.AdditionalTSAAddress(address); });
  signer.Options = END_CERTIFICATE_ONLY;  // with the others, the module itself refuses a bad chain
  signer.CheckCertificate = !!step.check;
  return signer;
}

function hashFor(step) {
  var hashed = create('Zidariz.HashedData');
  hashed.Algorithm = step.hashAlgorithm;
  hashed.DataEncoding = BASE64;
  hashed.Hash(step.content);
  return hashed;
}

var operations = {
  SignCades: function (data, step) {
    data.Content = step.content;
    return data.SignCades(signerFor(step), step.type, !!step.detached);
  },
  SignHash: function (data, step) { return data.SignHash(hashFor(step), signerFor(step), step.type); },
  CoSignCades: function (data, step) { return data.CoSignCades(signerFor(step), step.type); },
  EnhanceCades: function (data, step) { return data.EnhanceCades(step.type, step.address); },
  VerifyHash: function (data, step) { data.VerifyHash(hashFor(step), step.message, step.type); },
  VerifyCades: function (data, step) {
    if ('content' in step) data.Content = step.content;
    data.VerifyCades(step.message, step.type, 'content' in step);
  }
};

function describe(signer) {
  var described = {valid: signer.SignatureStatus.IsValid, stamped: null};
  codeOf(function () { described.stamped = signer.SignatureTimeStampTime; });
  return described;
}

output(input.map(function (steps) {
  var data = create('Zidariz.CadesSignedData');
  data.ContentEncoding = BASE64;
  var result = {message: '', signers: []};
  result.code = '0x' + codeOf(function () {
    steps.forEach(function (step) {
      var run = function () { result.message = operations[step.how](data, step) || result.message; };
      step.mayFail ? codeOf(run) : run();
    });
  }).toString(16);
  codeOf(function () { result.signers = items(data.Signers).map(describe); });
  if (result.message) result.type = data.GetMsgType(result.message);
  return result;
}));
