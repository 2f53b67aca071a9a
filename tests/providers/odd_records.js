// The providers of odd_providers.cpp.
var EMPTY = 0x80094004, BAD_TYPE = 0x8009000A, BAD_KEYSET_PARAM = 0x8009001F;

function all(list) {
  var items = [];
  for (var i = 0; i < list.Count; ++i) items.push(list.ItemByIndex(i));
  return items;
}

function provider(name) {
  var information = create('X509Enrollment.CCspInformation');
  information.InitializeFromName(name);
  return information;
}

test('a longer reader record after a shorter one, and one that is cut short', function () {
  var odd = provider('Test odd records');
  equal(all(odd.GetReaderModes()).map(function (mode) {
    return [mode.NickName, mode.Name, mode.Media, mode.CarrierFlags];
  }), [['', 'Empty', 'NO_MEDIA', 200],
       ['card', 'A reader with a card', 'SCARD', 1],
       ['token', 'A reader whose name is longer than the others', 'TOKEN', 2],
       ['cut', 'Cut short', '', 0]]);
  var readers = odd.Readers;
  equal(all(readers), ['A reader with a card', 'A reader whose name is longer than the others', 'Cut short']);
  fails(E.INVALIDARG, function () { readers.ItemByIndex(readers.Count); });
});

test('an empty container record names no container, and the list goes on after it', function () {
  equal(all(provider('Test odd records').EnumContainers()).map(function (container) {
    return [container.FQCN, container.Reader, container.Name];
  }), [['\\\\.\\Odd\\first', 'Odd', 'first'],
       ['\\\\.\\Odd\\second, with a longer name', 'Odd', 'second, with a longer name']]);
});

test('the class of an algorithm gives its type and operations', function () {
  var algorithms = provider('Test odd records').CspAlgorithms;
  equal(all(algorithms).map(function (algorithm) {
    return [algorithm.Type, algorithm.Operations, algorithm.MinLength, algorithm.DefaultLength, algorithm.MaxLength,
            algorithm.IncrementLength];
  }), [[0, 0, 0, 0, 0, 8],                // no class
       [5, 0x10, 512, 512, 512, 8],       // signature
       [3, 0x14, 1, 2, 3, 8],             // message encryption
       [1, 1, 256, 256, 256, 8],          // data encryption
       [2, 2, 256, 256, 256, 8],          // hash
       [4, 8, 1024, 2560, 4096, 8],       // RSA's key exchange
       [3, 0x14, 512, 512, 512, 8]]);     // another key exchange
  var unknown = algorithms.ItemByIndex(2);
  equal(unknown.Name, '');
  fails(EMPTY, function () { return unknown.GetAlgorithmOid(0, 0).Value; });
  equal(algorithms.ItemByName('').Type, 0);
});

test('the step of key lengths is that of the exchange keys when there are any', function () {
  equal(provider('Test signature keys').CspAlgorithms.ItemByIndex(0).IncrementLength, 16);
});

test('a provider without keys is initialised as far as it goes, and left out of the list', function () {
  var information = create('X509Enrollment.CCspInformation');
  fails(BAD_KEYSET_PARAM, function () { information.InitializeFromName('Test without keys'); });
  equal([information.Name, information.Type, information.LegacyCsp, information.KeySpec],
        ['Test without keys', 92, true, 0]);
  fails(EMPTY, function () { return information.CspAlgorithms; });

  var list = create('X509Enrollment.CCspInformations');
  list.AddAvailableCsps();
  equal(all(list).map(function (item) { return item.Name; }).slice(0, 2), ['Test odd records', 'Test signature keys']);
  fails(E.NOT_FOUND, function () { list.ItemByName('Test without keys'); });
});

test('a provider that does not know the key time control', function () {
  fails(BAD_TYPE, function () { return provider('Test odd records').ControlKeyTimeValidity; });
});

test('statuses select algorithms by their operations', function () {
  var list = create('X509Enrollment.CCspInformations');
  list.AddAvailableCsps();
  var odd = list.ItemByName('Test odd records');
  function typesOf(statuses) {
    return all(statuses).map(function (status) { return status.CspAlgorithm.Type; });
  }
  equal(typesOf(list.GetCspStatusesFromOperations(0x1F, odd)), [5, 3, 1, 2, 4, 3]);
  equal(typesOf(list.GetCspStatusesFromOperations(0x8, odd)), [4]);
  equal(typesOf(list.GetCspStatusesFromOperations(0, odd)), []);

  equal(list.GetCspStatusFromProviderName('Test odd records', 2).CspAlgorithm.Type, 5);
  [1, 0, 5, -1].forEach(function (keySpec) {
    equal(list.GetCspStatusFromProviderName('Test odd records', keySpec).CspAlgorithm.MaxLength, 3, keySpec);
  });
  // The first status that encrypts has an algorithm without an object identifier.
  fails(EMPTY, function () { list.GetCspStatusFromProviderName('Test odd records, GOST R 34.11-94', 1); });
});
