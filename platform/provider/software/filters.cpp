/*
 * Keeps one set of reader and media filters for the whole process, under one mutex, and tells from
 * the media filter whether the disk is admitted. GetFilter and SetFilter take any parameter other
 * than PP_READER_FILTER and PP_MEDIA_FILTER for the reader names, so IsFilterParameter has to be
 * asked first.
 */
#include "provider/software/filters.h"

#include <gost_provider.h>

#include <cstring>
#include <mutex>

#include "provider/provider.h"

namespace Dedidav::Platform {
namespace {

struct Filters {
  std::mutex mutex;
  GOST_READER_FILTER readers{};
  std::optional<std::string> readerNames;
  std::string media;  // empty admits all
};

Filters g_filters;

}  // namespace

bool IsFilterParameter(DWORD parameter) {
  return parameter == PP_READER_FILTER || parameter == PP_READER_NAME_FILTER ||
         parameter == PP_MEDIA_FILTER;
}

Bytes GetFilter(DWORD parameter) {
  const std::lock_guard lock(g_filters.mutex);
  if (parameter == PP_READER_FILTER) return ToBytes(BytesOf(g_filters.readers));
  if (parameter == PP_MEDIA_FILTER) return TextParam(g_filters.media);
  Require(g_filters.readerNames.has_value(), NTE_NOT_FOUND);
  return TextParam(*g_filters.readerNames);
}

void SetFilter(DWORD parameter, const BYTE* value) {
  const std::lock_guard lock(g_filters.mutex);
  if (parameter == PP_READER_FILTER) {
    Require(value != nullptr, ERROR_INVALID_PARAMETER);
    // The caller's buffer must hold a whole GOST_READER_FILTER; copying by bytes asks no alignment
    // of it.
    std::memcpy(&g_filters.readers, value, sizeof g_filters.readers);
    return;
  }
  std::optional<std::string> text;
  if (value != nullptr) text = reinterpret_cast<const char*>(value);
  if (parameter == PP_MEDIA_FILTER) {
    // Null lifts either text filter, but GetFilter then answers empty text for media and
    // NTE_NOT_FOUND for reader names.
    g_filters.media = text.value_or("");
  } else {
    g_filters.readerNames = text;
  }
}

bool FiltersAdmitDisk() {
  const std::lock_guard lock(g_filters.mutex);
  return g_filters.media.empty() || g_filters.media == GOST_MEDIA_DISK;
}

}  // namespace Dedidav::Platform
