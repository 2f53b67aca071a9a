/*
 * Tests the files of a profile: the access modes they get, the names they may have, their
 * versions, and what survives when writers compete or die. The concurrent tests run real child
 * processes beside threads, since a lock that works within one process may not hold between two.
 * Children report through their exit status alone, and the parent then checks the file that they
 * left.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <thread>

#include "files.h"
#include "support/expect.h"

namespace Dedidav::Platform {
namespace {

// The child leaves by _exit, so it runs none of the exit handlers it inherited from the test
// program. A failed Require in the body reaches the parent as exit code 1.
template <class Body>
pid_t StartProcess(Body&& body) {
  const pid_t child = fork();
  if (child == 0) _exit(Guard(body) == S_OK ? 0 : 1);
  return child;
}

// Gives the raw status: 0 for a clean exit, the signal's number for a child killed by SIGKILL, and
// -1 if waitpid fails.
int WaitFor(pid_t child) {
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

// Runs `append` in two other processes and two threads of this one at once, and gives the length
// of the file "marks" that they append to.
template <class Body>
std::size_t MarksOfFourWriters(const Body& append) {
  // The processes start before the thread: a child forked while the thread ran could inherit a
  // lock that nobody in it would release.
  const pid_t children[] = {StartProcess(append), StartProcess(append)};
  std::thread other(append);
  append();
  other.join();
  for (const pid_t child : children) EXPECT_EQ(WaitFor(child), 0);
  return FileText(Scope::kUser, "marks").size();
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & ACCESSPERMS;
}

TEST(Profile, ReadingMakesNothingAndWritingKeepsOthersOut) {
  // With no mask, the modes checked below come from the code that makes the files.
  umask(0);
  const ProfileFolder keys(Scope::kUser, "a/keys");
  EXPECT_TRUE(keys.List().empty());
  EXPECT_FALSE(keys.Read("key") || keys.VersionOf("key"));
  EXPECT_NE(access(ProfileFolder(Scope::kUser).path().c_str(), F_OK), 0);

  const LockedFolder locked(keys);
  // In the user's scope kEveryone changes nothing, and the mode stays 0600; in the machine's scope
  // below it gives 0644.
  locked.Write("key", AsBytes("secret"), Readers::kEveryone);
  EXPECT_EQ(keys.List(), std::vector<std::string>{"key"});
  EXPECT_EQ(ModeOf(ProfileFolder(Scope::kUser).path()), 0700u);
  EXPECT_EQ(ModeOf(keys.PathOf("key")), 0600u);
  EXPECT_TRUE(locked.Remove("key"));
  EXPECT_FALSE(locked.Remove("key"));

  const LockedFolder machine{ProfileFolder(Scope::kMachine)};
  machine.Write("key", {});
  machine.Write("roots", {}, Readers::kEveryone);
  EXPECT_EQ(ModeOf(machine.PathOf("key")), 0600u);
  EXPECT_EQ(ModeOf(machine.PathOf("roots")), 0644u);
}

TEST(Profile, NamesFromAPageStayInTheirFolderAndApart) {
  // Far longer than the 255 bytes a file name usually may have; the second long name differs only
  // in its last character, so cutting both short would make them collide.
  const std::string longName(5000, 'x');
  const std::string names[] = {"",    ".",     "..",   "../a",      "/a",     ".lock",       "a/b",
                               "A/b", "a%2Fb", "ключ", {"a\0b", 3}, longName, longName + "y"};
  const LockedFolder folder{ProfileFolder(Scope::kUser)};
  for (const std::string& name : names) folder.Write(FileNameFor(name), AsBytes(name));
  // A smaller count would mean that two names share a file, or that one is missing from the list.
  EXPECT_EQ(folder.List().size(), std::size(names));
  for (const std::string& name : names) EXPECT_EQ(FileText(Scope::kUser, FileNameFor(name)), name);
}

TEST(Profile, EveryWriteIsANewVersion) {
  const LockedFolder folder{ProfileFolder(Scope::kUser)};
  std::set<FileVersion> versions;
  for (int count = 0; count < 10; ++count) {
    folder.Write("file", AsBytes("same"));
    // The text is the same each time, so a version made from the content alone would repeat and
    // the insertion would fail.
    EXPECT_TRUE(versions.insert(folder.VersionOf("file").value()).second);
  }
}

TEST(Profile, WritersInSeveralProcessesAndThreadsLoseNothing) {
  const auto append = [] {
    for (int count = 0; count < 10; ++count) {
      // The lock covers both the read and the write. Otherwise two writers could read the same
      // marks and one "x" would be lost; four writers with ten rounds each must give 40.
      const LockedFolder folder{ProfileFolder(Scope::kUser)};
      folder.Write("marks", AsBytes(FileText(Scope::kUser, "marks") + "x"));
    }
  };
  EXPECT_EQ(MarksOfFourWriters(append), 40u);
}

// What the registry's settings rely on where a page reads a list, changes it and writes it back.
TEST(Profile, ANamedMutexKeepsAReadAndAWriteTogetherAndAKilledHolderLetsGo) {
  const auto append = [] {
    for (int count = 0; count < 10; ++count) {
      const HANDLE mutex = CreateMutexW(nullptr, FALSE, WIDE("Local\\Marks"));
      Require(WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0, E_FAIL);
      const std::string marks = FileText(Scope::kUser, "marks");
      // Lets another writer in between the read and the write, where the mutex alone protects the
      // marks: PutFile locks the folder just for its own write.
      std::this_thread::yield();
      PutFile(Scope::kUser, "marks", marks + "x");
      Require(ReleaseMutex(mutex) && CloseHandle(mutex), E_FAIL);
    }
  };
  EXPECT_EQ(MarksOfFourWriters(append), 40u);

  EXPECT_EQ(WaitFor(StartProcess([] {
              // The child dies while it owns the mutex, without releasing or closing it.
              WaitForSingleObject(CreateMutexW(nullptr, FALSE, WIDE("Local\\Marks")), INFINITE);
              raise(SIGKILL);
            })),
            SIGKILL);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, WIDE("Local\\Marks"));
  // The wait after a killed holder gives WAIT_OBJECT_0 and not WAIT_ABANDONED.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  // A second wait by the owner fails here, whereas a mutex of Windows can be taken again by its
  // owner.
  EXPECT_EQ(WaitForSingleObject(mutex, 10), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(ReleaseMutex(mutex) && CloseHandle(mutex));
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A limit on the size of files stops a write half way: with an error, or by killing the writer.
TEST(Profile, AFullDiskOrAKillLeavesTheOldFile) {
  PutFile(Scope::kUser, "key", "old");
  for (const bool killed : {false, true}) {
    const int status = WaitFor(StartProcess([&] {
      // A write past the limit raises SIGXFSZ. If it is ignored, the write returns an error; with
      // the handler, the process dies at that point.
      std::signal(SIGXFSZ, killed ? +[](int) { raise(SIGKILL); } : SIG_IGN);
      const rlimit limit = {100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      const HRESULT result = Guard([] { PutFile(Scope::kUser, "key", std::string(200, 'n')); });
      Require(result == HRESULT_FROM_WIN32(ERROR_DISK_FULL), E_FAIL);
    }));
    EXPECT_EQ(status, killed ? SIGKILL : 0);
    EXPECT_EQ(FileText(Scope::kUser, "key"), "old");
    // No half-written file may show up beside the old one.
    EXPECT_EQ(ProfileFolder(Scope::kUser).List().size(), 1u);
  }
  // A write still succeeds here, so the killed writer has left no lock behind that blocks others.
  PutFile(Scope::kUser, "key", "new");
  EXPECT_EQ(FileText(Scope::kUser, "key"), "new");
}

}  // namespace
}  // namespace Dedidav::Platform
