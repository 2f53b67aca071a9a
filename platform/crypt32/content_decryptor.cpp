/*
 * Runs ciphertext through a chain of OpenSSL BIOs: it is written into a memory BIO at the far end,
 * and plaintext is read from the top. Both constructors first give the parsed CMS structure its
 * content key, then have Start build the chain. Update may follow any number of times, and Finish
 * comes last, since it marks the end of the input and releases what the cipher held back. What
 * Update returns is not yet verified; the verdict on padding or MAC comes from Finish.
 */
#include "crypt32/content_decryptor.h"

#include <openssl/bio.h>

#include <gost_provider.h>

#include "base/der.h"

namespace Dedidav::Platform {
namespace {

constexpr std::size_t kReadSize = std::size_t{64} << 10;

// OpenSSL's GOST engine decrypts the ACPKM modes with sections of 1 KiB (64-bit block) and 4 KiB
// (128-bit block), but encrypts CMS content with these, as RFC 9337 has it.
constexpr std::size_t kMagmaSection = 8192;
constexpr std::size_t kKuznyechikSection = 262144;

// Frees the attributes together with their stack, in the one-argument form that Ossl::Owned takes.
void FreeAttributes(STACK_OF(X509_ATTRIBUTE) * attributes) {
  sk_X509_ATTRIBUTE_pop_free(attributes, X509_ATTRIBUTE_free);
}

}  // namespace

ContentDecryptor::ContentDecryptor(ByteView envelope, std::size_t recipient,
                                   const std::shared_ptr<EVP_PKEY>& key) {
  cms_ = Ossl::Parse<decltype(cms_)>(d2i_CMS_ContentInfo, envelope, CRYPT_E_ASN1_BADTAG);
  STACK_OF(CMS_RecipientInfo)* const recipients = CMS_get0_RecipientInfos(cms_.get());
  // There is no list at all when the content type has no recipients. Otherwise the index counts
  // from 0 in the order of the message.
  Require(recipients != nullptr && int(recipient) < sk_CMS_RecipientInfo_num(recipients),
          CRYPT_E_INVALID_INDEX);
  CMS_RecipientInfo* const info = sk_CMS_RecipientInfo_value(recipients, int(recipient));
  Require(CMS_RecipientInfo_type(info) == CMS_RECIPINFO_TRANS, CRYPT_E_CONTROL_TYPE);
  // The set0 call takes over a reference without adding one. Without this extra one, the structure
  // would free the reference that the shared pointer still counts on.
  Ossl::Check(EVP_PKEY_up_ref(key.get()));
  CMS_RecipientInfo_set0_pkey(info, key.get());  // takes the reference
  const int decrypted = CMS_RecipientInfo_decrypt(cms_.get(), info);
  // Drops the private key before the result is checked, so that it is let go on failure too. The
  // content key that was decrypted stays in `cms_` for Start.
  CMS_RecipientInfo_set0_pkey(info, nullptr);
  Ossl::Check(decrypted, NTE_BAD_DATA);
  Start();
}

ContentDecryptor::ContentDecryptor(ByteView encryptedData, ByteView key) {
  cms_ = Ossl::Parse<decltype(cms_)>(d2i_CMS_ContentInfo, encryptedData, CRYPT_E_ASN1_BADTAG);
  // A null cipher means the algorithm that the message itself names. The key is copied.
  Ossl::Check(CMS_EncryptedData_set1_key(cms_.get(), nullptr, key.data(), key.size()),
              NTE_BAD_DATA);
  Start();
}

void ContentDecryptor::Start() {
  source_ = Ossl::Check(BIO_new(BIO_s_mem()));
  // With -1 an empty source reads as "try again" and not as the end, so the cipher does not
  // process its final block between two pieces.
  BIO_set_mem_eof_return(source_, -1);  // more may come
  chain_.reset(CMS_dataInit(cms_.get(), source_));
  // On failure CMS_dataInit leaves the source with its caller, so it is freed here, before the
  // check throws. On success `chain_` owns it, and `source_`, `cipherBio_` and `cipher_` are
  // borrowed from the chain.
  if (!chain_) BIO_free(source_);
  Ossl::Check(chain_ != nullptr, NTE_BAD_DATA);
  cipherBio_ = Ossl::Check(BIO_find_type(chain_.get(), BIO_TYPE_CIPHER));
  Ossl::Check(BIO_get_cipher_ctx(cipherBio_, &cipher_));
  const int nid = EVP_CIPHER_CTX_get_nid(cipher_);
  // The section length has to be set before the first ciphertext is read, because the key changes
  // at each section's end. Other ciphers keep their settings.
  if (nid == NID_magma_ctr_acpkm || nid == NID_magma_ctr_acpkm_omac) {
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_KEY_MESH, int(kMagmaSection), nullptr));
  } else if (nid == NID_kuznyechik_ctr_acpkm || nid == NID_kuznyechik_ctr_acpkm_omac) {
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_KEY_MESH, int(kKuznyechikSection), nullptr));
  }
}

