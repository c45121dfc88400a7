// Where "get log" and "sysinfo" put what they fetch: into a new file that takes the place of the
// old one whole, for its owner alone; into a pipe as it is read; never into nowhere.

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/pipe_reader.h"
#include "tests/support/fake_service/system/activity_logs.h"
#include "tests/support/fake_service/system/system_reports.h"

namespace Testing {
namespace {

using testing::HasSubstr;

constexpr Common::Guid Activity = Common::MakeGuid("AC000000-0000-0000-0000-0000000000A1");
/// Each about 200 bytes long in the file.
constexpr int LogRows = 40;
constexpr std::size_t ReportSize = 64 * 1024;

/// Files that this process and its children write stop growing at `limit` bytes: a disk that is
/// full midway.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &Old);
    const rlimit lower{.rlim_cur = limit, .rlim_max = Old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }

private:
  rlimit Old{};
};

class ReportFiles : public CliTest {
protected:
  ReportFiles() {
    for (int row = 0; row < LogRows; ++row)
      Logs.Add({.Code = 7, .Time = 60, .JobID = Activity});
    Reports.ServeCollected(std::string(ReportSize, 'z'));
  }

  /// Both commands, each writing to `file`.
  static std::vector<std::string> Writing(const std::string& file) {
    return {"get log --id=AC000000-0000-0000-0000-0000000000A1 --loc=" + file,
            "sysinfo --loc=" + file};
  }

  bool Exists(std::string_view name) const { return access((Folder / name).c_str(), F_OK) == 0; }

