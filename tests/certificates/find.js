var all = memoryStore(input.certificates).Certificates;

function namesIn(collection) {
  return items(collection).map(function (each) { return each.GetInfo(0); }).sort().join(' ');
}

function find(criteria) {
  return criteria.length === 1 ? all.Find(criteria[0]) :
         criteria.length === 2 ? all.Find(criteria[0], criteria[1]) : all.Find(criteria[0], criteria[1], criteria[2]);
}

function inDays(days) {
  return new Date(Date.now() + days * 86400000);
}

// Why a case cannot run under Wine.
var WINE_LACKS = {
  CASE: "Wine's crypt32 ignores the case only of ASCII letters in the text of a subject, where Windows " +
        'ignores all case',
  ISSUER: "Wine's crypt32 looks in the subject for CERT_FIND_ISSUER_STR",
  QUOTES: "Wine's crypt32 quotes name values that hold spaces",
  UTF8: "Wine's crypt32 decodes a name held as a UTF8String so that it matches no text",
  USAGE: "Wine's crypt32 lacks CERT_FIND_ENHKEY_USAGE",
  REVOCATION: "Wine's chains find no CRL for a certificate without distribution points, and flag " +
              'its revocation as unknown and offline'
};

var client = certificateOf(input.certificates[1]), future = certificateOf(input.certificates[3]);
var EVERY = 'client damaged expired future mail';
[
  [[0, client.Thumbprint.toLowerCase()], 'client'],
  [[0, client.Thumbprint.slice(2)], ''],
  [[1, 'ромашка'], 'mail', WINE_LACKS.CASE],
  [[1, 'Root'], ''],
  [[2, 'other root'], 'damaged', WINE_LACKS.ISSUER],
  [[3, 'Trust, Test Root'], 'client expired future mail', WINE_LACKS.QUOTES],
  [[3, 'test root'], ''],
  [[4, 'User'], 'mail'],
  [[4, 'User2'], 'client', WINE_LACKS.UTF8],
  [[5, '2.5.29.37'], 'client mail'],
  [[5, 17], 'client damaged mail'],
  [[5, 9999], ''],
  [[6, 3], EVERY],
  [[6, 2], ''],
  [[7, '1.3.6.1.5.5.7.3.4'], 'damaged expired future mail', WINE_LACKS.USAGE],
  [[7, 'Client Authentication'], 'client damaged expired future', WINE_LACKS.USAGE],
  [[8, '1.2.3.4'], 'mail'],
  [[8, '1.2.3.5'], 'mail'],
  [[9], 'client damaged mail'],
  [[9, inDays(-5)], 'expired'],
  [[9, future.ValidFromDate], 'client damaged mail'],
  [[10], 'future'],
  [[11], 'expired'],
  [[11, inDays(10)], 'expired future'],
  [[12, 0x80], 'mail'],
  [[12, 0x8000], 'client'],
  [[13], ''],
  [[1, 'i', true], 'client mail', WINE_LACKS.REVOCATION],
  [[10, inDays(-20), true], 'client mail', WINE_LACKS.REVOCATION],
  [[10, inDays(-20), false], EVERY]
].forEach(function (row) {
  test('Find ' + JSON.stringify(row[0]), function () { equal(namesIn(find(row[0])), row[1]); }, row[2]);
});

test('criteria that do not suit the type', function () {
  [[0], [0, 'xyz'], [1, 5], [6, '2'], [6, 31], [7, 4], [8, 1], [9, 5], [12, 3], [12, 0x100], [13, 'a'], [-1, 'a'],
   [1, 'a', 1]].forEach(function (criteria) {
    fails(E.INVALIDARG, function () { find(criteria); }, JSON.stringify(criteria));
  });
  equal(memoryStore([]).Certificates.Find(6, 31).Count, 0, 'nothing to examine');
});

test('a result can be searched again', function () {
  equal(namesIn(all.Find(9).Find(2, 'Test')), 'client mail');
}, WINE_LACKS.ISSUER);

test('items are independent copies, counted from 1', function () {
  var before = thumbprints(all);
  all(5).Import(input.certificates[0]);
  all(1).Import(input.certificates[4]);
  equal(thumbprints(all), before);
  fails(E.INVALIDARG, function () { all.Item(0); });
  fails(E.NOT_FOUND, function () { all.Item(6); });
  fails(E.NOT_FOUND, function () { all.Item(-1); });
});
