#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/cli/support/pipe_reader.h"
#include "tests/support/patience.h"

namespace Testing {
namespace {

using namespace std::literals;
using Ipc::RestResponse;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string Id = "AC000000-0000-0000-0000-0000000000A1";
const std::string ManagedPath = "/api/mms/backup/plans/" + Id;
const std::string ExportPath = "/api/hms/backup/plan_operations/export";
const std::string ImportPath = "/api/hms/backup/plan_operations/import";
/// 32 MiB less 64 KiB, as the README says.
constexpr std::size_t LargestPlanFile = 33'488'896;

RestResponse Answer(std::uint32_t status, std::string_view body) {
  return {.Status = status, .Body = Ipc::Bytes(body.begin(), body.end())};
}

/// A managed machine's plan: members out of order, a comment, a letter outside ASCII.
constexpr std::string_view MachinePlan =
    "{\"name\":\"N\xC3\xA4"
    "chtlich\",\"id\":\"ac000000-0000-0000-0000-0000000000a1\", // kept\n\"steps\":[1,2],"
    "\"options\":{\"b\":true,\"a\":null}}";

class PlanFiles : public CliTest {
protected:
  void Serve(const std::string& path, RestResponse response) {
    Service.HandleRest(path, [response](Fake::RestCall&) { return response; });
  }

  /// The names in the folder, to tell that nothing was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path()))
      names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
  }

  /// The size of the largest file that is being written in the folder, or 0.
  std::uintmax_t WrittenOfANewFile() const {
    std::uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
      std::error_code gone;
      const std::uintmax_t size = std::filesystem::file_size(entry.path(), gone);
      if (!gone && entry.path().string().ends_with(".tmp"))
        largest = std::max(largest, size);
    }
    return largest;
  }

  const std::string Export = ExportTo("plan.json");

  static std::string ExportTo(const std::string& location) {
    return "export plan --id=ac000000-0000-0000-0000-0000000000a1 --loc=" + location;
  }
};

TEST_F(PlanFiles, ExportWritesTheFileNamedCommasAndAll) {
  Serve(ExportPath, Answer(200, "{}"));
  EXPECT_THAT(Halvcmd(ExportTo("a,,b.json") + " --credentials=al,secret --service=hms"),
              Succeeded());
  EXPECT_EQ(Folder.Read("a,,b.json"), "{}");
}

// The debug trace of the file written names it as the line shows it: what follows a secret's
// option behind a dash of any width, or in the text that a variable gave, is kept back.
TEST_F(PlanFiles, ExportTracesTheFileItWritesAsTheLineShowsIt) {
  Serve(ManagedPath, Answer(200, std::string(MachinePlan)));
  const Launch traced{
      .Environment = {{"HALVANE_TRACE", "debug"}, {"PLAN", "b --password=hunter2"}}};
  Folder.Write("batch", ExportTo("%PLAN%") + "\n");
  const std::pair<std::string, std::string> runs[] = {
      {ExportTo("a\u2014password=hunter2"), "of 'a\u2014password=*'."},
      {"run batch --loc=batch", "of 'b --password=*'."},
  };
  for (const auto& [command, shown] : runs) {
    const auto run = Halvcmd(command, traced);
    EXPECT_EQ(run.Status, 0) << command;
    EXPECT_THAT(run.Err, HasSubstr(shown)) << command;
    EXPECT_THAT(run.Out + run.Err, testing::Not(HasSubstr("hunter"))) << command;
  }
  EXPECT_THAT(Folder.Read("a\u2014password=hunter2"), HasSubstr("chtlich"));
}

