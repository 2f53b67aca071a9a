// Decrypt on two messages to an RSA key, in alternating batches of `calls`: one whose content key
// comes in a badly padded block, one whose block is well padded and holds a wrong key. Gives the
// milliseconds of each batch, and the codes that the calls gave. A batch of each goes first
// untimed, so that neither side pays for what the first calls load.
var messages = [host.readFile(input.bad), host.readFile(input.wrong)];
var times = [[], []], codes = [{}, {}];

function batch(which, timedBatch) {
  var envelope = create('Zidariz.NVEnvelopedData');
  envelope.ContentEncoding = BASE64;
  var took = timed(function () {
    for (var call = 0; call < input.calls; ++call) {
      var code = codeOf(function () { envelope.Decrypt(messages[which]); });
      codes[which][code] = (codes[which][code] || 0) + 1;
    }
  });
  if (timedBatch) times[which].push(took);
}

batch(0, false);
batch(1, false);
for (var round = 0; round < input.rounds; ++round) {
  var first = round % 2;  // each side goes first as often as the other
  batch(first, true);
  batch(1 - first, true);
}
output({bad: times[0], wrong: times[1], badCodes: codes[0], wrongCodes: codes[1]});
