// A page that makes any object of the factory and then calls whatever members it likes on whatever
// objects it holds, in any order, with arguments of any type: through the class tables, as the
// browser does. Each byte of the input is one choice.
#include <cstring>
#include <optional>

#include "fuzz/fuzz_input.h"
#include "host/browser_functions.h"
#include "host/page.h"
#include "plugin/entry_points.h"
#include "script/browser.h"
#include "script/conversions.h"

using namespace Dedidav;

namespace {

// Turns input bytes into a run of script calls on the module: create an object, call, read or set
// a member, drop an object. Choices hands out the bytes in order, and Session makes the calls
// through the class table of the chosen NPObject. An object that a call or a read returns joins
// the list that later steps take targets and arguments from, so one input can build chains of
// objects. The results are not judged, so a fault shows itself as a crash or a sanitizer report.
const char* const kProgIds[] = {
    "CAPICOM.Certificate",
    "CAPICOM.Store",
    "PKIValidator.PrivateKeyUsageValidator",
    "X509Enrollment.CAlternativeName",
    "X509Enrollment.CAlternativeNames",
    "X509Enrollment.CCertificatePolicies",
    "X509Enrollment.CCertificatePolicy",
    "X509Enrollment.CObjectId",
    "X509Enrollment.CObjectIds",
    "X509Enrollment.CPolicyQualifier",
    "X509Enrollment.CPolicyQualifiers",
    "X509Enrollment.CX500DistinguishedName",
    "X509Enrollment.CX509CertificateRequestPkcs10",
    "X509Enrollment.CX509Enrollment",
    "X509Enrollment.CX509Extension",
    "X509Enrollment.CX509ExtensionAlternativeNames",
    "X509Enrollment.CX509ExtensionCertificatePolicies",
    "X509Enrollment.CX509ExtensionEnhancedKeyUsage",
    "X509Enrollment.CX509ExtensionIdentificationKind",
    "X509Enrollment.CX509ExtensionKeyUsage",
    "X509Enrollment.CX509Extensions",
    "X509Enrollment.CX509ExtensionSubjectSignTool",
    "X509Enrollment.CX509ExtensionTemplate",
    "X509Enrollment.CX509NameValuePair",
    "X509Enrollment.CX509PrivateKey",
    "Zidariz.About",
    "Zidariz.CadesSignedData",
    "Zidariz.CadesTools",
    "Zidariz.Certificate",
    "Zidariz.CloudCspConfig",
    "Zidariz.CRL",
    "Zidariz.HashedData",
    "Zidariz.IDScanner",
    "Zidariz.NVAttribute",
    "Zidariz.NVCloud",
    "Zidariz.NVSigner",
    "Zidariz.PluginConfiguration",
    "Zidariz.RawSignature",
    "Zidariz.Store",
};

// Texts that members take, or almost take.
const char* const kTexts[] = {
    "",
    "a",
    "My",
    "1.2.643.7.1.1.2.2",
    "2.5.4.3",
    "CN=Name",
    "MIIB",
    "00FF",
    "https://page.test",
    "2026-01-01T00:00:00.000Z",
    "\xF0\x9F\x98\x80",
    "\xFF\xFE",
};

// With 16 objects held, Keep drops further results until a step erases one. After 48 steps the
// rest of the input is ignored.
constexpr std::size_t kMostObjects = 16;
constexpr int kMostSteps = 48;

class Choices {
 public:
  explicit Choices(ByteView input) : input_(input) {}
  bool empty() const { return input_.empty(); }
  BYTE Next() { return Fuzz::TakeByte(input_); }
  // Spends one byte, or none when the bound is 0, which would otherwise be a division by zero.
  // Byte 200 with a bound of 16 gives 8.
  std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : Next() % bound; }

  // A text from the rest of the input: a short one, or one as long as a message or a certificate.
  std::string Text() { return TextOf(Next() % 64); }
  std::string LongText() {
    // Read in a statement of its own, since the order in which | evaluates its operands is not
    // fixed. Bytes 0x01 and 0x02 ask for 258 characters.
    const std::size_t high = Next();
    return TextOf(high << 8 | Next());
  }

 private:
  std::string TextOf(std::size_t wanted) {
    // With 10 bytes left, a wish for 40 takes those 10 and leaves the input empty, which ends the
    // run after this step.
    const std::size_t length = std::min(wanted, input_.size());
    std::string text(Fuzz::NarrowText(input_.first(length)));
    input_ = input_.subspan(length);
    return text;
  }

  ByteView input_;
};

class Session {
 public:
  Session() {
    plugin_.size = sizeof plugin_;
    InitializeModule(&Host::BrowserFunctions());
    FillPluginFunctions(&plugin_);
    Host::PageOptions options;
    options.url = "https://page.test/";
    options.approve = true;
    page_.emplace(plugin_, options);
    NPVariant root;
    page_->Evaluate("zavuzed", &root);
    // No retain here, unlike in Keep: the plain variant releases nothing, so the reference that
    // Evaluate put in it passes to root_.
    root_ = ObjectRef(root.value.objectValue);
  }

