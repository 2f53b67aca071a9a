test('no error has been raised yet', function () {
  equal(zavuzed.getLastError(), '');
});

test('a ProgID is found in any letter case', function () {
  equal(create('Zidariz.CadesTools').PackageManager(), '-');
});

test('CreateObject takes exactly one known ProgID', function () {
  fails(E.CLASSNOTREG, function () { create('zidariz.nothing'); });
  fails(E.CLASSNOTREG, function () { create('zidariz.cadestools\0'); });
  fails(E.INVALIDARG, function () { create(1); });
  fails(E.INVALIDARG, function () { zavuzed.CreateObject(); });
  fails(E.INVALIDARG, function () { zavuzed.CreateObject('zidariz.cadestools', ''); });
});

test('the last error is the text of the last exception, and stays', function () {
  var raised;
  try { create('zidariz.nothing'); } catch (error) { raised = error.message; }
  matches(raised, /^[A-Z][^\r\n]*[^\s] \(0x80040154\)$/);
  ok(raised.indexOf('Unknown error') < 0, raised);
  create('zidariz.cadestools');
  equal(zavuzed.getLastError(), raised);
}, "Wine's system messages lack the text of 0x80040154");

test('members can be tested for and listed', function () {
  var tools = create('zidariz.cadestools'), names = [];
  for (var name in tools) names.push(name);
  equal(names.sort(), ['MacAddress', 'PackageManager']);
  equal(['MacAddress' in tools, 'macaddress' in tools, 'CreateObject' in zavuzed], [true, false, true]);
});

test('a method outlives the variable that held its object', function () {
  var method = create('zidariz.cadestools').PackageManager;
  Duktape.gc();
  equal(method(), '-');
});

test('only a collection can be called, and no object constructed', function () {
  var tools = create('zidariz.cadestools'), certificates = memoryStore([]).Certificates;
  fails(E.NOT_FOUND, function () { certificates(1); }, 'Item, on an empty list');
  [function () { tools(1); }, function () { return new tools(); },
   function () { return new certificates(1); }, function () { zavuzed(); }].forEach(function (action, row) {
    fails(E.CLASSNOTREG, function () { create('zidariz.nothing'); });
    fails(E.NOTIMPL, action, 'row ' + row);
    matches(zavuzed.getLastError(), / \(0x80004001\)$/, 'row ' + row);
  });
});
