#pragma once

#include <duktape.h>
#include <npapi.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/event_loop.h"

namespace Dedidav::Host {

struct PageOptions {
  std::string url;
  std::string mimeType = "application/x-zavuzed";
  std::string userAgent = "zavuzed-host";
  bool approve = false;  // the answer when the module asks whether the site is approved
  std::vector<std::string> arguments;
};

// A script engine with one plug-in instance (NPP) in it. Failures, an uncaught script exception
// among them, are thrown as std::runtime_error.
class Page {
 public:
  Page(const NPPluginFuncs& plugin, PageOptions options);
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  ~Page();

  static Page& Of(NPP npp) { return *static_cast<Page*>(npp->ndata); }
  static Page& Of(duk_context* context);

  // Runs the script, then its timers until none is left.
  void Run(std::string_view script, std::string_view name);

  // Calls the function on top of the stack.
  void Call();

  // For the module.
  bool Evaluate(std::string_view script, NPVariant* result);
  NPObject* RetainWindow();

  const PageOptions& options() const { return options_; }
  EventLoop& loop() { return loop_; }

 private:
  void CreateElement();
  void CheckOutcome(duk_int_t outcome);

  const NPPluginFuncs& plugin_;
  PageOptions options_;
  EventLoop loop_;
  NPP_t instance_{nullptr, this};
  std::unique_ptr<duk_context, decltype(&duk_destroy_heap)> context_;
};

}  // namespace Dedidav::Host
