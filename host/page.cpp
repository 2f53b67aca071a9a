/*
 * Hosts one script engine and one plug-in instance, and carries calls between them. The
 * constructor sets up the engine, its globals and then the element; Run compiles and calls the
 * script, then hands over to the event loop. The page's address is kept both as the udata of the
 * Duktape heap and in the instance, which is how the two forms of Of find the page from a
 * callback.
 */
#include "host/page.h"

#include "host/bridge.h"
#include "host/browser_functions.h"
#include "host/engine_text.h"
#include "host/globals.h"

namespace Dedidav::Host {

Page::Page(const NPPluginFuncs& plugin, PageOptions options)
    : plugin_(plugin),
      options_(std::move(options)),
      context_(duk_create_heap(nullptr, nullptr, nullptr, this, nullptr), duk_destroy_heap) {
  if (!context_) throw std::runtime_error("Cannot start the script engine");
  DefineGlobals(context_.get(), options_);
  CreateElement();
}

Page::~Page() {
  context_.reset();  // releases every plug-in object that the script still holds
  plugin_.destroy(&instance_, nullptr);
}

Page& Page::Of(duk_context* context) {
  duk_memory_functions functions;
  duk_get_memory_functions(context, &functions);
  return *static_cast<Page*>(functions.udata);
}

void Page::Run(std::string_view script, std::string_view name) {
  PushText(context_.get(), script);
  PushText(context_.get(), name);
  // Takes the name and the source off the stack and leaves the function, which Call expects on
  // top, or else the error. The flag admits a first line that starts with "#!".
  CheckOutcome(duk_pcompile(context_.get(), DUK_COMPILE_SHEBANG));
  Call();
  loop_.Run();
}

void Page::Call() {
  CheckOutcome(duk_pcall(context_.get(), 0));
  duk_pop(context_.get());
}

bool Page::Evaluate(std::string_view script, NPVariant* result) {
  return RunForModule(context_.get(), result, [&] {
    // Questions about approval are answered from the options and do not reach the engine.
    if (script.starts_with("is_approved_site: ") || script.starts_with("add_approved_site: ")) {
      duk_push_boolean(context_.get(), options_.approve);
    } else {
      PushText(context_.get(), script);
      duk_eval(context_.get());
    }
  });
}

NPObject* Page::RetainWindow() {
  NPVariant window;
  RunForModule(context_.get(), &window, [&] { duk_push_global_object(context_.get()); });
  return window.value.objectValue;
}

void Page::CreateElement() {
  NPVariant element{NPVariantType_Object, {.objectValue = nullptr}};
  if (plugin_.newp(options_.mimeType.data(), &instance_, NP_EMBED, 0, nullptr, nullptr, nullptr) ||
      plugin_.getvalue(&instance_, NPPVpluginScriptableNPObject, &element.value.objectValue) ||
      element.value.objectValue == nullptr) {
    throw std::runtime_error("The module made no plug-in element");
  }
  PushVariant(context_.get(), element);
  // The reference that getvalue gave belongs to the caller, so it is released once the script has
  // the object.
  ReleaseVariant(&element);
  duk_put_global_string(context_.get(), "zavuzed");
}

void Page::CheckOutcome(duk_int_t outcome) {
  if (outcome == DUK_EXEC_SUCCESS) return;
  duk_safe_to_stacktrace(context_.get(), -1);
  // Copied before the pop, after which the engine may free the text.
  const std::runtime_error error{std::string(ToText(context_.get(), -1))};
  duk_pop(context_.get());
  throw error;
}

}  // namespace Dedidav::Host
