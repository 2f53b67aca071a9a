"""PFX files put together piece by piece (RFC 7292), for the shapes that no exporter writes."""

import hashlib
import secrets

from .der import Element, oid, parse
from .pki import openssl

DATA = "1.2.840.113549.1.7.1"
ENCRYPTED_DATA = "1.2.840.113549.1.7.6"
SHROUDED_KEY_BAG, CERTIFICATE_BAG = "1.2.840.113549.1.12.10.1.2", "1.2.840.113549.1.12.10.1.3"
X509_CERTIFICATE = "1.2.840.113549.1.9.22.1"
PBES2, PBKDF2, SCRYPT = "1.2.840.113549.1.5.13", "1.2.840.113549.1.5.12", "1.3.6.1.4.1.11591.4.11"
HMAC_SHA256, AES256_CBC = "1.2.840.113549.2.9", "2.16.840.1.101.3.4.1.42"


def integer(value):
    return Element(0x02, value.to_bytes(value.bit_length() // 8 + 1, "big"))


def sequence(*children):
    return Element(0x30, list(children))


def explicit(*children):
    return Element(0xA0, list(children))


def octets(content):
    return Element(0x04, content)


def pfx(*safes):
    """A file of the safes, without a MAC."""
    authenticated_safe = sequence(*safes).der
    return sequence(integer(3), sequence(oid(DATA), explicit(octets(authenticated_safe)))).der


def data_safe(*bags):
    return sequence(oid(DATA), explicit(octets(sequence(*bags).der)))


def encrypted_safe(password, iterations, *bags):
    """The bags under PBES2 with PBKDF2 (HMAC-SHA-256) and AES-256-CBC, as OpenSSL makes them."""
    salt, iv = secrets.token_bytes(8), secrets.token_bytes(16)
    key = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, iterations, 32)
    ciphertext = openssl("enc", "-aes-256-cbc", "-K", key.hex(), "-iv", iv.hex(), input=sequence(*bags).der)
    prf = sequence(oid(HMAC_SHA256), Element(0x05, b""))
    kdf = sequence(oid(PBKDF2), sequence(octets(salt), integer(iterations), prf))
    scheme = sequence(oid(PBES2), sequence(kdf, sequence(oid(AES256_CBC), octets(iv))))
    encrypted_data = sequence(integer(0), sequence(oid(DATA), scheme, Element(0x80, ciphertext)))
    return sequence(oid(ENCRYPTED_DATA), explicit(encrypted_data))


def certificate_bag(identity):
    return sequence(oid(CERTIFICATE_BAG), explicit(sequence(oid(X509_CERTIFICATE), explicit(octets(identity.der)))))


def scrypt_key_bag(identity, password, cost, block_size, parallelism):
    """The identity's key, encrypted by openssl under scrypt with the cost and the block size, and
    then given the parallelism: its ciphertext is only right when that is 1."""
    encrypted = parse(openssl("pkcs8", "-topk8", "-in", identity.key, "-outform", "DER", "-passout", f"pass:{password}",
                              "-v2", "aes-256-cbc", "-scrypt", "-scrypt_N", cost, "-scrypt_r", block_size,
                              "-scrypt_p", 1))
    parameters = encrypted[0][1][0][1]  # EncryptedPrivateKeyInfo, PBES2-params, keyDerivationFunc, scrypt-params
    parameters.content[3] = integer(parallelism)
    return sequence(oid(SHROUDED_KEY_BAG), explicit(encrypted))


def costly_scrypt(identity):
    """A key under scrypt with N = 65536, r = 2 and p = 65500: an hour of work, with no MAC and no
    ciphertext that needs to be right."""
    return pfx(data_safe(scrypt_key_bag(identity, "costly", 65536, 2, 65500), certificate_bag(identity)))


def many_costly_safes(password):
    """650 copies of one empty safe, correctly encrypted with five million iterations."""
    return pfx(*[encrypted_safe(password, 5_000_000)] * 650)
