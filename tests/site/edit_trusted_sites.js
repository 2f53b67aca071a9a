var settings = create('zidariz.pluginconfiguration');
var sites = settings.TrustedSites;

test('an address is added as its site', function () {
  equal(sites.Add('https://A.test:443/page?query'), 'https://a.test');
  equal(sites.Add('https://www.b.test'), 'https://www.b.test');
  equal(sites.Add('https://*.b.test/'), 'https://*.b.test');
  equal(sites.Add('ftp://c.test:2121'), 'ftp://c.test:2121');
});

test('what is covered already, or is no site, is refused', function () {
  var EXISTS = 0x8009000F, BAD_DATA = 0x80090005;
  [['https://a.test/other', EXISTS], ['https://sub.b.test', EXISTS], ['file:///page.html', E.FAIL],
   ['https://*.test', BAD_DATA], ['https://a_b.test', BAD_DATA], ['https://-a.test', BAD_DATA], [5, E.INVALIDARG]
  ].forEach(function (row) {
    fails(row[1], function () { sites.Add(row[0]); }, String(row[0]));
  });
  equal(sites.Count, 4);
});

test('entries count from 0', function () {
  equal([sites.Remove(0), sites.Remove(0), sites.Item(0)], [true, true, 'https://*.b.test']);
  fails(E.INVALIDARG, function () { sites.Item(2); });
  fails(E.INVALIDARG, function () { sites.Remove(-1); });
});

test('nothing is kept until the list is saved', function () {
  equal(settings.TrustedSites.Count, 0);
  equal(sites.Save(), true);
  equal(settings.TrustedSites.Item(1), 'ftp://c.test:2121');
});

test('lists open at once keep each other\'s changes when saved', function () {
  function entries(list) {
    var all = [];
    for (var i = 0; i < list.Count; ++i) all.push(list.Item(i));
    return all;
  }
  var first = settings.TrustedSites, second = settings.TrustedSites;
  first.Add('https://d.test');
  first.Remove(1);  // ftp://c.test:2121, which was saved
  second.Add('https://e.test');
  equal([first.Save(), second.Save()], [true, true]);
  var saved = ['https://*.b.test', 'https://d.test', 'https://e.test'];
  equal(entries(second), saved);
  equal(entries(settings.TrustedSites), saved);
});
