#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/files/registry/registry_fixture.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

namespace fs = std::filesystem;

class WriteBack : public RegistryFixture {
protected:
  static constexpr int Writers = 4;
  static constexpr int ValuesEach = 15;

  void WriteValuesOneByOne(int writer) const {
    for (int i = 0; i < ValuesEach; ++i)
      Set(OpenAgent(), Widen(std::to_string(writer * ValuesEach + i)), 0);
  }

  long CountValues() const { return std::ranges::count(Dump(OpenAgent()), '='); }

  template <typename Action>
  static pid_t StartChild(Action action) {
    const pid_t child = fork();
    if (child == 0)
      _exit(Testing::ErrorOf(action) ? 1 : 0);
    return child;
  }

  static int StatusOf(pid_t child) {
    int status = -1;
    waitpid(child, &status, 0);
    return status;
  }
};

TEST_F(WriteBack, MergesWithWhatAnotherWriterDidMeanwhile) {
  for (const char16_t* name : {u"both", u"ours", u"theirs", u"weDelete", u"theyDelete"})
    Set(OpenAgent(), name, 0);
  Set(OpenAgent().CreateSubkey(u"kept"), u"v", 0);
  OpenAgent().CreateSubkey(u"gone");
  {
    const RegKey ours = OpenAgent();
    const RegKey theirs = OpenAgent();  // released first
    for (const char16_t* name : {u"both", u"ours", u"theyDelete", u"newBoth", u"newOurs"})
      Set(ours, name, 1);
    for (const char16_t* name : {u"both", u"theirs", u"weDelete", u"newBoth", u"newTheirs"})
      Set(theirs, name, 2);
    ours.DeleteValue(u"weDelete");
    theirs.DeleteValue(u"theyDelete");
    Set(ours.OpenSubkey(u"gone"), u"lost", 1);
    theirs.DeleteSubkey(u"gone");
    Set(ours.OpenSubkey(u"kept"), u"w", 1);
    Set(theirs.OpenSubkey(u"kept"), u"v", 2);
  }
  EXPECT_EQ(Dump(OpenAgent()),
            "both=1 newBoth=1 newOurs=1 newTheirs=2 ours=1 theirs=2 kept{v=2 w=1 } ");
}

TEST_F(WriteBack, HappensOnlyAfterARealChange) {
  const std::string handWritten = R"(<registry><note name="n"/><key/>
      <value name="v" type="Tdword">"1"</value><value name="v" type="Tdword">9</value></registry>)";
  Folder.Write("etc/Agent.config", handWritten);
  Set(OpenAgent(), u"v", 1);
  EXPECT_EQ(Names(OpenAgent().CreateKeyIterator()), "n  ");
  EXPECT_EQ(Folder.Read("etc/Agent.config"), handWritten);

  Set(OpenAgent(), u"v", 2);
  EXPECT_EQ(Dump(OpenAgent()), "v=2 ");
}

TEST_F(WriteBack, NeverReplacesAFileThatCouldNotBeRead) {
  const std::string broken = "<registry><value name='precious'>";
  Folder.Write("etc/Agent.config", broken);
  ASSERT_EQ(mkfifo((Folder / "etc/Pipe.config").c_str(), 0600), 0);

  for (const char16_t* name : {u"Agent", u"Pipe"}) {
    const RegKey base = OpenBase();
    std::optional<RegKey> key = base.OpenSubkey(name);
    EXPECT_EQ(Dump(*key), "");
    Set(*key, u"v", 1);
    const Testing::TraceRecorder trace;
    key.reset();
    EXPECT_EQ(trace.Lines().size(), 1u);
  }
  EXPECT_EQ(Folder.Read("etc/Agent.config"), broken);
  EXPECT_TRUE(fs::is_fifo(Folder / "etc/Pipe.config"));
}

TEST_F(WriteBack, KeepsTheMode) {
  constexpr auto Private = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(Folder.Write("etc/Agent.config", "<registry/>"), Private);
  Set(OpenAgent(), u"v", 1);
  EXPECT_EQ(Dump(OpenAgent()), "v=1 ");
  EXPECT_EQ(fs::status(Folder / "etc/Agent.config").permissions(), Private);
}

TEST_F(WriteBack, TracesAFailureAndKeepsTheFile) {
  Set(OpenAgent(), u"v", 1);
  Folder.Write("etc/Agent.config.tmp/in the way", "");
  const Testing::TraceRecorder trace;
  Set(OpenAgent(), u"v", 2);
  EXPECT_EQ(trace.Lines().size(), 1u);
  EXPECT_EQ(Dump(OpenAgent()), "v=1 ");
}

TEST_F(WriteBack, LeavesTheOldFileWholeWhenTheWriterIsKilled) {
  Set(OpenAgent(), u"v", 1);
  const std::string before = Folder.Read("etc/Agent.config");

  // The size limit strikes in the middle of the write.
  constexpr rlim_t Limit = 1000;
  const int status = StatusOf(StartChild([&] {
    const rlimit limit{Limit, Limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
    OpenAgent().CreateValue(u"large").SetValue(TString(10 * Limit, u'x'));
  }));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Folder.Read("etc/Agent.config.tmp").size(), Limit);
  EXPECT_EQ(Folder.Read("etc/Agent.config"), before);

  Set(OpenAgent(), u"w", 2);
  EXPECT_EQ(Dump(OpenBase()), "Agent{v=1 w=2 } ");
}

TEST_F(WriteBack, LosesNothingAmongProcesses) {
  std::vector<pid_t> children;
  children.reserve(Writers);
  for (int writer = 0; writer < Writers; ++writer)
    children.push_back(StartChild([&] { WriteValuesOneByOne(writer); }));
  for (const pid_t child : children)
    EXPECT_EQ(StatusOf(child), 0);
  EXPECT_EQ(CountValues(), Writers * ValuesEach);
}

TEST_F(WriteBack, LosesNothingAmongThreads) {
  {
    const RegKey shared = OpenAgent();
    std::vector<std::jthread> threads;
    threads.reserve(Writers);
    for (int writer = 0; writer < Writers; ++writer) {
      threads.emplace_back([this, shared, writer] {
        Set(shared, Widen("shared" + std::to_string(writer)), 0);
        WriteValuesOneByOne(writer);
      });
    }
  }
  EXPECT_EQ(CountValues(), Writers * (ValuesEach + 1));
}

}  // namespace
}  // namespace Common
