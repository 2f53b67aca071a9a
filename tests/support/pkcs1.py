"""RSAES-PKCS1-v1_5 blocks made by hand (RFC 8017, 7.2.1), well or badly padded, for a recipient's
public key: what a page may put in the place of a message's encrypted key."""

import os

from cryptography import x509


class RecipientKey:
    """The public key of an RSA certificate (DER)."""

    def __init__(self, certificate):
        numbers = x509.load_der_x509_certificate(certificate).public_key().public_numbers()
        self.n, self.e = numbers.n, numbers.e
        self.size = (self.n.bit_length() + 7) // 8

    def block(self, key, separator=b"\0", kind=b"\x00\x02"):
        """EM = 0x00 || 0x02 || PS || 0x00 || key, PS of random nonzero bytes; `separator` and
        `kind` stand in for the zero after PS and the two bytes before it."""
        length = self.size - len(kind) - len(separator) - len(key)
        return kind + bytes(1 + byte % 255 for byte in os.urandom(length)) + separator + key

    def encrypt(self, encoded):
        """c = m^e mod n, as many bytes as the modulus. `encoded` is EM, or m itself as a number."""
        number = encoded if isinstance(encoded, int) else int.from_bytes(encoded, "big")
        return pow(number, self.e, self.n).to_bytes(self.size, "big")