TEST_F(PlanFiles, ExportTakesAManagementServersPlanByteForByte) {
  const std::string body = "{\"plans\":[]}\0tail\xFF"s;
  Serve(ExportPath, Answer(200, body));
  const auto run = Halvcmd(Export + " --credentials=al,secret --service=hms");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(Folder.Read("plan.json"), body);

  const auto calls = Service.GetRestCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Message,
            (Ipc::RestMessage{.Method = "GET",
                              .Request = {.Path = ExportPath, .Parameters = {{"planIds", Id}}}}));
  // A new file holds obscured passwords: its owner alone may read it.
  struct stat info {};
  ASSERT_EQ(stat((Folder / "plan.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlanFiles, ExportLaysOutAManagedMachinesPlan) {
  Serve(ManagedPath, Answer(200, std::string(MachinePlan) + "\0{"s));
  EXPECT_THAT(Halvcmd(Export), Succeeded());
  EXPECT_EQ(Folder.Read("plan.json"),
            "{\n"
            "   \"id\" : \"ac000000-0000-0000-0000-0000000000a1\", // kept\n"
            "   \"name\" : \"N\\u00e4chtlich\",\n"
            "   \"options\" : {\n"
            "      \"a\" : null,\n"
            "      \"b\" : true\n"
            "   },\n"
            "   \"steps\" : [ 1, 2 ]\n"
            "}\n");
  const auto calls = Service.GetRestCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Message,
            (Ipc::RestMessage{.Method = "GET", .Request = {.Path = ManagedPath}}));
}

TEST_F(PlanFiles, ExportReplacesTheFileThatALinkLeadsTo) {
  const std::string old = Folder.Write("kept/plan.json", "old");
  chmod(old.c_str(), 0640);
  std::filesystem::create_symlink(old, Folder / "link.json");
  Serve(ExportPath, Answer(200, "new"));
  EXPECT_THAT(Halvcmd(ExportTo("link.json") + " --service=hms"), Succeeded());
  EXPECT_EQ(Folder.Read("kept/plan.json"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link.json"));
  struct stat info {};
  ASSERT_EQ(stat(old.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // What is no regular file is written in place.
  const auto run = Halvcmd(ExportTo("/dev/stdout") + " --service=hms");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "new");
}

TEST_F(PlanFiles, ExportWritesAPipeAsItIsReadAndNeverIntoNowhere) {
  Serve(ExportPath, Answer(200, "new"));
  {
    PipeReader reader(Folder / "pipe");
    EXPECT_THAT(Halvcmd(ExportTo("pipe") + " --service=hms"), Succeeded());
    EXPECT_EQ(reader.Finish(), "new");
  }
  EXPECT_THAT(Halvcmd(ExportTo("pipe") + " --service=hms"),
              FailedWith(0x1520016, "Nobody reads the pipe 'pipe'"));

  std::filesystem::create_symlink(Folder / "elsewhere.json", Folder / "dangling.json");
  EXPECT_THAT(Halvcmd(ExportTo("dangling.json") + " --service=hms"),
              FailedWith(0x1520017, "'dangling.json' is a link to a file that does not exist."));
  EXPECT_FALSE(std::filesystem::exists(Folder / "elsewhere.json"));
}

TEST_F(PlanFiles, ExportFailsBeforeTheFileIsTouched) {
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  const struct {
    RestResponse Response;
    std::string Text;
  } cases[] = {
      {Answer(404, "No plan A1."), "No plan A1."}, {Answer(500, ""), ""},
      {Answer(200, "{\"a\":"), "Syntax error"},    {Answer(200, "\0{}"s), "Syntax error"},
      {Answer(200, deep), "Exceeded stackLimit"},
  };
  Folder.Write("plan.json", "old");
  for (const auto& [response, text] : cases) {
    Serve(ManagedPath, response);
    EXPECT_THAT(Halvcmd(Export), FailedWith(0x1510054, text)) << text;
  }
  Service.HandleRest(ManagedPath, [](Fake::RestCall& call) {
    call.Misbehave = Fake::Fault::Drop;
    return Answer(200, "{}");
  });
  EXPECT_THAT(Halvcmd(Export), FailedWith(0xB90201));
  EXPECT_EQ(Folder.Read("plan.json"), "old");
  // A path that the service lacks.
  EXPECT_THAT(Halvcmd(Export + " --service=hms"), FailedWith(0x1510054, "No such path."));

  Serve(ManagedPath, Answer(200, "{}"));
  EXPECT_THAT(Halvcmd(ExportTo("/dev/full")), FailedWith(0x40004));
  // A full disk is a failure to write the file, which it names, wherever the file lies.
  for (const std::string location : {"plan.json", "/dev/full"}) {
    const auto full = Halvcmd(ExportTo(location), {.FileSizeLimit = 0});
    EXPECT_THAT(full, FailedWith(0x1520015, "Failed to write '" + location + "'.")) << location;
    EXPECT_THAT(full.Err, testing::HasSubstr("The disk is full.")) << location;
  }
  EXPECT_THAT(Halvcmd(ExportTo("smb://nas/plan.json")), FailedWith(0x1520013, "'smb:'"));
  EXPECT_THAT(Halvcmd(ExportTo("missing/plan.json")), FailedWith(0x1520015, "missing/plan.json"));
  EXPECT_THAT(Entries(), testing::Each(testing::Not(testing::EndsWith(".tmp"))));
  EXPECT_EQ(Folder.Read("plan.json"), "old");
}

TEST_F(PlanFiles, ExportRefusesAManagedMachinesPlanOfAnotherId) {
  // Large enough to be laid out a piece at a time.
  const std::string padding = ",\"notes\":\"" + std::string(100'000, 'x') + "\"}";
  const std::string asked = "'AC000000-0000-0000-0000-0000000000A1'";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"id":"AC000000-0000-0000-0000-0000000000A2","name":"Weekly"})",
       "'AC000000-0000-0000-0000-0000000000A2'"},
      {R"({"id":"AC000000-0000-0000-0000-0000000000A1x"})",
       "'AC000000-0000-0000-0000-0000000000A1x'"},
      {R"({"id":161})", "'161'"},
      {R"({"id":"AC000000-0000-0000-0000-0000000000A2")" + padding,
       "'AC000000-0000-0000-0000-0000000000A2'"},
  };
  Folder.Write("plan.json", "old");
  for (const auto& [body, other] : cases) {
    Serve(ManagedPath, Answer(200, body));
    EXPECT_THAT(Halvcmd(Export),
                FailedWith(0x1512071, "Asked for the backup plan whose ID is " + asked +
                                          ", the service answered with one whose ID is " + other +
                                          ". Nothing was done."))
        << body.substr(0, 60);
  }
  EXPECT_EQ(Folder.Read("plan.json"), "old");
  // Its own id, in braces or in the other case, in pieces or whole.
  for (const std::string& body : {std::string(R"({"id":"{AC000000-0000-0000-0000-0000000000A1}"})"),
                                  R"({"id":"ac000000-0000-0000-0000-0000000000a1")" + padding}) {
    Serve(ManagedPath, Answer(200, body));
    EXPECT_THAT(Halvcmd(Export), Succeeded()) << body.substr(0, 60);
  }
}

TEST_F(PlanFiles, ExportRefusesAManagedMachinesPlanThatTheLayoutWouldChange) {
  // Read leniently, each would be written otherwise than the machine sent it, and succeed.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":1,"a":2})", "Duplicate key: 'a'"},
      {R"({"a":1} {"b":2})", "Extra non-whitespace after JSON value."},
      {"{\"a\":\"\xFF\"}", "It is not UTF-8 text."},
      {"{\"s\":\"\xED\xA0\x80\"}", "It is not UTF-8 text."},
      {"[18446744073709551617]", "The number 18446744073709551617 cannot be written"},
  };
  Folder.Write("plan.json", "old");
  for (const auto& [body, text] : cases) {
    Serve(ManagedPath, Answer(200, body));
    const auto run = Halvcmd(Export);
    EXPECT_THAT(run, FailedWith(0x1510054, "The plan was not written")) << body;
    EXPECT_THAT(run, FailedWith(0x1510054, text)) << body;
  }
  EXPECT_EQ(Folder.Read("plan.json"), "old");

  // Numbers that keep their values, though not their spelling.
  Serve(ManagedPath, Answer(200, "[-0,1.0,1E2,18446744073709551615,-9223372036854775808,0.5]"));
  EXPECT_THAT(Halvcmd(Export), Succeeded());
  EXPECT_EQ(Folder.Read("plan.json"),
            "[ 0, 1.0, 100.0, 18446744073709551615, -9223372036854775808, 0.5 ]\n");
}

