// What every benchmark page has in scope, besides the test harness.

var GOST_2012_256 = 101, SHA_256 = 4, BASE64 = 1, BES = 1, DETACHED = true, FIND_BY_THUMBPRINT = 0;

// The milliseconds that `work` takes.
function timed(work) {
  var start = Date.now();
  work();
  return Date.now() - start;
}

function mySigner(thumbprint) {
  var signer = create('Zidariz.NVSigner');
  signer.Certificate = myCertificate(thumbprint);
  return signer;
}

function signedData(content) {
  var data = create('Zidariz.CadesSignedData');
  data.ContentEncoding = BASE64;
  data.Content = content;
  return data;
}