  Fake::ActivityLogs Logs{Service};
  Fake::SystemReports Reports{Service, Model};
};

TEST_F(ReportFiles, AFailureMidwayLeavesTheOldFileAndNothingElse) {
  for (const std::string& line : Writing("report")) {
    Folder.Write("report", "the old one");
    {
      const FileSizeLimit fullAt4KiB(4096);
      EXPECT_THAT(Halvcmd(line), FailedWith(0x40004, "The disk is full.")) << line;
    }
    EXPECT_EQ(Folder.Read("report"), "the old one") << line;
    const auto entries = std::distance(std::filesystem::directory_iterator(Folder.Path()), {});
    // The report and the service's socket.
    EXPECT_EQ(entries, 2) << line;
  }
}

TEST_F(ReportFiles, ANewFileIsForItsOwnerAloneAndAnOldOneKeepsItsPermissions) {
  for (const std::string& line : Writing("new")) {
    ASSERT_THAT(Halvcmd(line), Succeeded()) << line;
    struct stat entry {};
    ASSERT_EQ(stat((Folder / "new").c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 0777, 0600u) << line;
    ASSERT_EQ(chmod((Folder / "new").c_str(), 0640), 0);
    ASSERT_THAT(Halvcmd(line), Succeeded()) << line;
    ASSERT_EQ(stat((Folder / "new").c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 0777, 0640u) << line;
    std::filesystem::remove(Folder / "new");
  }
}

TEST_F(ReportFiles, WritesAPipeThatIsReadWholeAndRefusesOneThatNobodyReads) {
  const std::vector<std::string> lines = Writing("pipe");
  for (std::size_t command = 0; command < lines.size(); ++command) {
    std::string received;
    {
      PipeReader reader(Folder / "pipe");
      EXPECT_THAT(Halvcmd(lines[command]), Succeeded()) << lines[command];
      received = reader.Finish();
    }
    if (command == 0)
      EXPECT_THAT(received, HasSubstr("<event id=\"" + std::to_string(LogRows) + "\""));
    else
      EXPECT_EQ(received, std::string(ReportSize, 'z'));

    // No reader now: the bytes would be lost, or the command would wait for ever.
    EXPECT_THAT(Halvcmd(lines[command]),
                FailedWith(0x1520016, "Nobody reads the pipe 'pipe', so nothing is written to it."))
        << lines[command];
    std::filesystem::remove(Folder / "pipe");
  }
}

TEST_F(ReportFiles, CreatesNoFileThroughALink) {
  std::filesystem::create_symlink(Folder / "elsewhere", Folder / "link");
  for (const std::string& line : Writing("link")) {
    EXPECT_THAT(Halvcmd(line),
                FailedWith(0x1520017,
                           "'link' is a link to a file that does not exist. No file is "
                           "created through a link."))
        << line;
    EXPECT_FALSE(Exists("elsewhere")) << line;
  }
  // Through a link to a file that is there, that file is replaced.
  Folder.Write("elsewhere", "old");
  for (const std::string& line : Writing("link")) {
    EXPECT_THAT(Halvcmd(line), Succeeded()) << line;
    EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link"));
    EXPECT_NE(Folder.Read("elsewhere"), "old") << line;
  }
}

TEST_F(ReportFiles, ASignalOnceTheNewFileIsInPlaceLeavesTheSuccessAndEndsABatchBeforeItsNextLine) {
  // Standard output has room for what comes before where the log is: the command waits to print
  // that, so that the signal comes once the new file has taken the old one's place, and before the
  // command has ended.
  const std::string lines = Writing("report")[0] + "\n" + Writing("second")[0] + "\n";
  const std::string told = "ID: AC000000-0000-0000-0000-0000000000A1\nLog file: report\n";
  Folder.Write("batch", lines);
  Folder.Write("xml", R"(<c value="get log" version="11"><id value=")" +
                          Common::GuidToString(Activity) + R"("/><loc value="report"/></c>)");
  const struct {
    std::string Line;
    std::string Input;
    /// What is printed before the command's own output.
    std::string Prompt;
    /// Whether a second line follows.
    bool Second;
    /// Whether the signal ends what runs the command, before any second line.
    bool (*Ends)(int signal);
  } cases[] = {
      {Writing("report")[0], "", "", false, [](int) { return false; }},
      {"run from_xml --loc=xml", "", "", false, [](int) { return false; }},
      {"run batch --loc=batch", "", "", true, [](int) { return true; }},
      // Ctrl-C at the console ends one command alone, and this one is over.
      {"console", lines, "#", true, [](int signal) { return signal != SIGINT; }},
  };
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const auto& [command, input, prompt, second, ends] : cases) {
      Folder.Write("report", "the old one");
      Process process =
          Start(command, {.Input = input, .OutputRoom = prompt.size() + told.size() - 1});
      for (int attempt = 0; Folder.Read("report") == "the old one"; ++attempt) {
        ASSERT_LT(attempt, 6000) << "No new file has come.";
        usleep(10'000);
      }
      process.Signal(signal);
      const RunResult run = process.Wait();
      const std::string context = command + ", " + std::to_string(signal);
      EXPECT_EQ(run.Status, ends(signal) ? -signal : 0) << context;
      EXPECT_TRUE(run.Out.starts_with(prompt + told)) << context << ": " << run.Out;
      if (ends(signal))
        EXPECT_THAT(run.Err, HasSubstr("Error 0x1520024: Interrupted.\n")) << context;
      else
        EXPECT_EQ(run.Err, "") << context;
      EXPECT_THAT(Folder.Read("report"),
                  HasSubstr("<event id=\"" + std::to_string(LogRows) + "\""));
      EXPECT_EQ(Exists("second"), second && !ends(signal)) << context;
      std::filesystem::remove(Folder / "second");
    }
  }
}

/// Both commands, against a service whose log and report never end: each writes until it is
/// stopped.
class EndlessReports : public CliTest {
protected:
  EndlessReports() {
    Logs.MakeEndless({});
    Reports.ServeEndlessDownload();
  }

  /// Waits until something besides the old file and the service's socket is in the folder.
  void AwaitNewFile() const {
    for (int attempt = 0; attempt < 6000; ++attempt) {
      if (std::distance(std::filesystem::directory_iterator(Folder.Path()), {}) > 2)
        return;
      usleep(10'000);
    }
    FAIL() << "No new file has come.";
  }

  Fake::ActivityLogs Logs{Service};
  Fake::SystemReports Reports{Service, Model};
};

TEST_F(EndlessReports, ASignalMidwayLeavesTheOldFileAndNothingElse) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::string_view line :
         {"get log --id=AC000000-0000-0000-0000-0000000000A1 --loc=report",
          "sysinfo --loc=report"}) {
      Folder.Write("report", "the old one");
      Process process = Start(line);
      AwaitNewFile();
      process.Signal(signal);
      EXPECT_EQ(process.Wait().Status, -signal) << line;
      EXPECT_EQ(Folder.Read("report"), "the old one") << line;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 2)
          << line << ", " << signal;
    }
  }
}

}  // namespace
}  // namespace Testing
