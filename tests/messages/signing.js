// What the pages of this folder have in scope when fixture.py runs them.

var PLAIN_CMS = 0xFFFF, BES = 1, T = 5, X_LONG = 0x5D;
var NO_SIGNATURE = 0x800B0100, NO_SIGNER = 0x8009100E, HASH_VALUE = 0x80091007, NO_SIGNER_CERT = 0x80096002;

// A new signer with the key of one of the scenario's identities, and with these properties.
var keys = {};
function signerOf(name, properties) {
  if (!keys[name]) {
    var store = create('capicom.store');
    store.ImportPFX(input.keys[name], 'password', 0);
    keys[name] = store.Certificates.Item(1);
  }
  var signer = create('zidariz.nvsigner');
  signer.Certificate = keys[name];
  for (var property in properties) signer[property] = properties[property];
  return signer;
}

// `content` is Base64, and may be left out.
function signedData(content) {
  var data = create('zidariz.cadessigneddata');
  data.ContentEncoding = 1;
  if (content) data.Content = content;
  return data;
}

function hashOf(content, algorithm) {
  var hashed = create('zidariz.hasheddata');
  hashed.Algorithm = algorithm;
  hashed.DataEncoding = 1;
  hashed.Hash(content);
  return hashed;
}

function nameOf(certificate) {
  return certificate.SubjectName.replace('CN=', '');
}

// The name and the status of each signer, as in "alice:true".
function signersOf(data) {
  return items(data.Signers).map(function (signer) {
    return nameOf(signer.Certificate) + ':' + signer.SignatureStatus.IsValid;
  });
}
