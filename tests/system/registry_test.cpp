#include "support/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "support/configuration.h"
#include "support/expect.h"
#include "support/installation.h"

namespace Dedidav::Platform {
namespace {

using Texts = std::vector<WString>;

void PutMachineRegistry(const std::string& text) { PutFile(Scope::kMachine, "machine.reg", text); }

TEST(Registry, ReadsWhatRegeditWrites) {
  const WString text =
      uR"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Test\Key]
@="default"
"Text"="C:\\путь \"x\""
"Number"=dword:00000001
"List"=hex(7):61,00,00,00,\
  62,00,00,00,00,00
"Bytes"=hex:01,00,00,00
; The later of two counts.
"NUMBER" = dword:fffffffe
)";
  const std::string utf16(AsText(ToUtf16Bytes(u"\uFEFF" + text)));
  for (const std::string& content : {ToNarrow(text), utf16}) {
    PutMachineRegistry(content);
    const auto parent = RegistryKey::Open(HKEY_LOCAL_MACHINE, u"software\\test");
    const auto key = RegistryKey::Open(parent.get(), u"KEY");
    EXPECT_TRUE(parent.Values().empty());
    EXPECT_EQ(key.Values().size(), 5u);
    EXPECT_EQ(key.ReadText(u""), u"default");
    EXPECT_EQ(key.ReadText(u"text"), u"C:\\путь \"x\"");
    EXPECT_EQ(key.ReadDword(u"Number"), 0xFFFFFFFE);
    EXPECT_EQ(key.Read(u"List")->AsTexts(), (Texts{u"a", u"b"}));
    EXPECT_FALSE(key.ReadDword(u"Bytes") || key.ReadText(u"List") || key.Read(u"Other"));
    EXPECT_FALSE(RegistryKey::Open(HKEY_LOCAL_MACHINE, u"software\\tes"));
  }
}

TEST(Registry, SkipsDamagedLinesAndKeepsThemWhenItWrites) {
  const std::string before = R"([HKEY_CURRENT_USER\Key]
"Unclosed"="text
"TooLarge"=dword:100000000
"Trailing"=dword:1 2
"CutShort"=hex:01,\
"Good"=dword:1
)";
  const std::string after = R"(; a comment
[HKEY_CURRENT_USER\Broken
"BelowBroken"=dword:1
[HKEY_LOCAL_MACHINE\Key]
"NotTheUsersToSet"=dword:1
)";
  PutFile(Scope::kUser, "user.reg", before + "\"LIST\"=\"old\"\n" + after);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RegistryKey::Open(HKEY_CURRENT_USER, u"Key").Values().size(), 2u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("user.reg: line 3\n"), std::string::npos);
  EXPECT_FALSE(RegistryKey::Open(HKEY_LOCAL_MACHINE, u"Key"));

  RegistryKey::Create(HKEY_CURRENT_USER, u"Key").WriteTexts(u"List", {u"a"});
  EXPECT_EQ(FileText(Scope::kUser, "user.reg"),
            before + "\"List\"=hex(7):61,00,00,00,00,00\n" + after);
}

// A first line that starts with the bytes of UTF-16's mark is damaged in UTF-8, and stays so.
TEST(Registry, AFileThatStartsWithTheMarkOfUtf8KeepsIt) {
  const std::string before = "\xEF\xBB\xBF\xFF\xFE damaged\n\n[HKEY_CURRENT_USER\\Key]\n";
  PutFile(Scope::kUser, "user.reg", before);
  testing::internal::CaptureStderr();
  RegistryKey::Create(HKEY_CURRENT_USER, u"Key").WriteTexts(u"List", {u"a"});
  EXPECT_EQ(FileText(Scope::kUser, "user.reg"), before + "\"List\"=hex(7):61,00,00,00,00,00\n");
  EXPECT_EQ(RegistryKey::Open(HKEY_CURRENT_USER, u"Key").Read(u"List")->AsTexts(), Texts{u"a"});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("user.reg: line 1\n"), std::string::npos);
}

