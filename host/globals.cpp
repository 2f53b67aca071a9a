/*
 * Builds the global object that a page's script sees: timers, console, addresses, and a host
 * object with files and arguments. Timers are split in two: the event loop keeps the time, and the
 * heap stash keeps the function under the same number. File contents cross as Base64, so any bytes
 * survive the trip through script strings. Failures to read or write are C++ exceptions, which
 * WithScriptErrors turns into script errors.
 */
#include "host/globals.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/bytes.h"
#include "host/engine_text.h"

namespace Dedidav::Host {
namespace {

// A path made from char8_t is read as UTF-8 on every platform.
std::filesystem::path PathOf(std::string_view text) {
  return std::u8string(text.begin(), text.end());
}

duk_ret_t Log(duk_context* context) {
  for (duk_idx_t i = 0; i < duk_get_top(context); ++i) {
    if (i != 0) std::fputc(' ', stdout);
    const std::string_view text = ToText(context, i);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

// The stash keeps each timer's function under the timer's number.
void TakeTimerFunction(duk_context* context, int id) {
  // Leaves only the function on the stack, or undefined if the number is unknown, as when
  // ClearTimeout gets a timer that has already run.
  duk_push_heap_stash(context);
  duk_get_prop_index(context, -1, id);
  duk_del_prop_index(context, -2, id);
  duk_remove(context, -2);
}

duk_ret_t SetTimeout(duk_context* context) {
  duk_require_function(context, 0);
  // A missing delay converts to 0, and -5 is raised to 0.
  const std::chrono::milliseconds delay(std::max(duk_to_int(context, 1), 0));
  const int id = Page::Of(context).loop().SetTimer(delay, [context](int timer) {
    // The function leaves the stash before it is called, so a timer that has fired holds nothing.
    TakeTimerFunction(context, timer);
    Page::Of(context).Call();
  });
  // Keeps the function from being collected until its time. The timer cannot fire before this, as
  // timers run only from the loop.
  duk_push_heap_stash(context);
  duk_dup(context, 0);
  duk_put_prop_index(context, -2, id);
  duk_push_int(context, id);
  return 1;
}

duk_ret_t ClearTimeout(duk_context* context) {
  const int id = duk_to_int(context, 0);
  Page::Of(context).loop().CancelTimer(id);
  TakeTimerFunction(context, id);
  return 0;
}

duk_ret_t HostReadFile(duk_context* context) {
  PushText(context, ToBase64(AsBytes(ReadWholeFile(ToText(context, 0)))));
  return 1;
}

duk_ret_t HostWriteFile(duk_context* context) {
  const std::string path(ToText(context, 0));
  const Bytes data = FromBase64(ToText(context, 1));
  std::ofstream file(PathOf(path), std::ios::binary);
  // The flush comes before the check, so that an error in writing buffered data is seen.
  file << AsText(data) << std::flush;
  if (!file) throw std::runtime_error("Cannot write " + path);
  return 0;
}

// Gives the script a plain Error for what `Function` throws.
template <duk_c_function Function>
duk_ret_t WithScriptErrors(duk_context* context) {
  try {
    return Function(context);
  } catch (const std::runtime_error& error) {
    return duk_generic_error(context, "%s", error.what());
  }
}

// Pops the top of the stack into a property of the object below it that cannot be changed.
void PutFixed(duk_context* context, const char* name) {
  // Expects [object, value] and makes it [object, name, value], the order that duk_def_prop needs.
  // The property can be listed, but not assigned or deleted.
  duk_push_string(context, name);
  duk_swap_top(context, -2);
  duk_def_prop(context, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_ATTR_E);
}

void PutAddressHolder(duk_context* context, const char* name, const char* property,
                      std::string_view url) {
  duk_push_object(context);
  PushText(context, url);
  PutFixed(context, property);
  PutFixed(context, name);
}

}  // namespace

void DefineGlobals(duk_context* context, const PageOptions& options) {
  constexpr duk_function_list_entry kWindow[] = {
      {"setTimeout", SetTimeout, 2}, {"clearTimeout", ClearTimeout, 1}, {}};
  constexpr duk_function_list_entry kConsole[] = {{"log", Log, DUK_VARARGS}, {}};
  constexpr duk_function_list_entry kHost[] = {{"readFile", WithScriptErrors<HostReadFile>, 1},
                                               {"writeFile", WithScriptErrors<HostWriteFile>, 2},
                                               {}};

  duk_push_global_object(context);
  duk_put_function_list(context, -1, kWindow);
  // `window` is the global object itself, so `window.setTimeout` and `setTimeout` are the same.
  duk_dup_top(context);
  PutFixed(context, "window");
  PutAddressHolder(context, "document", "URL", options.url);
  PutAddressHolder(context, "location", "href", options.url);

  duk_push_object(context);
  duk_put_function_list(context, -1, kConsole);
  duk_put_prop_string(context, -2, "console");

  duk_push_object(context);
  duk_put_function_list(context, -1, kHost);
  duk_push_array(context);
  for (duk_uarridx_t i = 0; const std::string& argument : options.arguments) {
    PushText(context, argument);
    duk_put_prop_index(context, -2, i++);
  }
  duk_put_prop_string(context, -2, "args");
  duk_put_prop_string(context, -2, "host");
  duk_pop(context);
}

std::string ReadWholeFile(std::string_view path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  std::string content;
  std::error_code notRegular;
  // The size only saves reallocations. Where there is none, as for a pipe, the loop below still
  // reads to the end.
  if (const auto size = std::filesystem::file_size(PathOf(path), notRegular); !notRegular) {
    content.reserve(size);
  }
  // The last piece is usually short: read then fails, but gcount is above zero. 100000 bytes come
  // as 65536, then 34464, then nothing.
  for (char piece[1 << 16]; file.read(piece, sizeof piece) || file.gcount() > 0;) {
    content.append(piece, file.gcount());
  }
  // A file that did not open, or that failed midway, never reached its end.
  if (!file.eof()) throw std::runtime_error("Cannot read " + std::string(path));
  return content;
}

}  // namespace Dedidav::Host
