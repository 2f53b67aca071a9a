var store = openStore(input.store, 1);
input.certificates.forEach(function (der) { store.Add(certificateOf(der)); });
