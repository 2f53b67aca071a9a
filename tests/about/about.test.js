var NTE_BAD_TYPE = 0x8009000A, NTE_PROV_TYPE_NOT_DEF = 0x80090017, NTE_KEYSET_NOT_DEF = 0x80090019;

test('providers tell their names and versions', function () {
  var about = create('Zidariz.About');
  matches(about.CSPName(), /GOST R 34\.10-2001/);
  matches(about.CSPName(81), /GOST R 34\.10-2012 512/);
  equal(about.ProviderVersion(), '5.0.0001');
  equal(about.ProviderVersion(about.CSPName(80), 80), '5.0.0001');
  fails(NTE_PROV_TYPE_NOT_DEF, function () { about.CSPName(99); });
  fails(NTE_KEYSET_NOT_DEF, function () { about.ProviderVersion('No such provider'); });
});

test('only CSPVersion does without a build number, and keeps its first answer', function () {
  var about = create('Zidariz.About');
  fails(NTE_BAD_TYPE, function () { about.ProviderVersion('', 1); });
  equal(about.CSPVersion('', 1).toString('ignored'), '5.0.0000');
  equal(about.CSPVersion('', 80).BuildVersion, 0);
  equal(create('Zidariz.About').CSPVersion('', 80).BuildVersion, 1);
});

test('the filters check their arguments', function () {
  var about = create('Zidariz.About');
  about.ReaderFilter(1, 2);
  fails(E.INVALIDARG, function () { about.ReaderFilter(1); });
  fails(E.INVALIDARG, function () { about.ReaderFilter(1, 2, 3); });
  fails(E.INVALIDARG, function () { about.MediaFilter(3); });
});