  void Run(Choices& choices) {
    std::vector<ObjectRef> objects;
    for (int step = 0; step < kMostSteps && !choices.empty(); ++step) {
      // Two of the six remainders create an object. While the list is empty, the other steps spend
      // this byte and do nothing.
      switch (choices.Next() % 6) {
        case 0:
        case 1: {
          const NPVariant progId = Text(kProgIds[choices.Below(std::size(kProgIds))]);
          Keep(objects, Call(root_.get(), Identifier("CreateObject"), {&progId, 1}));
          break;
        }
        case 2:
          if (NPObject* object = Pick(objects, choices)) {
            std::vector<OwnedVariant> arguments;
            const std::size_t count = choices.Below(4);
            for (std::size_t index = 0; index < count; ++index) {
              arguments.push_back(Argument(objects, choices));
            }
            // Plain copies for the call: arguments keeps the ownership and must outlive it.
            std::vector<NPVariant> values;
            values.reserve(arguments.size());
            for (const OwnedVariant& argument : arguments) values.push_back(argument.get());
            Keep(objects, Call(object, Member(object, choices), values));
          }
          break;
        case 3:
          if (NPObject* object = Pick(objects, choices)) {
            OwnedVariant result;
            object->_class->getProperty(object, Member(object, choices), result.put());
            Keep(objects, std::move(result));
          }
          break;
        case 4:
          if (NPObject* object = Pick(objects, choices)) {
            const OwnedVariant value = Argument(objects, choices);
            object->_class->setProperty(object, Member(object, choices), &value.get());
          }
          break;
        case 5:
          // Gives up the list's reference. The object lives on if another one holds it, so a child
          // can outlast the object it came from, or go before it.
          if (!objects.empty())
            objects.erase(objects.begin() + std::ptrdiff_t(choices.Below(objects.size())));
          break;
      }
    }
  }

 private:
  // The variant borrows a literal, so it must not go into an OwnedVariant, which would release the
  // text.
  static NPVariant Text(const char* text) {
    return {NPVariantType_String,
            {.stringValue = {text, static_cast<std::uint32_t>(std::strlen(text))}}};
  }

  static NPIdentifier Identifier(const char* name) { return NPN_GetStringIdentifier(name); }

  // A name that is no method of the object, such as a property or "Missing", leads to the object's
  // default call, so that entry is tried as well.
  OwnedVariant Call(NPObject* object, NPIdentifier member, std::span<const NPVariant> arguments) {
    OwnedVariant result;
    if (object->_class->hasMethod(object, member)) {
      object->_class->invoke(object, member, arguments.data(),
                             static_cast<std::uint32_t>(arguments.size()), result.put());
    } else {
      object->_class->invokeDefault(object, arguments.data(),
                                    static_cast<std::uint32_t>(arguments.size()), result.put());
    }
    return result;
  }

  static void Keep(std::vector<ObjectRef>& objects, OwnedVariant result) {
    if (result.get().type != NPVariantType_Object || objects.size() >= kMostObjects) return;
    // result gives up its own reference when the function returns, so the list needs one more.
    objects.push_back(ObjectRef(NPN_RetainObject(result.get().value.objectValue)));
  }

  static NPObject* Pick(const std::vector<ObjectRef>& objects, Choices& choices) {
    return objects.empty() ? nullptr : objects[choices.Below(objects.size())].get();
  }

  // One of the object's own members, or now and then a name it does not have.
  NPIdentifier Member(NPObject* object, Choices& choices) {
    NPIdentifier* names = nullptr;
    std::uint32_t count = 0;
    // A class may leave enumerate out, and a failed call may have left a count behind. With a
    // count of 0, Below(1) gives index 0, which is "Missing"; with 3 members, index 3 is.
    if (!object->_class->enumerate || !object->_class->enumerate(object, &names, &count)) {
      count = 0;
    }
    const std::size_t index = choices.Below(count + 1);
    const NPIdentifier member = index < count ? names[index] : Identifier("Missing");
    // The array is the caller's to free with the browser's allocator; the identifiers in it stay
    // valid.
    Host::BrowserFunctions().memfree(names);
    return member;
  }

  OwnedVariant Argument(const std::vector<ObjectRef>& objects, Choices& choices) {
    NPVariant value{};
    // Remainder 8 has no case of its own and gives the root object, as 7 does while the list is
    // empty.
    switch (choices.Next() % 10) {
      case 0:
        return OwnedVariant(value);
      case 1:
        value.type = NPVariantType_Null;
        return OwnedVariant(value);
      case 2:
        return OwnedVariant(BoolToNPVariant(choices.Next() & 1));
      case 3: {
        static constexpr int kNumbers[] = {0, 1, -1, 2, 3, 4, 100, 0x7FFFFFFF, -0x7FFFFFFF - 1};
        return OwnedVariant(IntToNPVariant(kNumbers[choices.Below(std::size(kNumbers))]));
      }
      case 4: {
        static constexpr double kNumbers[] = {0.5, -1.5, 1e300, -0.0, __builtin_nan("")};
        value.type = NPVariantType_Double;
        value.value.doubleValue = kNumbers[choices.Below(std::size(kNumbers))];
        return OwnedVariant(value);
      }
      case 5:
        return StringToNPVariant(kTexts[choices.Below(std::size(kTexts))]);
      case 6:
        return StringToNPVariant(choices.Text());
      case 9:
        return StringToNPVariant(choices.LongText());
      case 7:
        if (NPObject* object = Pick(objects, choices)) {
          return OwnedVariant(ObjectRef(NPN_RetainObject(object)));
        }
        [[fallthrough]];
      default:
        return OwnedVariant(ObjectRef(NPN_RetainObject(root_.get())));
    }
  }

  NPPluginFuncs plugin_{};
  std::optional<Host::Page> page_;
  ObjectRef root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made at the first input and kept for all that follow, so state that the module keeps carries
  // over from one input to the next.
  static Session session;
  Choices choices({data, size});
  session.Run(choices);
  return 0;
}
