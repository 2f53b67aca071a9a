// What the stores of one location and the user's GOST containers hold, by thumbprint.

function held(name, location) { return thumbprints(openStore(name, 0, location).Certificates); }

output({
  my: held('My', input.location),
  ca: held('CA', input.location),
  pending: held('Request', input.location).length,
  containers: held('', 100)
});
