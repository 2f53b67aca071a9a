// input: the ProgID under which the probe is registered, and one that the module does not make.
var probe = create(input.progId);

test('arguments arrive in order, as the VARIANTs of their script types', function () {
  equal(probe.Describe(1, 'a', true), '3:1|8:a|11:-1');
  equal(probe.Describe(2.5, null, undefined), '5:2.5|1|0');
  equal(probe.Describe(probe, zavuzed), '9|0');
});

test('a property is read and written, and an indexed one is a method', function () {
  ok('Name' in probe && !('Nothing' in probe));
  equal(probe.Name, 'unnamed');
  probe.Name = 'Отчёт';
  equal(probe.Name, '8:Отчёт');
  equal(probe.Item(4), '3:4 3');
  equal(probe.Nothing, undefined);
});

test('a returned object is wrapped, and can be passed back', function () {
  var child = probe.Child();
  equal(child.Name, 'unnamed');
  child.Name = 7;
  equal([child.Name, probe.Name], ['3:7', '8:Отчёт']);
  equal(probe.Describe(child), '9');
});

test('a COM exception raises its description, else its code', function () {
  var raised;
  try { probe.Fail('Ни шагу дальше', 0x80070005 | 0); } catch (error) { raised = error.message; }
  equal(raised, 'Ни шагу дальше');
  fails(E.ACCESSDENIED, function () { probe.Fail('', 0x80070005 | 0); });
  fails(0x80020009, function () { probe.Fail('', 0); });
  fails(0x80020005, function () { probe.Fail(1, 2); });
});

test('each VARIANT type becomes its script value, or fails as unsupported', function () {
  [[16, -5], [2, -300], [17, 200], [18, 60000], [3, -70000], [22, -70000], [19, -2], [23, -2],
   [4, 1.5], [5, -2.25], [11, true], [0, undefined], [1, null], [9, null]
  ].forEach(function (row) { equal(probe.Value(row[0]), row[1], 'type ' + row[0]); });
  [6, 7, 10, 20, 21, 0x2003].forEach(function (type) {
    fails(E.NOTIMPL, function () { probe.Value(type); }, 'type ' + type);
  });
});

test('only the ProgIDs of the factory table are made, each as the class registered for it', function () {
  fails(E.CLASSNOTREG, function () { create(input.foreign); });
  fails(0x800401F3, function () { create('zidariz.crl'); });
});
