"""A stream takes the memory of a few pieces, whatever its length: 256 MiB go through encryption and
decryption at once, one MiB at a time."""

import hashlib
import os
import time

from support.pki import Authority
from support.profile import Scenario

SANITIZED = bool(os.environ.get("ZAVUZED_SANITIZERS"))
PIECES = 16 if SANITIZED else 256  # of 1 MiB
MEMORY_LIMIT = 64 << 20

PIPE = """
    var writer = create('Zidariz.NVEnvelopedData'), reader = create('Zidariz.NVEnvelopedData');
    writer.Recipients.Add(myCertificate(input.me));
    writer.Algorithm.Name = input.cipher;
    var piece = host.readFile(input.piece), hash = create('Zidariz.HashedData');
    hash.Algorithm = 4;
    hash.DataEncoding = 1;
    for (var i = 0; i < input.count; i++) {
      var last = i === input.count - 1, opened = reader.StreamDecrypt(writer.StreamEncrypt(piece, last), last);
      if (opened) hash.Hash(opened);
    }
    output(hash.Value);"""


class StreamMemory(Scenario):
    def test_long_streams_each_way_in_little_memory(self):
        me = Authority().issue("Me", "gost256")
        self.profile.install(me)
        piece = os.urandom(1 << 20)
        file = self.profile.folder / "piece"
        file.write_bytes(piece)
        expected = hashlib.sha256()
        for _ in range(PIECES):
            expected.update(piece)
        for cipher in (46,):
            with self.subTest(cipher=cipher):
                started = time.monotonic()
                digest, peak = self.profile.run_measured(PIPE, {"me": me.thumbprint, "cipher": cipher,
                                                                "piece": str(file), "count": PIECES})
                self.assertEqual(digest, expected.hexdigest().upper())
                print(f"cipher {cipher}: {PIECES} MiB each way in {time.monotonic() - started:.1f} s, "
                      f"at most {peak >> 20} MiB")
                if not SANITIZED:
                    self.assertLess(peak, MEMORY_LIMIT)