TEST_F(PlanFiles, ExportLaysOutALargePlanAsASmallOne) {
  // Far beyond the size of a piece, so that the plan is read a piece at a time.
  constexpr int Steps = 20000;
  std::string body = R"({"steps":[)";
  std::string expected = "{\n   \"name\" : \"large\",\n   \"steps\" : [\n";
  for (int step = 0; step < Steps; ++step) {
    const std::string number = std::to_string(step);
    body += std::string(step == 0 ? "" : ",") + R"({"z":[1,2],"a":")" + number + R"("})";
    expected += "      {\n         \"a\" : \"" + number +
                "\",\n         \"z\" : [ 1, 2 ]\n      }" + (step + 1 < Steps ? ",\n" : "\n");
  }
  body += R"(],"name":"large"})";
  expected += "   ]\n}\n";
  Serve(ManagedPath, Answer(200, body));
  EXPECT_THAT(Halvcmd(Export), Succeeded());
  // Compared whole, since a diff of two such texts would take more memory than a test has.
  EXPECT_TRUE(Folder.Read("plan.json") == expected);

  Serve(ManagedPath, Answer(200, body.substr(0, body.size() - 1) + R"(,"steps":0})"));
  EXPECT_THAT(Halvcmd(Export), FailedWith(0x1510054, "Duplicate key: 'steps'"));
}

