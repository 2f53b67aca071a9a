/*
 * Runs the message box and the PIN prompts against shell scripts that take the place of pinentry.
 * A script is written into the user's profile and named in ZAVUZED_PINENTRY, where it serves all
 * dialogs until the next one replaces it. The scripts with replies also log the commands they
 * receive, which a test can read back.
 */
#include "system/dialog.h"

#include <sys/stat.h>

#include "files.h"
#include "support/expect.h"

namespace Dedidav::Platform {
namespace {

void UseProgram(const std::string& script) {
  PutFile(Scope::kUser, "pinentry", "#!/bin/sh\ncd \"$ZAVUZED_HOME\"\n" + script);
  const std::string path = ProfileFolder(Scope::kUser).PathOf("pinentry");
  chmod(path.c_str(), 0700);
  setenv("ZAVUZED_PINENTRY", path.c_str(), /*overwrite=*/1);
}

// A pinentry that logs its commands, and gives each dialog the next of these quoted replies.
void UseReplies(const std::string& replies) {
  // The replies become $1, $2 and so on, and shift drops each once used. As %b expands \n, 'D
  // 1\nOK' is sent as two lines.
  UseProgram("set -- " + replies + R"(
echo OK
while read -r line; do
  printf '%s\n' "$line" >> log
  case $line in CONFIRM*|GETPIN) printf '%b\n' "$1"; shift;; *) echo OK;; esac
done)");
}

int AskQuestion(const WString& text) { return MessageBoxW(nullptr, text.c_str(), u"", MB_YESNO); }

std::string TextOf(const std::optional<SecretBytes>& pin) {
  return pin ? std::string(AsText(*pin)) : "(none)";
}

TEST(Dialog, OnlyAnAnswerIsYes) {
  EXPECT_EQ(AskQuestion(u"?"), IDNO);  // there is no program
  UseProgram("echo OK");
  EXPECT_EQ(AskQuestion(u"?"), IDNO);
  EXPECT_EQ(TextOf(AskPin({})), "(none)");
  UseReplies("'ERR 83886179 cancelled'");
  EXPECT_EQ(AskQuestion(u"?"), IDNO);
  UseReplies("OK");
  EXPECT_EQ(AskQuestion(u"?"), IDYES);
}

TEST(Dialog, APagesTextCannotBecomeACommandOrBeTooLong) {
  UseReplies("OK");
  EXPECT_EQ(AskQuestion(u"a\nCONFIRM\r%0A" + WString(2000, u'я')), IDYES);
  const std::string log = FileText(Scope::kUser, "log");
  EXPECT_NE(log.find("SETDESC a%0ACONFIRM%0D%250Aяя"), std::string::npos) << log;
  EXPECT_NE(log.find("яя...\n"), std::string::npos) << log;
}

TEST(Dialog, APinIsTakenAsTypedAndANewOneTwice) {
  UseReplies(R"('D 1 %25я\nOK')");
  EXPECT_EQ(TextOf(AskPin({})), "1 %я");
  UseReplies("OK");
  EXPECT_EQ(TextOf(AskPin({})), "");
  // 1 and 2 differ, so both entries are asked for again, and 3 matches 3.
  UseReplies(R"('D 1\nOK' 'D 2\nOK' 'D 3\nOK' 'D 3\nOK')");
  EXPECT_EQ(TextOf(AskNewPin({})), "3");
  UseReplies(R"('D 1\nOK' 'ERR 83886179 cancelled')");
  EXPECT_EQ(TextOf(AskNewPin({})), "(none)");
}

}  // namespace
}  // namespace Dedidav::Platform
