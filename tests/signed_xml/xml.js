// What the pages of this folder have in scope, besides signing.js of the messages' pages.

// Signs as a job of XmlSigning.sign says, and gives the document or the code of the failure.
function signed(job) {
  var xml = create('zidariz.signedxml');
  for (var property in job.xml) xml[property] = job.xml[property];
  xml.Content = job.content;
  var signer = signerOf(job.name, job.signer);
  var document;
  var code = codeOf(function () { document = job.xpath ? xml.Sign(signer, job.xpath) : xml.Sign(signer); });
  return code ? code : document;
}

// The code with which Verify fails, 0 when it passes, and each signer's name and validity, as in
// "rsa:true"; "none" stands for the name of a signer without a certificate.
function verdictOf(document, xpath) {
  var xml = create('zidariz.signedxml');
  var code = codeOf(function () { xml.Verify(document, xpath); });
  equal(xml.Content, document);
  return [code, items(xml.Signers).map(function (signer) {
    var name = codeOf(function () { signer.Certificate; }) ? 'none' : nameOf(signer.Certificate);
    return name + ':' + signer.SignatureStatus.IsValid;
  })];
}
