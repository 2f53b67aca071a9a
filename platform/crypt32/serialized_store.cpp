// All numbers have 32 bits, least significant byte first.
//
//   store:   0, "CERT", elements, and an element of zeros
//   element: id, encoding, size of the value, value
//
// An element is a certificate, a CRL, a trust list, or a property of the next of these.
#include "crypt32/serialized_store.h"

#include <bit>
#include <cstring>
#include <utility>

namespace Dedidav::Platform {
namespace {

static_assert(std::endian::native == std::endian::little, "records are copied as they stand");

constexpr HRESULT kMalformed = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

constexpr DWORD kEndElement = 0;
constexpr DWORD kCertificateElement = 32;
constexpr DWORD kCrlElement = 33;
constexpr DWORD kTrustListElement = 34;
// ParseSerializedStore accepts a larger id while reading, but CheckedItem then drops the property.
constexpr DWORD kLastPropertyId = 0xFFFF;

// A provider handle, a key context, CNG key handles, and handles on their way to another process.
constexpr DWORD kHandleProperties[] = {1, 5, 78, 79, 99, 100};
// These are not kept among an item's properties. SerializeStore writes the SHA-1 hash afresh from
// the content, and CheckedItem compares it before dropping it.
constexpr DWORD kComputedProperties[] = {CERT_SHA1_HASH_PROP_ID, CERT_MD5_HASH_PROP_ID,
                                         CERT_KEY_SPEC_PROP_ID, CERT_KEY_IDENTIFIER_PROP_ID};

constexpr BYTE kStoreHeader[] = {0, 0, 0, 0, 'C', 'E', 'R', 'T'};

// Three DWORDs leave no padding, so the struct has the 12 bytes of the file's header and can be
// copied whole.
struct ElementHeader {
  DWORD id;
  DWORD encoding;
  DWORD size;
};

// CRYPT_KEY_PROV_INFO and CRYPT_KEY_PROV_PARAM, with offsets from the value's start as pointers.
struct FlatLink {
  // An offset of 0 stands for a null pointer. No text can start there, because this record does.
  DWORD container;
  DWORD provider;
  DWORD providerType;
  DWORD flags;
  DWORD parameterCount;
  DWORD parameters;
  DWORD keySpec;
};

struct FlatParameter {
  DWORD id;
  // Counts from the start of the whole value, not from this record.
  DWORD value;
  DWORD size;
  DWORD flags;
};

ByteView Slice(ByteView bytes, std::size_t offset, std::size_t size) {
  // Compares the size with what remains, because offset + size could wrap around. Of 100 bytes,
  // offset 96 leaves 4, so a size of 8 throws.
  Require(offset <= bytes.size() && size <= bytes.size() - offset, kMalformed);
  return bytes.subspan(offset, size);
}

template <class T>
T ReadAt(ByteView bytes, std::size_t offset) {
  T value;
  // Copied and not cast, because a value in the file may start at an offset that is not aligned
  // for T.
  std::memcpy(&value, Slice(bytes, offset, sizeof value).data(), sizeof value);
  return value;
}

LPWSTR ReadText(ByteView bytes, std::size_t offset, RecordWriter& out) {
  if (offset == 0) return nullptr;
  WString text;
  // Each character passes the bounds check in ReadAt, so a text without its terminating zero
  // throws at the end of the input.
  while (const WCHAR character = ReadAt<WCHAR>(bytes, offset)) {
    text += character;
    offset += sizeof(WCHAR);
  }
  return out.Text(text);
}

void AppendElement(Bytes& store, DWORD id, ByteView value) {
  Append(store, BytesOf(ElementHeader{id, X509_ASN_ENCODING, Size(value)}));
  Append(store, value);
}

// The thumbprint that was written with an item tells whether it was damaged since.
Item CheckedItem(ContentKind kind, ByteView encoded, Properties properties) {
  auto content = std::make_shared<const Content>(kind, encoded);
  // An item without a thumbprint is accepted, one with a wrong thumbprint is not. The parsed key
  // link is thrown away: parsing it here makes a malformed link fail with the store and not at a
  // later use.
  for (const auto& [id, value] : properties) {
    if (id == CERT_SHA1_HASH_PROP_ID) Require(value == content->thumbprint(), kMalformed);
    if (id == CERT_KEY_PROV_INFO_PROP_ID) ParseKeyLink(value);
  }
  // Must follow the checks, as it removes the thumbprint that they compare.
  std::erase_if(properties, [](const auto& property) { return !IsStoredProperty(property.first); });
  return {std::move(content), std::move(properties)};
}

}  // namespace

// Ids of elements are excluded because a reader would take such a property for the end of the
// store or for an item.
bool IsStoredProperty(DWORD id) {
  const bool isElement =
      id == kEndElement || (id >= kCertificateElement && id <= kTrustListElement);
  return !isElement && id <= kLastPropertyId && std::ranges::count(kHandleProperties, id) == 0 &&
         std::ranges::count(kComputedProperties, id) == 0;
}

Bytes SerializeStore(std::span<const Item> items) {
  Bytes store = ToBytes(kStoreHeader);
  for (const auto& [content, properties] : items) {
    // Properties go before their item, since the reader collects them until it meets the item that
    // they belong to.
    AppendElement(store, CERT_SHA1_HASH_PROP_ID, content->thumbprint());
    for (const auto& [id, value] : properties) AppendElement(store, id, value);
    AppendElement(store, content->kind() == ContentKind::kCrl ? kCrlElement : kCertificateElement,
                  content->encoded());
  }
  // Value-initialized, so all 12 bytes are zero and the id is kEndElement.
  Append(store, BytesOf(ElementHeader{}));
  return store;
}

std::vector<Item> ParseSerializedStore(ByteView serialized) {
  Require(Equal(Slice(serialized, 0, sizeof kStoreHeader), kStoreHeader), kMalformed);
  std::vector<Item> items;
  Properties properties;
  // Only the end element leaves the loop normally; input that runs out earlier throws in ReadAt or
  // Slice. An empty store has 20 bytes: the header of 8, then at offset 8 an element of zeros.
  // Whatever follows that element is ignored, and so are properties that no item followed.
  for (std::size_t offset = sizeof kStoreHeader;;) {
    const auto element = ReadAt<ElementHeader>(serialized, offset);
    if (element.id == kEndElement) return items;
    const ByteView value = Slice(serialized, offset + sizeof element, element.size);
    offset += sizeof element + value.size();

    if (element.id == kCertificateElement || element.id == kCrlElement) {
      const auto kind = element.id == kCrlElement ? ContentKind::kCrl : ContentKind::kCertificate;
      // The exchange leaves the map empty, so that the next item does not inherit these
      // properties.
      items.push_back(CheckedItem(kind, value, std::exchange(properties, {})));
    } else if (element.id == kTrustListElement) {
      // Trust lists are skipped, and their properties must go too, or they would pass to the next
      // item.
      properties.clear();
    } else {
      // If an id is repeated before one item, the last value wins.
      properties[element.id] = ToBytes(value);
    }
  }
}

Bytes SerializeKeyLink(const CRYPT_KEY_PROV_INFO& link) {
  // The layout is the link, its parameters, then the texts and data they point to. With two
  // parameters the records take 28 + 2 * 16 = 60 bytes, so the first value gets offset 60.
  const std::size_t recordsSize = sizeof(FlatLink) + link.cProvParam * sizeof(FlatParameter);
  Bytes values;
  const auto place = [&](const void* data, std::size_t size) {
    const auto offset = static_cast<DWORD>(recordsSize + values.size());
    Append(values, {static_cast<const BYTE*>(data), size});
    return offset;
  };
  const auto placeText = [&](LPCWSTR text) {
    // Includes the terminating zero, by which ReadText finds the end.
    return text ? place(text, (WStringView(text).size() + 1) * sizeof(WCHAR)) : 0;
  };

  // The offsets are final although the values are still being gathered, because recordsSize
  // already counts the parameters that the loop below appends. Braces evaluate from left to right,
  // so the container's name is placed first.
  Bytes serialized =
      ToBytes(BytesOf(FlatLink{placeText(link.pwszContainerName), placeText(link.pwszProvName),
                               link.dwProvType, link.dwFlags, link.cProvParam,
                               link.cProvParam ? DWORD{sizeof(FlatLink)} : 0, link.dwKeySpec}));
  for (const CRYPT_KEY_PROV_PARAM& parameter : std::span(link.rgProvParam, link.cProvParam)) {
    Append(serialized,
           BytesOf(FlatParameter{parameter.dwParam, place(parameter.pbData, parameter.cbData),
                                 parameter.cbData, parameter.dwFlags}));
  }
  // Must come last: the offsets handed out by place assume that all records stand before the
  // values.
  Append(serialized, values);
  return serialized;
}

void ParseKeyLink(ByteView serialized, RecordWriter& out) {
  const auto flat = ReadAt<FlatLink>(serialized, 0);
  // Checked before the parameters are allocated, so that the count cannot exceed what the input
  // holds. In a value of 100 bytes with parameters at 28, four of them (64 bytes) fit into the
  // remaining 72, and five (80) throw.
  const ByteView parameters =
      Slice(serialized, flat.parameters, std::size_t{flat.parameterCount} * sizeof(FlatParameter));
  CRYPT_KEY_PROV_INFO* const link = out.New<CRYPT_KEY_PROV_INFO>();
  *link = {.pwszContainerName = ReadText(serialized, flat.container, out),
           .pwszProvName = ReadText(serialized, flat.provider, out),
           .dwProvType = flat.providerType,
           .dwFlags = flat.flags,
           .cProvParam = flat.parameterCount,
           .rgProvParam = out.New<CRYPT_KEY_PROV_PARAM>(flat.parameterCount),
           .dwKeySpec = flat.keySpec};

  // Values that overlap could make a small input ask for any amount of memory.
  std::size_t valuesSize = 0;
  for (DWORD i = 0; i < flat.parameterCount; ++i) {
    const auto parameter = ReadAt<FlatParameter>(parameters, i * sizeof(FlatParameter));
    // Two parameters that share the same 60 bytes of a 100-byte input fail at the second, as 120
    // exceeds 100.
    Require((valuesSize += parameter.size) <= serialized.size(), kMalformed);
    const CRYPT_DATA_BLOB value = out.Blob(Slice(serialized, parameter.value, parameter.size));
    link->rgProvParam[i] = {parameter.id, value.pbData, value.cbData, parameter.flags};
  }
}

Record<CRYPT_KEY_PROV_INFO> ParseKeyLink(ByteView serialized) {
  return BuildRecord<CRYPT_KEY_PROV_INFO>(
      [&](RecordWriter& out) { ParseKeyLink(serialized, out); });
}

}  // namespace Dedidav::Platform
