/*
 * Gives pages a collection of encoded blobs, each item as Base64 text.
 */
#include "certificates/encoded_blobs.h"
#include "certificates/fields.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

class BlobsWrapper : public CollectionWrapper<EncodedBlobs> {
 public:
  using CollectionWrapper::CollectionWrapper;

  WString Item(int index) const {
    std::shared_ptr<CBlob> encoded;
    // A refused index throws here, before the pointer, still null, is used.
    CheckHr(impl().get_Item(index, &encoded));
    // NPAPI variants have no type for raw bytes.
    return EncodedText(*encoded);
  }
};

void RegisterBlobsMembers(ScriptableClass& table) {
  Members<BlobsWrapper>(table)
      .Method<&BlobsWrapper::Item>("Item")
      .ReadOnly<&EncodedBlobs::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
