// The provider objects' states, argument checks and errors, with the software providers.
var BLANK = 0x80040007, EMPTY = 0x80094004, UNKNOWN_ALGORITHM = 0x80091002, BAD_KEYSET = 0x80090016;
var GOST = 'Dedidav GOST R 34.10-2012 256-bit Cryptographic Provider';
var GOST_KEY = 'GOST R 34.10-2012 256-bit', GOST_HASH = 'GOST R 34.11-2012 256-bit';

function provider(name) {
  var information = create('X509Enrollment.CCspInformation');
  information.InitializeFromName(name);
  return information;
}

test('a provider before it is initialised', function () {
  var information = create('X509Enrollment.CCspInformation');
  'Name KeySpec LegacyCsp Type CspAlgorithms ControlKeyTimeValidity Readers'.split(' ').forEach(function (name) {
    fails(BLANK, function () { return information[name]; }, name);
  });
  fails(BLANK, function () { information.ContainerByName('a'); });
  fails(BLANK, function () { information.GetReaderModes(); });
  fails(E.INVALIDARG, function () { information.EnumContainers(); }, 'the answer for a null provider');
});

test('a provider is found by its exact name', function () {
  var information = create('X509Enrollment.CCspInformation');
  [GOST.toLowerCase(), GOST + ' ', ''].forEach(function (name) {
    fails(E.NOT_FOUND, function () { information.InitializeFromName(name); }, name);
  });
  information.InitializeFromName(GOST);
  equal([information.Name, information.Type, information.LegacyCsp, information.KeySpec], [GOST, 80, true, 3]);
});

test('arguments of a provider', function () {
  var information = provider(GOST);
  fails(E.INVALIDARG, function () { information.EnumContainers(1); });
  fails(E.INVALIDARG, function () { information.ContainerByName(); });
  fails(E.INVALIDARG, function () { information.ContainerByName(1); });
  fails(E.INVALIDARG, function () { information.GetReaderModes(1, 2); });
  equal(information.GetReaderModes({}).Count, information.GetReaderModes().Count);
  fails(E.INVALIDARG, function () { information.addEventListener('tokenremoved', function () {}); });
  fails(E.INVALIDARG, function () { information.InitializeFromName(); });
});

test('a container by name is looked for when it is used', function () {
  var container = provider(GOST).ContainerByName('nobody has this');
  fails(BAD_KEYSET, function () { return container.Name; });
});

test('views share their lists, and a new initialisation makes a new one', function () {
  var information = provider(GOST), one = information.CspAlgorithms, two = information.CspAlgorithms;
  var count = one.Count;
  one.Add(one.ItemByIndex(0));
  equal(two.Count, count + 1);
  fails(E.INVALIDARG, function () { one.Add(information); });
  information.InitializeFromName(GOST);
  equal([one.Count, information.CspAlgorithms.Count], [count + 1, count]);
});

test('algorithms', function () {
  var algorithms = provider(GOST).CspAlgorithms;
  [GOST_HASH.toLowerCase(), GOST_HASH + ' '].forEach(function (name) {
    fails(E.NOT_FOUND, function () { algorithms.ItemByName(name); }, name);
  });
  fails(E.INVALIDARG, function () { algorithms.ItemByName(1); });
  equal(algorithms.ItemByName(GOST_KEY).Type, 5, 'the first of two with that name');
  fails(E.INVALIDARG, function () { algorithms.ItemByIndex(algorithms.Count); });

  var first = algorithms.ItemByIndex(0);
  equal(first.GetAlgorithmOid(2048, 1).Value, first.GetAlgorithmOid(0, 0).Value);
  [[], [0], ['0', 0]].forEach(function (args) {
    fails(E.INVALIDARG, function () { first.GetAlgorithmOid.apply(first, args); }, JSON.stringify(args));
  });
});

test('a status pairs a provider with an algorithm', function () {
  var information = provider(GOST), status = create('X509Enrollment.CCspStatus');
  fails(BLANK, function () { return status.CspAlgorithm; });
  fails(BLANK, function () { return status.CspInformation; });
  var signature = information.CspAlgorithms.ItemByIndex(0), hash = information.CspAlgorithms.ItemByName(GOST_HASH);
  fails(E.INVALIDARG, function () { status.Initialize(signature, information); });
  fails(E.INVALIDARG, function () { status.Initialize(information); });
  status.Initialize(information, signature);
  status.Initialize(information, hash);
  equal([status.CspAlgorithm.Name, status.CspInformation.Name], [GOST_HASH, GOST]);
});

test('a list of providers', function () {
  var list = create('X509Enrollment.CCspInformations');
  equal(list.Count, 0);
  fails(E.NOT_FOUND, function () { list.ItemByName(GOST); });
  fails(E.INVALIDARG, function () { list.AddAvailableCsps(1); });
  list.AddAvailableCsps();
  list.AddAvailableCsps();
  equal(list.Count, 12);
  equal(list.ItemByName(GOST).Type, 80);

  var partly = create('X509Enrollment.CCspInformations');
  partly.Add(create('X509Enrollment.CCspInformation'));
  partly.Add(provider(GOST));
  fails(BLANK, function () { partly.ItemByName(GOST); });
  fails(BLANK, function () { partly.GetCspStatusesFromOperations(0x10, partly.ItemByIndex(0)); });
});

test('statuses of a provider', function () {
  var list = create('X509Enrollment.CCspInformations'), information = provider(GOST);
  list.AddAvailableCsps();
  var statuses = list.GetCspStatusesFromOperations(0x1F, information);  // not one of the list's
  equal(statuses.ItemByName(GOST, GOST_HASH).CspAlgorithm.Name, GOST_HASH);
  fails(E.NOT_FOUND, function () { statuses.ItemByName(GOST.toUpperCase(), GOST_HASH); });
  fails(UNKNOWN_ALGORITHM, function () { statuses.ItemByName(GOST, 'no such algorithm'); });
  fails(E.NOT_FOUND, function () {
    list.GetCspStatusesFromOperations(0, information).ItemByName(GOST, 'no such algorithm');
  });
  [[GOST, GOST_HASH, 1], [GOST], [1, GOST_HASH]].forEach(function (args) {
    fails(E.INVALIDARG, function () { statuses.ItemByName.apply(statuses, args); }, JSON.stringify(args));
  });
  fails(E.INVALIDARG, function () { list.GetCspStatusesFromOperations(information, 0x10); });
  fails(E.INVALIDARG, function () { list.GetCspStatusesFromOperations(0x10, statuses.ItemByIndex(0)); });

  equal(list.GetCspStatusFromProviderName(GOST + ', ' + GOST_KEY, 2).CspAlgorithm.Type, 5);
  equal(list.GetCspStatusFromProviderName(GOST + ', ' + GOST_KEY, 1).CspAlgorithm.Type, 3);
  fails(E.NOT_FOUND, function () { list.GetCspStatusFromProviderName(GOST + ',' + GOST_KEY, 2); });
  fails(E.NOT_FOUND, function () { list.GetCspStatusFromProviderName(GOST + ', ' + GOST_HASH, 2); });
  fails(E.INVALIDARG, function () { list.GetCspStatusFromProviderName(80, 2); });
});
