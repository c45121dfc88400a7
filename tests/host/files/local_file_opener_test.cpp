#include "host/files/local_file_opener.h"

#include <climits>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "base/common/credentials.h"
#include "base/common/text_conversion.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/trace_recorder.h"

namespace Host {
namespace {

using testing::HasSubstr;
using testing::Not;

/// What each message quotes of the file: a text that no reading of the path could make.
constexpr std::u16string_view Shown = u"the file as shown";

/// Each failure of the opener, on a path whose folder holds a word that the line would keep back.
class LocalFileOpenerQuotes : public testing::Test {
protected:
  void SetUp() override { std::filesystem::create_directory(Typed); }

  /// The failure of `call` on the location at `name` in the typed folder, quoted as Shown.
  Common::Error FailureAt(
      std::string_view name,
      const std::function<void(LocalFileOpener&, CommandLine::FileLocation)>& call) {
    const std::u16string path = Common::Utf8ToUtf16(Typed + "/" + std::string(name));
    return Testing::ErrorOf([&] { call(Files, {path, Shown}); });
  }

  const Testing::TemporaryFolder Folder;
  const std::string Typed = Folder / "x--password=hunter2";
  /// A file that is there, and whose name leaves no room for that of a new file beside it, so
  /// that a replacement of it fails once the links to it are followed.
  const std::string Longest = std::string(NAME_MAX, 'n');
  LocalFileOpener Files;
  const Common::Credentials None;
};

TEST_F(LocalFileOpenerQuotes, TheShownTextInEveryRefusalAndEveryCauseNestedInIt) {
  mkfifo((Typed + "/pipe").c_str(), 0600);
  std::filesystem::create_symlink(Folder / "nowhere", Typed + "/dangling");
  // A link whose target is relative lies in the folder that was typed.
  Folder.Write("x--password=hunter2/" + Longest, "old");
  std::filesystem::create_symlink(Longest, Typed + "/near");
  const auto read = [&](LocalFileOpener& files, CommandLine::FileLocation at) {
    files.OpenForReading(at, None);
  };
  const auto readAtOnce = [&](LocalFileOpener& files, CommandLine::FileLocation at) {
    files.OpenWithoutWaiting(at, None);
  };
  const auto write = [&](LocalFileOpener& files, CommandLine::FileLocation at) {
    files.OpenForWriting(at, None, [](std::unique_ptr<o_file>) {});
  };
  const auto replace = [&](LocalFileOpener& files, CommandLine::FileLocation at) {
    files.ReplaceFile(at, None, std::string_view("new"));
  };
  const struct {
    std::string_view Name;
    std::function<void(LocalFileOpener&, CommandLine::FileLocation)> Call;
    Common::ErrorCode Code;
    std::u16string_view Text;
  } cases[] = {
      {"absent", read, 0x1520012, u"Failed to open 'the file as shown'."},
      {"absent", readAtOnce, 0x1520012, u"Failed to open 'the file as shown'."},
      {"missing/file", write, 0x1520012, u"Failed to open 'the file as shown'."},
      {"missing/file", replace, 0x1520015, u"Failed to write 'the file as shown'."},
      {"near", replace, 0x1520015, u"Failed to write 'the file as shown'."},
      {"pipe", write, 0x1520016,
       u"Nobody reads the pipe 'the file as shown', so nothing is written to it."},
      {"pipe", replace, 0x1520016,
       u"Nobody reads the pipe 'the file as shown', so nothing is written to it."},
      {"dangling", write, 0x1520017,
       u"'the file as shown' is a link to a file that does not exist. No file is created through "
       u"a link."},
      {"dangling", replace, 0x1520017,
       u"'the file as shown' is a link to a file that does not exist. No file is created through "
       u"a link."},
  };
  for (const auto& [name, call, code, text] : cases) {
    const Common::Error failure = FailureAt(name, call);
    EXPECT_EQ(failure.GetCode(), code) << name << '\n' << failure;
    EXPECT_EQ(failure.GetText(), text) << name;
    // Nor does any cause name the file by the path that was opened, the folder typed included.
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(failure, {})),
                Not(HasSubstr("hunter2")))
        << name;
  }
}

TEST_F(LocalFileOpenerQuotes, ACauseNamesTheWholePathOfALocationThatShowsAsTyped) {
  const std::u16string path = Common::Utf8ToUtf16(Typed + "/absent");
  const Common::Error failure = Testing::ErrorOf([&] { Files.OpenForReading({path, path}, None); });
  EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(failure, {})),
              HasSubstr("path: " + Typed + "/absent\n"));
}

TEST_F(LocalFileOpenerQuotes, TheFolderOfALinksAbsoluteTargetAsItIs) {
  // Nobody typed where the link leads, and it tells the user where the file was not written.
  const std::string target = Folder.Write("elsewhere/" + Longest, "old");
  std::filesystem::create_symlink(target, Typed + "/far");
  const Common::Error failure = FailureAt("far", [&](LocalFileOpener& files, auto at) {
    files.ReplaceFile(at, None, std::string_view("new"));
  });
  EXPECT_EQ(failure.GetText(), u"Failed to write 'the file as shown'.");
  const std::string chain = Common::Utf16ToUtf8(Common::FormatErrorText(failure, {}));
  EXPECT_THAT(chain, HasSubstr(target + "."));
  EXPECT_THAT(chain, Not(HasSubstr("hunter2")));
}

TEST_F(LocalFileOpenerQuotes, TheShownTextInTheTraceOfWhatItWrites) {
  const Testing::TraceRecorder traces;
  Files.ReplaceFile({Common::Utf8ToUtf16(Typed + "/file"), Shown}, None, std::string_view("new"));
  EXPECT_EQ(Folder.Read("x--password=hunter2/file"), "new");
  EXPECT_THAT(traces.Lines(), testing::Contains("Wrote 3 of 3 bytes of 'the file as shown'."));
  EXPECT_THAT(traces.Lines(), testing::Each(Not(HasSubstr("hunter2"))));
}

}  // namespace
}  // namespace Host