TEST_F(PlanFiles, ExportEndsAtASignalWhileItWritesAndKeepsTheOldFile) {
  // Each piece of 128 KiB that is written traces a line of some 60 bytes, and standard error holds
  // one page that the test has not read: the writing waits there, some 50 of its 128 pieces in,
  // until the signal has come, for the test reads standard error only then.
  Serve(ExportPath, Answer(200, std::string(128 * 128 * 1024, 'p')));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Folder.Write("plan.json", "the old one");
    const std::vector<std::string> before = Entries();
    Process process = Start(Export + " --service=hms",
                            {.Environment = {{"HALVANE_TRACE", "debug"}}, .ShortErrorPipe = true});
    // The new file is there as soon as it is begun, before any of it is written: the writing is
    // in its midst once the file holds its first piece, and waits for room on standard error long
    // before its last.
    for (const auto deadline = std::chrono::steady_clock::now() + Patience;
         WrittenOfANewFile() < 128 * 1024;) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "No piece of a new file has come.";
      usleep(1000);
    }
    process.Signal(signal);
    const RunResult run = process.Wait();
    EXPECT_EQ(run.Status, -signal);
    EXPECT_THAT(run.Err, HasSubstr("[debug] Wrote 131072 of 16777216 bytes of 'plan.json'.\n"));
    EXPECT_THAT(run.Err, HasSubstr("Error 0x1520024: Interrupted.\n"));
    EXPECT_THAT(run.Err, HasSubstr("| error 0x4000f: Canceled.\n"));
    EXPECT_EQ(Folder.Read("plan.json"), "the old one") << signal;
    EXPECT_EQ(Entries(), before) << signal;
  }
}

TEST_F(PlanFiles, ExportRefusesWhatNamesNoPlanOrFile) {
  EXPECT_THAT(Halvcmd("export plan --loc=plan.json"), FailedWith(0x1512010, "'id'"));
  EXPECT_THAT(Halvcmd("export plan"), FailedWith(0x1512010, "'id'"));
  EXPECT_THAT(Halvcmd("export plan --id=" + Id), FailedWith(0x1512010, "'loc'"));
  // Read leniently, this would export the plan of the all-zero id.
  EXPECT_THAT(Halvcmd("export plan --id=nightly --loc=plan.json"), FailedWith(0x1512020, "'id'"));
  EXPECT_THAT(Service.GetRestCalls(), IsEmpty());
}

TEST_F(PlanFiles, ExportGoesOverTlsAndToAMachineOfTheServer) {
  Serve(ManagedPath, Answer(200, "[]"));
  const std::string host = " --host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  EXPECT_THAT(Halvcmd(Export + host), Succeeded());
  EXPECT_EQ(Folder.Read("plan.json"), "[]\n");
  EXPECT_EQ(Service.GetRestCalls().at(0).Caller.ServiceId, 35u);

  ManagedMachine alpha(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = alpha.Address}});
  alpha.Service.HandleRest(ManagedPath, [](Fake::RestCall&) { return Answer(200, "{}"); });
  EXPECT_THAT(Halvcmd(Export + " --service=hms --address=alpha"), Succeeded());
  EXPECT_EQ(Folder.Read("plan.json"), "{}\n");
  // The machine's own path, on the connection that its ticket opened.
  const auto calls = alpha.Service.GetRestCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Message.Request.Path, ManagedPath);
  EXPECT_EQ(calls[0].Caller.Identity, Ipc::Hello::Proof::Ticket);
  EXPECT_EQ(Service.GetRestCalls().size(), 1u);
}

