// Describes every installed provider as a page sees it.
function all(list) {
  var items = [];
  for (var i = 0; i < list.Count; ++i) items.push(list.ItemByIndex(i));
  return items;
}

function describeKey(key) {
  return {type: key.Type, exportable: key.IsExportable, key: key.PublicKey.EncodedKey.Value()};
}

function describeContainers(provider) {
  var containers;
  var code = codeOf(function () { containers = provider.EnumContainers(); });
  if (code) return code;
  return all(containers).map(function (container) {
    return {reader: container.Reader, name: container.Name, keys: all(container.Keys).map(describeKey)};
  });
}

var providers = create('X509Enrollment.CCspInformations');
providers.AddAvailableCsps();
output(all(providers).map(function (provider) {
  return {
    name: provider.Name,
    type: provider.Type,
    keySpec: provider.KeySpec,
    legacy: provider.LegacyCsp,
    keyTimeControl: provider.ControlKeyTimeValidity,
    algorithms: all(provider.CspAlgorithms).map(function (algorithm) {
      return [algorithm.Name, algorithm.GetAlgorithmOid(0, 0).Value, algorithm.Type, algorithm.Operations,
              algorithm.MinLength, algorithm.DefaultLength, algorithm.MaxLength, algorithm.IncrementLength];
    }),
    readerModes: all(provider.GetReaderModes()).map(function (mode) {
      return [mode.NickName, mode.Name, mode.Media, mode.CarrierFlags];
    }),
    readers: all(provider.Readers),
    containers: describeContainers(provider)
  };
}));
