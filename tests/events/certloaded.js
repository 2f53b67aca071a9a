// `input`: the certificates of a store.

var expected = input.map(function (der) { return certificateOf(der).Thumbprint; });

function recorder(log) {
  return function (certificate) { log.push(certificate.Thumbprint); };
}

test('each listener hears each certificate, in every round', function () {
  var store = memoryStore(input), log = [];
  store.addEventListener('CertLoaded', recorder(log));
  store.addEventListener('certloaded', function () { log.push('second'); }, true);
  for (var round = 0; round < 2; ++round) {
    equal(thumbprints(store.Certificates), expected);
    equal(log.splice(0), [expected[0], 'second', expected[1], 'second', expected[2], 'second']);
  }
});

test('a listener may remove itself', function () {
  var store = memoryStore(input), calls = 0;
  function once() {
    ++calls;
    store.removeEventListener('CERTLOADED', once);
  }
  store.addEventListener('certloaded', once);
  equal([store.Certificates.Count, store.Certificates.Count, calls], [3, 3, 1]);
});

test('a listener may read the store again, and close it', function () {
  var store = memoryStore(input), log = [];
  store.addEventListener('certloaded', function (certificate) {
    if (log.push(certificate.Thumbprint) > 1) return;
    equal(store.Certificates.Count, 3);
    store.Close();
  });
  equal(thumbprints(store.Certificates), expected);
  equal(log, [expected[0]].concat(expected, expected.slice(1)));
  fails(E.INVALID_STATE, function () { return store.Certificates; });
});

test('a listener that reads the store again at every event meets a limit', function () {
  var store = memoryStore(input.slice(0, 1)), depth = 0, codes = [];
  store.addEventListener('certloaded', function () {
    ++depth;
    codes.push(codeOf(function () { return store.Certificates; }));
  });
  equal(store.Certificates.Count, 1);
  var TOO_DEEP = 0x800703E9, inner = codes.shift();
  equal([depth, inner, codes.filter(function (code) { return code !== 0; })], [32, TOO_DEEP, []]);
});

test('a failed delivery leaves nothing for the next round', function () {
  var store = memoryStore(input), log = [];
  function broken() { throw new Error('broken'); }
  store.addEventListener('certloaded', broken);
  fails(E.FAIL, function () { return store.Certificates; });
  store.removeEventListener('certloaded', broken);
  store.addEventListener('certloaded', recorder(log));
  equal([store.Certificates.Count, log], [3, expected]);
});

test('an empty store gives a collection that works', function () {
  var store = openStore('CA');
  store.addEventListener('certloaded', function () { throw new Error('called'); });
  equal([store.Certificates.Count, store.Certificates.Find(1, 'x').Count], [0, 0]);
});

test('arguments', function () {
  var store = create('CAPICOM.Store'), listener = function () {};
  ['addEventListener', 'removeEventListener'].forEach(function (method) {
    [['keydown', listener], [1, listener], ['certloaded'], ['certloaded', listener, 1],
     ['certloaded', listener, true, true]].forEach(function (words, i) {
      fails(E.INVALIDARG, function () { store[method].apply(store, words); }, method + ' ' + i);
    });
  });
  fails(E.INVALIDARG, function () { store.addEventListener('certloaded', 'text'); });
  store.removeEventListener('certloaded', listener);
});