TEST_F(PlanFiles, ImportUploadsTheFileAsOnePart) {
  Serve(ImportPath, Answer(200, "{\"id\":1}"));
  const std::string content = "{\"name\":\"x\"}\0\xFF"s;
  Folder.Write("in/plan.json", content);
  Folder.Write("empty.json", "");
  EXPECT_THAT(Halvcmd("import plan --loc=in/plan.json --credentials=al,secret"), Succeeded());
  EXPECT_THAT(Halvcmd("import plan --loc=empty.json --service=hms"), Succeeded());

  const auto calls = Service.GetRestCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Message,
            (Ipc::RestMessage{
                .Method = "POST",
                .Request = {.Path = ImportPath},
                .File = Ipc::RestFilePart{.FieldName = "dummyFieldName",
                                          .FileName = "in/plan.json",
                                          .ContentType = "application/json",
                                          .Content = Ipc::Bytes(content.begin(), content.end())}}));
  EXPECT_EQ(calls[1].Message.File->Content, Ipc::Bytes());
  EXPECT_EQ(calls[1].Message.File->FileName, "empty.json");
}

TEST_F(PlanFiles, ImportTakesAFileOfTheLargestSize) {
  Serve(ImportPath, Answer(200, ""));
  std::ofstream(Folder / "large.json").close();
  std::filesystem::resize_file(Folder / "large.json", LargestPlanFile);
  EXPECT_THAT(Halvcmd("import plan --loc=large.json"), Succeeded());
  const auto calls = Service.GetRestCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Message.File->Content, Ipc::Bytes(LargestPlanFile));
}

TEST_F(PlanFiles, ImportFailsAndSendsNothingForAFileItCannotReadWhole) {
  EXPECT_THAT(Halvcmd("import plan"), FailedWith(0x1512010, "'loc'"));
  EXPECT_THAT(Halvcmd("import plan --loc=missing.json"), FailedWith(0x1520012));
  // A file of the kernel's tells a size of a page, and holds a line.
  EXPECT_THAT(Halvcmd("import plan --loc=/sys/devices/system/cpu/online"), FailedWith(0x40002));
  // One that would not fit a request is not read at all.
  std::ofstream(Folder / "large.json").close();
  std::filesystem::resize_file(Folder / "large.json", LargestPlanFile + 1);
  EXPECT_THAT(Halvcmd("import plan --loc=large.json"), FailedWith(0xB90204));
  // What is no regular file tells no size that can be trusted: a device, or a folder.
  EXPECT_THAT(Halvcmd("import plan --loc=/dev/zero"),
              FailedWith(0x151201F, "'/dev/zero' is not a regular file."));
  std::filesystem::create_directory(Folder / "plans");
  EXPECT_THAT(Halvcmd("import plan --loc=plans"),
              FailedWith(0x151201F, "'plans' is not a regular file."));
  // Nor is a pipe, which is not waited for: nobody may ever write to it.
  ASSERT_EQ(mkfifo((Folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("pipe", Folder / "to-pipe");
  for (const std::string location : {"pipe", "to-pipe"}) {
    EXPECT_THAT(Halvcmd("import plan --loc=" + location),
                FailedWith(0x151201F, "'" + location + "' is not a regular file."));
  }
  EXPECT_THAT(Service.GetRestCalls(), IsEmpty());

  Folder.Write("plan.json", "{}");
  EXPECT_THAT(Halvcmd("import plan --loc=plan.json"), FailedWith(0x1510054, "No such path."));
  Serve(ImportPath, Answer(409, "The plan exists."));
  EXPECT_THAT(Halvcmd("import plan --loc=plan.json"), FailedWith(0x1510054, "The plan exists."));
}

}  // namespace
}  // namespace Testing
