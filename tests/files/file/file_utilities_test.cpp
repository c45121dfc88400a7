/*
 * Checks how missing directory levels are made, how whole files are read and replaced, and two
 * small helpers for paths and the time zone. Most of the replacement tests start with "old" in
 * "f", disturb the writing by a limit, a signal or an interrupt, and then expect the old content
 * and a single entry in the folder, so that a leftover temporary file shows too. What would harm
 * the test process itself, such as a lowered limit or a deadly signal, happens in a forked child.
 */
#include <csignal>
#include <filesystem>

#include <sys/resource.h>

#include "base/workers/interruption.h"
#include "files/file/create_dir.h"
#include "files/file/file_path.h"
#include "files/file/whole_file.h"
#include "tests/files/file/dir_fixture.h"
#include "tests/support/scoped_variable.h"

using namespace FileSystem;

namespace {

using CreateDirs = DirFixture;
using WholeFiles = DirFixture;

TEST_F(CreateDirs, MakesOnlyTheMissingLevels) {
  Dir->CreateDir(u"a");
  Dir->CreateSymLink(u"link", u"a");
  // The order matters: the first path makes b, c and d through the link, the second then finds
  // every level in place, and the third is a link to a directory that exists. None of these is an
  // error.
  for (const auto* name : {u"link/b/c/d", u"a/b/c/d", u"link"}) {
    const auto dir = Dir->OpenDir(name);
    EXPECT_FALSE(CreateDirRecursive(*dir, access_rights{0700}));
    EXPECT_FALSE(dir->Failed());
  }
  // The umask of 022 turns the default rights of "a" into 0755. The rights passed in go only to
  // levels that were made, so "a" keeps its own.
  EXPECT_EQ(Permissions("a"), 0755u);
  EXPECT_EQ(Permissions("a/b"), 0700u);
  EXPECT_EQ(Permissions("a/b/c/d"), 0700u);
}

TEST_F(CreateDirs, FailsWhereSomethingElseIsInTheWay) {
  Folder.Write("file", "");
  Dir->CreateSymLink(u"to-file", u"file");
  Dir->CreateSymLink(u"dangling", u"nowhere");
  // A dangling link fails like a file does: its name is taken, though nothing lies behind it.
  for (const auto* name : {u"file", u"file/a/b", u"to-file", u"dangling"})
    EXPECT_EQ(CreateDirRecursive(*Dir->OpenDir(name)).GetCode(), 0x4000Au);
}

TEST_F(WholeFiles, ReadsAllOrNothingPastTheLimit) {
  // Over several blocks of reading.
  const std::string content(40000, 'x');
  Folder.Write("f", content);
  const auto open = [this] { return Dir->OpenFile(u"f", file_locking::Ranges); };
  EXPECT_TRUE(ReadToEnd(*open()) == content);
  EXPECT_TRUE(ReadUpTo(*open(), content.size()) == content);
  // A limit one byte short gives no value at all rather than the first 39999 bytes.
  EXPECT_EQ(ReadUpTo(*open(), content.size() - 1), std::nullopt);
  EXPECT_EQ(ReadUpTo(*open(), 0), std::nullopt);
  Folder.Write("empty", "");
  // An empty file fits a limit of 0, so the result is an empty string and not nullopt.
  EXPECT_EQ(ReadUpTo(*Dir->OpenFile(u"empty", file_locking::Ranges), 0), "");
}

TEST_F(WholeFiles, ReplacingKeepsThePermissionsUnlessOthersAreGiven) {
  ReplaceFile(*Dir, u"f", "first");
  EXPECT_EQ(Permissions("f"), 0644u);
  ReplaceFile(*Dir, u"f", "second", {.Rights = access_rights{0660}});
  // Opened before the third replacement, this reader goes on seeing "second", because the name
  // gets a new file and the opened one is not overwritten.
  const auto reader = Dir->OpenFile(u"f", file_locking::Ranges);
  ReplaceFile(*Dir, u"f", "third");

  // The umask would have cut 0660 down to 0640, so the rights are set in spite of it, and the
  // third replacement, which names none, takes them over from the old file.
  EXPECT_EQ(Permissions("f"), 0660u);
  EXPECT_EQ(Folder.Read("f"), "third");
  EXPECT_EQ(ReadToEnd(*reader), "second");
}

TEST_F(WholeFiles, ReplacingDoesNotWriteThroughALeftoverTemporary) {
  Folder.Write("victim", "untouched");
  // Opening the temporary name without care would follow this link and write "new" into the
  // victim.
  Dir->CreateSymLink(u"f.tmp", u"victim");
  ReplaceFile(*Dir, u"f", "new", {.TemporaryName = u"f.tmp"});
  EXPECT_EQ(Folder.Read("f"), "new");
  EXPECT_EQ(Folder.Read("victim"), "untouched");
}

TEST_F(WholeFiles, AFailedReplacementLeavesOnlyTheOldFile) {
  Folder.Write("f", "old");
  EXPECT_TRUE(HoldsInChildProcess([&] {
    // The content has eight bytes, so it can't fit. The hard limit is lowered too, which an
    // unprivileged process can't undo, hence the child.
    const rlimit fourBytes{4, 4};
    setrlimit(RLIMIT_FSIZE, &fourBytes);
    return Testing::ErrorOf([&] { ReplaceFile(*Dir, u"f", "too long"); }).GetCode() == 0x40004;
  }));
  EXPECT_EQ(Folder.Read("f"), "old");
  // Counts the entries: with "f" alone there, no temporary file has stayed behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1);
}

/// How a child process ends that replaces "f" and is sent `signal` midway, with `disposition`.
int EndOfReplacementSentASignal(rio_dir& dir, int signal, void (*disposition)(int)) {
  const pid_t child = fork();
  if (child == 0) {
    // A signal that dumps a core leaves nothing of it in the test's folders.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Set before the replacement starts, so that ReplaceFile finds the disposition in place, be it
    // the default or ignoring.
    std::signal(signal, disposition);
    ReplaceFile(dir, u"f", [&](o_file& file) {
      file.WriteChecked("the new one, in part");
      // An unblocked signal that a process with one thread sends itself arrives before kill
      // returns. With the default action the child thus ends here, with the content half written
      // and the rename still to come.
      kill(getpid(), signal);
    });
    // Reached only if the signal didn't end the process, so a status of 0 means that the
    // replacement ran to its end.
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

// Each signal whose default action ends the process, whichever it is, those that the system has
// added too, such as SIGPWR and the real-time ones.
TEST_F(WholeFiles, ASignalThatEndsTheProcessMidwayTakesTheNewFileWithIt) {
  Folder.Write("f", "old");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGPWR, SIGSTKFLT,
                           SIGIO, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
    const int status = EndOfReplacementSentASignal(*Dir, signal, SIG_DFL);
    // The process must end by this very signal, so that its parent sees the true cause rather than
    // an ordinary exit code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_EQ(Folder.Read("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1) << signal;
  }
  // A signal that the process ignores, as a shell has its background jobs ignore Ctrl-C, stays
  // ignored.
  EXPECT_EQ(EndOfReplacementSentASignal(*Dir, SIGINT, SIG_IGN), 0);
  // With the signal ignored, the writer returns normally and what it wrote becomes the new file.
  EXPECT_EQ(Folder.Read("f"), "the new one, in part");
}

TEST_F(WholeFiles, AnInterruptBeforeTheRenameEndsTheWritingAndKeepsTheOldFile) {
  namespace Interruption = Workers::Interruption;
  // The first look makes the place where an interrupt is told, which stands empty.
  ASSERT_EQ(Interruption::GetSignal(), 0);
  Folder.Write("f", "old");
  // Before anything is made, in the middle of the writing, and once all is written.
  const std::function<void(o_file&)> writers[] = {
      [](o_file&) {},
      [](o_file& file) {
        file.WriteChecked("the new one, in part");
        Interruption::Raise(SIGINT);
        file.WriteChecked(", and the rest");
      },
      [](o_file& file) {
        file.WriteChecked("the new one, whole");
        Interruption::Raise(SIGTERM);
      },
  };
  for (std::size_t index = 0; index < std::size(writers); ++index) {
    // The first writer does nothing, so its interrupt has to be raised before the replacement
    // begins; the other two raise theirs while writing.
    if (index == 0)
      Interruption::Raise(SIGHUP);
    EXPECT_EQ(Testing::ErrorOf([&] { ReplaceFile(*Dir, u"f", writers[index]); }).GetCode(),
              0x4000Fu)
        << index;
    // Take also clears the interrupt, which would otherwise end the replacement of the next round
    // as well.
    EXPECT_NE(Interruption::Take(), 0) << index;
    EXPECT_EQ(Folder.Read("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 1) << index;
  }
  // Content in memory is looked at between pieces.
  Interruption::Raise(SIGINT);
  EXPECT_EQ(Testing::ErrorOf([&] { ReplaceFile(*Dir, u"f", std::string(1 << 20, 'x')); }).GetCode(),
            0x4000Fu);
  EXPECT_NE(Interruption::Take(), 0);
  EXPECT_EQ(Folder.Read("f"), "old");
  // The same content goes through once the interrupt has been taken, so the failure above was due
  // to that alone.
  ReplaceFile(*Dir, u"f", std::string(1 << 20, 'x'));
  EXPECT_EQ(Folder.Read("f"), std::string(1 << 20, 'x'));
}

TEST(FilePath, TellsTheLastElement) {
  EXPECT_EQ(Common::GetFileNamePart(Common::GetExecutablePath()), u"file_test");
  EXPECT_EQ(Common::GetFileNamePart(u"tool"), u"tool");
  // A path that ends in a slash has an empty last element, not "bin".
  EXPECT_EQ(Common::GetFileNamePart(u"/usr/bin/"), u"");
}

TEST(TimeZoneBias, IsNegativeEastOfGreenwich) {
  {
    // In TZ the sign counts westward, so "XXX-2" lies two hours east: -2 * 3600 * 1000 =
    // -7,200,000 milliseconds.
    const Testing::ScopedVariable zone("TZ", "XXX-2");
    tzset();
    EXPECT_EQ(GetTimeZoneBias(), -7'200'000);
  }
  // Reads TZ again after the scope has ended, so that the C library doesn't keep the zone of this
  // test.
  tzset();
}

}  // namespace