TEST(Registry, AWriteKeepsWhatOthersWroteSinceTheKeyWasOpened) {
  const Texts texts = {WString(100, u'я'), u"\"\n[x]"};
  const auto first = RegistryKey::Create(HKEY_CURRENT_USER, u"A\\B");
  RegistryKey::Create(HKEY_CURRENT_USER, u"A\\B").WriteTexts(u"Empty", {});
  first.WriteTexts(u"\\\"", texts);

  const auto key = RegistryKey::Open(HKEY_CURRENT_USER, u"A\\B");
  EXPECT_EQ(key.Read(u"Empty")->data, Bytes(2));
  EXPECT_EQ(key.Read(u"\\\"")->AsTexts(), texts);
  EXPECT_FAILS(E_ACCESSDENIED, key.WriteTexts(u"Empty", {}));
}

// Otherwise a policy that cannot be read would be no policy.
TEST(Registry, AnUnreadableFileIsAnErrorAndNotAMissingKey) {
  const LockedFolder machine{ProfileFolder(Scope::kMachine)};
  mkfifo(machine.PathOf("machine.reg").c_str(), 0600);
  EXPECT_FAILS(E_ACCESSDENIED, RegistryKey::Open(HKEY_LOCAL_MACHINE, u"Key"));
  bool flag = false;
  EXPECT_EQ(CfgReadFlag(u"\\config\\Flag", &flag), NTE_PERM);
}

TEST(Configuration, FindsValuesByTheirRootsAndTakesOnlyNumbers) {
  PutMachineRegistry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Dedidav\Cryptography\CurrentVersion\p]
"On"=dword:2
"Wide"=hex(b):ff,ff,ff,ff,ff,ff,ff,ff
"TooWide"=hex(b):00,00,00,00,01,00,00,00
"LongDword"=hex(4):01,00,00,00,00,00,00,00
"Text"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography]
"On"=dword:1
[HKEY_LOCAL_MACHINE\SOFTWARE\Dedidav\Settings\Users\S-1-22-1-)" +
                     std::to_string(geteuid()) + "\\p]\n\"Mine\"=dword:1\n");
  const std::pair<WString, HRESULT> cases[] = {
      {u"\\config\\p\\On", S_OK},
      {u"\\CONFIG\\p\\\\Wide", S_OK},
      {u"\\cryptography64\\On", S_OK},
      {u"\\Local\\p\\Mine", S_OK},
      {u"p\\Mine", S_OK},
      {u"\\global\\p\\On", ERROR_FILE_NOT_FOUND},
      {u"\\config\\p\\Missing", ERROR_FILE_NOT_FOUND},
      {u"\\config\\p\\TooWide", ERROR_FILE_INVALID},
      {u"\\config\\p\\LongDword", ERROR_FILE_INVALID},
      {u"\\config\\p\\Text", ERROR_FILE_INVALID},
      {u"", ERROR_INVALID_PARAMETER},
      {u"\\On", ERROR_INVALID_PARAMETER},
      {u"\\config\\p\\", ERROR_INVALID_PARAMETER},
      {u"\\config\\" + WString(253, 'x'), ERROR_INVALID_PARAMETER},
      {u"\\config\\" + WString(220, 'x') + u"\\On", ERROR_INVALID_PARAMETER},
  };
  for (const auto& [path, result] : cases) {
    bool flag = false;
    EXPECT_EQ(CfgReadFlag(path, &flag), result) << ToNarrow(path);
    EXPECT_EQ(flag, result == S_OK) << ToNarrow(path);
  }
}

TEST(Installation, KnowsWhatTheRegistryRecords) {
  PutMachineRegistry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Dedidav\Installer\Products\{A}]
"VersionString"="2.0.15"
[HKEY_LOCAL_MACHINE\SOFTWARE\Dedidav\Installer\Components\{C}]
"{B}"="/no/such/file"
"{A}"="/dev/null"
)");
  EXPECT_EQ(InstalledVersion(u"{A}"), u"2.0.15");
  EXPECT_FALSE(InstalledVersion(u"{B}"));
  EXPECT_EQ(ProductsWith(u"{C}"), (Texts{u"{B}", u"{A}"}));
  EXPECT_EQ(InstalledPath(u"{A}", u"{C}"), u"/dev/null");
  EXPECT_FALSE(InstalledPath(u"{B}", u"{C}") || InstalledPath(u"{A}", u"{D}"));
}

}  // namespace
}  // namespace Dedidav::Platform