// The result may be shorter than the input, or empty: a padded block cipher holds back its last
// block until it knows whether more follows.
Bytes ContentDecryptor::Update(ByteView ciphertext) {
  if (!ciphertext.empty()) {
    Ossl::Check(
        BIO_write(source_, ciphertext.data(), int(Size(ciphertext))) == int(ciphertext.size()),
        NTE_FAIL);
  }
  return Drain();
}

Bytes ContentDecryptor::Drain() {
  Bytes plaintext;
  Bytes piece(kReadSize);
  // Stops alike when the source is empty for now, at the real end and on an error. The loop can't
  // tell these apart, which is why Finish asks for the cipher's status.
  for (int read; (read = BIO_read(chain_.get(), piece.data(), int(piece.size()))) > 0;) {
    Append(plaintext, ByteView(piece).first(std::size_t(read)));
  }
  return plaintext;
}

// UnprotectedAttributes ::= SET OF Attribute, which holds the MAC of the modes that have one. The
// engine takes the MAC before the last block, and checks it there.
Bytes ContentDecryptor::Finish(ByteView unprotected) {
  const EVP_CIPHER* const cipher = EVP_CIPHER_CTX_get0_cipher(cipher_);
  if ((EVP_CIPHER_get_flags(cipher) & EVP_CIPH_FLAG_CIPHER_WITH_MAC) != 0) {
    using Attributes = Ossl::Owned<STACK_OF(X509_ATTRIBUTE), FreeAttributes>;
    const Attributes attributes(Ossl::Check(sk_X509_ATTRIBUTE_new_null()));
    Require(!unprotected.empty(), NTE_BAD_DATA);
    for (Der::Reader items(Der::Reader(unprotected).Read(kUnprotectedAttributes).content);
         !items.AtEnd();) {
      using Attribute = Ossl::Owned<X509_ATTRIBUTE, X509_ATTRIBUTE_free>;
      auto attribute = Ossl::Parse<Attribute>(d2i_X509_ATTRIBUTE, items.Read().encoded);
      // Released only after the push has succeeded, since until then the stack does not own the
      // attribute and a throw would leak it.
      Ossl::Check(sk_X509_ATTRIBUTE_push(attributes.get(), attribute.get()));
      static_cast<void>(attribute.release());
    }
    Ossl::Check(EVP_CIPHER_CTX_ctrl(cipher_, EVP_CTRL_PROCESS_UNPROTECTED, 0, attributes.get()),
                NTE_BAD_DATA);
  }
  // From here an empty source is the real end, so the next read makes the cipher finish. The MAC
  // must therefore have been handed over above.
  BIO_set_mem_eof_return(source_, 0);
  Bytes plaintext = Drain();
  Require(BIO_get_cipher_status(cipherBio_) == 1, NTE_BAD_DATA);
  return plaintext;
}

}  // namespace Dedidav::Platform
