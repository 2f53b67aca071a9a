"""The hashes of the RSA providers, against RFC 1321 and FIPS 180."""

from hashing.vectors import VectorScenario

TWO_BLOCKS = b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
TWO_LONG_BLOCKS = (b"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmn"
                   b"hijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu")


class Hashes(VectorScenario):
    def test_published_vectors(self):
        self.check_vectors([
            (3, b"1234567890" * 8, "57edf4a22be3c955ac49da2e2107b67a"),
            (0, TWO_BLOCKS, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"),
            (4, b"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"),
            (4, TWO_BLOCKS, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"),
            (5, TWO_LONG_BLOCKS, "09330c33f71147e83d192fc782cd1b4753111b173b3b05d2"
                                 "2fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"),
            (6, TWO_LONG_BLOCKS, "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
                                 "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"),
        ])
