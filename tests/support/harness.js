// What every test page has in scope, besides `input`, the value that its scenario passed.

var E = {
  NOTIMPL: 0x80004001,
  FAIL: 0x80004005,
  UNEXPECTED: 0x8000FFFF,
  CLASSNOTREG: 0x80040154,
  ACCESSDENIED: 0x80070005,
  INVALIDARG: 0x80070057,
  INVALID_STATE: 0x8007139F,
  NOT_FOUND: 0x80092004
};

function create(progId) {
  return zavuzed.CreateObject(progId);
}

// Hands a value back to the scenario, as JSON.
function output(value) {
  console.log('output: ' + JSON.stringify(value));
}

// A named case. Its failure fails the page, but only after the other cases have run. A case that
// the Windows build cannot run under Wine names the reason in `underWine`, and is skipped there.
function test(name, body, underWine) {
  if (underWine && UNDER_WINE) {
    console.log('SKIPPED ' + name + ': ' + underWine);
    return;
  }
  try {
    body();
  } catch (error) {
    console.log('FAILED ' + name + ': ' + (error.stack || error));
    setTimeout(function () { throw 'Some cases failed'; }, 0);
  }
}

function ok(condition, note) {
  if (!condition) throw new Error(note || 'not true');
}

// Compares plain values, arrays and records, with their types.
function equal(actual, expected, note) {
  var got = JSON.stringify(actual), wanted = JSON.stringify(expected);
  ok(got === wanted && typeof actual === typeof expected,
     (note ? note + ': ' : '') + 'expected ' + wanted + ', got ' + got);
}

function matches(text, pattern, note) {
  ok(pattern.test(text), (note ? note + ': ' : '') + text + ' does not match ' + pattern);
}

// The code with which `action` fails, or 0. An error without a code is passed on.
function codeOf(action) {
  try {
    action();
    return 0;
  } catch (error) {
    var code = /\(0x([0-9A-F]{8})\)$/.exec(error.message);
    if (!code) throw error;
    return parseInt(code[1], 16);
  }
}

function fails(code, action, note) {
  equal('0x' + codeOf(action).toString(16), '0x' + code.toString(16), note);
}

// The items of a collection that counts from 1.
function items(collection) {
  var all = [];
  for (var i = 1; i <= collection.Count; ++i) all.push(collection.Item(i));
  return all;
}

function certificateOf(base64) {
  var certificate = create('CAPICOM.Certificate');
  certificate.Import(base64);
  return certificate;
}

function crlOf(base64) {
  var crl = create('Zidariz.CRL');
  crl.Import(base64);
  return crl;
}

// By default, one of the user's stores for reading.
function openStore(name, mode, location) {
  var store = create('CAPICOM.Store');
  store.Open(location === undefined ? 2 : location, name, mode || 0);
  return store;
}

function memoryStore(certificates, crls) {
  var store = openStore('', 1, 0);
  certificates.forEach(function (encoded) { store.Add(certificateOf(encoded)); });
  (crls || []).forEach(function (encoded) { store.AddCRL(crlOf(encoded)); });
  return store;
}

// A certificate that the scenario has installed with its key.
function myCertificate(thumbprint) {
  return openStore('My').Certificates.Find(0, thumbprint).Item(1);
}

function thumbprints(collection) {
  return items(collection).map(function (item) { return item.Thumbprint; });
}

// Calls `next` once `condition()` holds; fails the page if that takes too long.
function waitFor(what, condition, next) {
  var deadline = Date.now() + 30000;
  (function poll() {
    if (condition()) return next && next();
    ok(Date.now() < deadline, 'gave up waiting for ' + what);
    setTimeout(poll, 10);
  })();
}
