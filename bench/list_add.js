// `input.count` identifiers, each different, added to a new list of `input.list`; and, for
// extensions, each in an extension of its own. Gives the milliseconds of the adding alone.
var prefix = '1.2.643.2.2.99.';
var items = [];
for (var i = 0; i < input.count; ++i) {
  var id = create('X509Enrollment.CObjectId');
  id.InitializeFromValue(prefix + i);
  if (input.list === 'X509Extensions') {
    var extension = create('X509Enrollment.CX509Extension');
    extension.Initialize(id, BASE64, 'BQA=');
    items.push(extension);
  } else {
    items.push(id);
  }
}
var list = create('X509Enrollment.C' + input.list);
var took = timed(function () { items.forEach(function (item) { list.Add(item); }); });
output({took: took, count: list.Count});
