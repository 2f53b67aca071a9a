function attribute(oid, value) {
  var made = create('zidariz.nvattribute');
  made.OID.Value = oid;
  made.Value = value;
  return made;
}

function find(list, oid) {
  return items(list).filter(function (item) { return item.OID.Value === oid; })[0];
}

var data = signedData(input.content), signer = signerOf('alice'), reader = signedData();
var name = attribute('1.3.6.1.4.1.311.88.2.1', 'draft');
signer.AuthenticatedAttributes2.Add(name);
signer.AuthenticatedAttributes2.Add(attribute('1.2.840.113549.1.9.5', input.time));
signer.UnauthenticatedAttributes.Add(attribute('1.2.3.1', 'unsigned'));
data.SignCades(signer, BES);
name.Value = 'договор.pdf';
reader.VerifyCades(data.CoSignCades(signer, BES), BES);

equal(items(reader.Signers).map(function (read) {
  return [find(read.AuthenticatedAttributes2, name.OID.Value).Value, read.UnauthenticatedAttributes(1).Value,
          read.SigningTime.toISOString()];
}), [['draft', 'unsigned', input.time], ['договор.pdf', 'unsigned', input.time]]);
fails(E.NOT_FOUND, function () { reader.Signers(1).SignatureTimeStampTime; });

// Attributes of another program's message, with two values and with none, go into a new signature.
reader.Content = input.content;
reader.VerifyCades(input.foreign, BES, true);
var foreign = items(reader.Signers(1).UnauthenticatedAttributes);
equal(foreign.map(function (item) { return item.Value; }), ['first', '']);
signer = signerOf('bob');
foreign.forEach(function (item) { signer.AuthenticatedAttributes2.Add(item); });
output(data.SignCades(signer, BES));
