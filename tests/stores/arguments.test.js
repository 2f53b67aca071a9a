// What the store object accepts, and in which state.

var FILE_NOT_FOUND = 0x80070002;

// On Windows, ROOT holds the system's roots from the start.
test('the standard stores exist, empty, at both locations and in any letter case', function () {
  ['My', 'root', 'CA', 'ADDRESSBOOK', 'Request'].forEach(function (name) {
    [1, 2].forEach(function (location) {
      var store = openStore(name, 0x80, location);
      equal([store.Location, store.Name], [location, name]);
      if (name !== 'root') equal([store.Certificates.Count, store.CRLs.Count], [0, 0], name);
    });
  });
});

test('the default is the personal store of the user', function () {
  var store = create('Zidariz.Store');
  store.Open();
  equal([store.Location, store.Name], [2, 'My']);
});

test('refused arguments leave the open store alone', function () {
  var store = openStore('CA');
  [[3], [5], [2, 7], [2, 'My', 3], [2, 'My', 0x200], [2, 'My', -1], [2, 'My', 0, 0],
   [2, '../My'], [2, 'a\\b'], [2, 'My\u0000x']].forEach(function (words) {
    fails(E.INVALIDARG, function () { store.Open.apply(store, words); }, JSON.stringify(words));
  });
  [function () { store.Close(1); },
   function () { store.Export(2); },
   function () { store.Export(0, 1); },
   function () { store.Export(0, 2); },
   function () { store.Add(create('Zidariz.CRL')); },
   function () { store.AddCRL(create('CAPICOM.Certificate')); }].forEach(function (action, i) {
    fails(E.INVALIDARG, action, 'call ' + i);
  });
  equal(store.Name, 'CA');
});

test('a store is never created, and a failed opening leaves the object closed', function () {
  var store = openStore('CA');
  ['Other', '..', ''].forEach(function (name) {
    fails(FILE_NOT_FOUND, function () { store.Open(2, name, 2); }, name);
  });
  ['Certificates', 'CRLs', 'Location', 'Name'].forEach(function (property) {
    fails(E.INVALID_STATE, function () { return store[property]; }, property);
  });
  fails(E.INVALID_STATE, function () { store.Export(); });
  store.Close();
}, "Wine's crypt32 ignores CERT_STORE_OPEN_EXISTING_FLAG, and creates the store");

test('empty arguments, and importing into a system store', function () {
  var store = openStore('CA', 1);
  ['Add', 'Remove'].forEach(function (method) {
    fails(E.INVALID_STATE, function () { store[method](create('CAPICOM.Certificate')); }, method);
    fails(E.INVALID_STATE, function () { store[method + 'CRL'](create('Zidariz.CRL')); }, method);
  });
  fails(E.INVALID_STATE, function () { store.Import(store.Export()); });
});
