// Opens a store, reads each of its certificates, and finds some by thumbprint.
var found = 0, count;
var took = timed(function () {
  var certificates = openStore(input.store).Certificates;
  count = certificates.Count;
  for (var i = 1; i <= count; ++i) certificates.Item(i).Thumbprint;
  input.thumbprints.forEach(function (thumbprint) {
    found += certificates.Find(FIND_BY_THUMBPRINT, thumbprint).Count;
  });
});
output({took: took, count: count, found: found});
