// The program as a whole: its files, its streams and its exit status.

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/common/little_endian.h"
#include "messages/core.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;

using Program = CliTest;

constexpr const char* CommandSet = "lib/halvane/libklt5cli.so";
constexpr const char* PlansLibrary = "lib/halvane/libklt5plans.so";

/// The second word of a catalog of texts.
constexpr std::uint32_t CatalogMarker = 4114;

TEST_F(Program, TheCommandSetExportsOnlyItsEntry) {
  const auto run = Process({"nm", "--dynamic", "--defined-only", "--format=just-symbols",
                            GetBuiltFile("lib/halvane/libklt5cli.so")},
                           Folder.Path())
                       .Wait();
  EXPECT_EQ(run.Out, "LoadAddons\n");
}

/// The kinds, as `nm` gives them, of the names that a binary's dynamic symbols define for others
/// (`--defined-only`) or take from them (`--undefined-only`, without the weak ones), without their
/// versions.
std::map<std::string, std::string> DynamicKinds(const std::string& file, const char* which) {
  const auto run = Process({"nm", "--dynamic", which, "--format=posix", file}, "/").Wait();
  EXPECT_EQ(run.Status, 0) << file << ": " << run.Err;
  std::map<std::string, std::string> kinds;
  std::istringstream lines(run.Out);
  for (std::string name, kind, rest; lines >> name >> kind && std::getline(lines, rest);) {
    if (kind != "w" && kind != "v")
      kinds.emplace(name.substr(0, name.find('@')), kind);
  }
  return kinds;
}

std::set<std::string> DynamicNames(const std::string& file, const char* which) {
  std::set<std::string> names;
  for (const auto& [name, kind] : DynamicKinds(file, which))
    names.insert(name);
  return names;
}

/// The libraries that the loader finds for a binary.
std::vector<std::string> LibrariesOf(const std::string& file) {
  const auto run = Process({"ldd", file}, "/").Wait();
  EXPECT_EQ(run.Status, 0) << file << ": " << run.Err;
  std::vector<std::string> libraries;
  std::istringstream words(run.Out);
  for (std::string word; words >> word;) {
    if (word.starts_with('/'))
      libraries.push_back(word);
  }
  return libraries;
}

TEST_F(Program, HoldsAllThatTheCommandSetTakes) {
  const std::string program = GetBuiltFile("bin/halvcmd");
  const std::string commands = GetBuiltFile("lib/halvane/libklt5cli.so");
  std::vector<std::string> files = {program, commands};
#if defined(__x86_64__)
  files.push_back(GetBuiltFile(PlansLibrary));
#endif
  std::set<std::string> missing;
  for (const std::string& file : files)
    missing.merge(DynamicNames(file, "--undefined-only"));
  ASSERT_FALSE(missing.empty());
  for (const std::string& file : files) {
    std::vector<std::string> sources = LibrariesOf(file);
    sources.push_back(program);
    for (const std::string& source : sources) {
      for (const std::string& name : DynamicNames(source, "--defined-only"))
        missing.erase(name);
    }
  }
  EXPECT_THAT(missing, testing::IsEmpty());
}

#if defined(__x86_64__)
// Each name costs a look-up at every start: the command set calls the program's functions through
// one table, and takes by name only what must be the one object, as a record's type or a vtable.
TEST_F(Program, CallsTheProgramsFunctionsThroughOneTable) {
  const std::map<std::string, std::string> offered =
      DynamicKinds(GetBuiltFile("bin/halvcmd"), "--defined-only");
  // The plans' library takes from the program as the command set does.
  for (const char* library : {CommandSet, PlansLibrary}) {
    std::vector<std::string> functions;
    std::vector<std::string> tables;
    for (const std::string& name : DynamicNames(GetBuiltFile(library), "--undefined-only")) {
      const auto found = offered.find(name);
      if (found == offered.end())
        continue;
      if (name.starts_with("HalvaneRuntimeFunctions_"))
        tables.push_back(name);
      else if (found->second == "T" || found->second == "W" || found->second == "i")
        functions.push_back(name);
    }
    EXPECT_EQ(tables.size(), 1u) << library;
    EXPECT_THAT(functions, testing::IsEmpty()) << library;
  }
}
#endif

TEST_F(Program, FindsItsLibrariesWhereverItIsPut) {
  const auto put = [&](const char* name) {
    std::filesystem::create_directories(std::filesystem::path(Folder / name).parent_path());
    std::filesystem::copy_file(GetBuiltFile(name), Folder / name);
  };
  const auto run = [&](const Launch& launch = {}) {
    return Process({Folder / "bin/halvcmd", "help"}, "/", launch).Wait();
  };

  put("bin/halvcmd");
  EXPECT_THAT(run(), FailedWith(0x1520001, Folder / "lib/halvane/libklt5cli.so"));

  // A translation lies beside the command set, and has only the word for an error here.
  std::string catalog(Msg::ErrorLabel.Offset + 4, '\0');
  const auto putWord = [&](std::size_t offset, std::size_t value) {
    std::string word;
    Common::AppendLittleEndian(word, static_cast<std::uint32_t>(value));
    catalog.replace(offset, word.size(), word);
  };
  putWord(Msg::ErrorLabel.Offset, catalog.size() - Msg::ErrorLabel.Offset);
  catalog.append("F\0e\0h\0l\0e\0r\0\0\0", 14);
  putWord(0, catalog.size());
  putWord(4, CatalogMarker);
  Folder.Write("lib/halvane/resources/de/klt5cli.msg", catalog);
  EXPECT_THAT(run({.Environment = {{"LC_ALL", "de_DE.UTF-8"}}}).Err, HasSubstr("Fehler 0x1520001"));

  put("lib/halvane/libklt5cli.so");
  EXPECT_THAT(run(), Succeeded());
}

#if defined(__x86_64__)
// A library that only some commands need would cost every start its loading: jsoncpp serves the
// plan commands alone, and comes with the plans' library, which the first plan command opens from
// beside the command set; libssl is opened by the first connection over TLS.
TEST_F(Program, OpensThePlansLibraryOnlyForThePlanCommands) {
  for (const std::string& binary : {GetBuiltFile("bin/halvcmd"), GetBuiltFile(CommandSet)}) {
    for (const std::string& library : LibrariesOf(binary)) {
      EXPECT_THAT(library, Not(HasSubstr("jsoncpp"))) << binary;
      EXPECT_THAT(library, Not(HasSubstr("libssl"))) << binary;
    }
  }
  EXPECT_THAT(LibrariesOf(GetBuiltFile(PlansLibrary)), Contains(HasSubstr("jsoncpp")));
  const auto exports = Process({"nm", "--dynamic", "--defined-only", "--format=just-symbols",
                                GetBuiltFile(PlansLibrary)},
                               "/")
                           .Wait();
  EXPECT_THAT(exports.Out, MatchesRegex("HalvaneLibraryFunctions_[0-9a-f]{16}\n"));

  const std::filesystem::path copy = Folder / "copy";
  const auto put = [&](const char* name, const std::string& from) {
    std::filesystem::create_directories((copy / name).parent_path());
    std::filesystem::copy_file(from, copy / name,
                               std::filesystem::copy_options::overwrite_existing);
  };
  put("bin/halvcmd", GetBuiltFile("bin/halvcmd"));
  put(CommandSet, GetBuiltFile(CommandSet));
  const auto run = [&](std::initializer_list<std::string> words) {
    std::vector<std::string> line{copy / "bin/halvcmd"};
    line.insert(line.end(), words);
    return Process(line, Folder.Path()).Wait();
  };
  const std::string body = "{\"b\":1,\"a\":[]}";
  Service.HandleRest(
      "/api/mms/backup/plans/AC000000-0000-0000-0000-0000000000A1", [&](Fake::RestCall&) {
        return Ipc::RestResponse{.Status = 200, .Body = Ipc::Bytes(body.begin(), body.end())};
      });
  const std::initializer_list<std::string> exportPlan = {
      "export", "plan", "--id=ac000000-0000-0000-0000-0000000000a1", "--loc=plan.json"};

  EXPECT_THAT(run({"help"}), Succeeded());
  // Missing, or a library that lacks the table of this build.
  const struct {
    const char* From;
    const char* Reason;
  } refusals[] = {{nullptr, "libklt5plans.so: cannot open shared object file"},
                  {CommandSet, "undefined symbol: HalvaneLibraryFunctions_"}};
  for (const auto& [from, reason] : refusals) {
    if (from)
      put(PlansLibrary, GetBuiltFile(from));
    EXPECT_THAT(run(exportPlan),
                FailedWith(0xE600A0, std::string("Failed to load the library that the command "
                                                 "needs: ") +
                                         (copy / PlansLibrary).string()))
        << reason;
    EXPECT_THAT(run(exportPlan).Err, HasSubstr(reason));
    EXPECT_FALSE(std::filesystem::exists(Folder / "plan.json"));
  }
  put(PlansLibrary, GetBuiltFile(PlansLibrary));
  EXPECT_THAT(run(exportPlan), Succeeded());
  EXPECT_EQ(Folder.Read("plan.json"), "{\n   \"a\" : [],\n   \"b\" : 1\n}\n");
}

// A command opens every library that it needs before it asks a service of anything, so that one
// that cannot be opened has changed nothing: the plans' library missing from a tree, and a libssl
// that is no libssl before the server is asked for the machines of --address.
TEST_F(Program, OpensWhatACommandNeedsBeforeItSendsAnything) {
  const std::filesystem::path copy = Folder / "copy";
  for (const char* name : {"bin/halvcmd", CommandSet}) {
    std::filesystem::create_directories((copy / name).parent_path());
    std::filesystem::copy_file(GetBuiltFile(name), copy / name);
  }
  std::filesystem::create_directories(Folder / "other");
  std::filesystem::copy_file(GetBuiltFile(PlansLibrary), Folder / "other/libssl.so.3");
  const std::string plans = (copy / PlansLibrary).string();
  const std::string ssl = Folder / "other/libssl.so.3";

  ManagedMachine alpha(Service);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = alpha.Address}});
  AddCommonTapes(alpha.Model);
  Folder.Write("plan.json", "{}");
  const auto answer = [](Fake::RestCall&) {
    return Ipc::RestResponse{.Status = 200, .Body = {'{', '}'}};
  };
  const std::string plan = "/api/mms/backup/plans/AC000000-0000-0000-0000-0000000000A1";
  Service.HandleRest("/api/hms/backup/plan_operations/import", answer);
  Service.HandleRest(plan, answer);
  alpha.Service.HandleRest(plan, answer);

  const std::string exportPlan = "export plan --id=ac000000-0000-0000-0000-0000000000a1 --loc=out";
  const struct {
    std::string Line;
    /// The library that is not to be had: the plans' of the tree without it, or libssl.
    const std::string& Missing;
  } cases[] = {
      {"import plan --loc=plan.json", plans},
      {"import plan --loc=plan.json --service=hms", plans},
      {exportPlan, plans},
      {exportPlan + " --service=hms --address=alpha", ssl},
      {"eject tape --tape=T7 --service=hms --address=alpha", ssl},
  };
  for (const auto& [line, missing] : cases) {
    std::vector<std::string> words{&missing == &plans ? (copy / "bin/halvcmd").string()
                                                      : GetBuiltFile("bin/halvcmd")};
    std::istringstream split(line);
    for (std::string word; split >> word;)
      words.push_back(word);
    const Launch launch{.Environment = {{"LD_LIBRARY_PATH", Folder / "other"}}};
    const auto run = Process(words, Folder.Path(), &missing == &ssl ? launch : Launch{}).Wait();
    EXPECT_THAT(
        run, FailedWith(0xE600A0, "Failed to load the library that the command needs: " + missing))
        << line;
    EXPECT_THAT(Service.GetMessages(), testing::IsEmpty()) << line;
    EXPECT_THAT(Service.GetRestCalls(), testing::IsEmpty()) << line;
    EXPECT_THAT(alpha.Service.GetHellos(), testing::IsEmpty()) << line;
    EXPECT_FALSE(std::filesystem::exists(Folder / "out")) << line;
  }
  // Each of them is sent as it should be where the libraries are in place.
  for (const auto& [line, missing] : cases)
    EXPECT_THAT(Halvcmd(line), Succeeded()) << line;
  EXPECT_THAT(Service.GetRestCalls(), testing::SizeIs(3));
  EXPECT_THAT(alpha.Service.GetRestCalls(), testing::SizeIs(1));
  EXPECT_THAT(alpha.Work.GetMessages(), testing::SizeIs(1));
}

// The obscurer's settings are read before anything is sent by each command that may send an
// obscured field after a request that changes something: an archive reindexed first, a vault
// registered, a trust established. Without them such a command sends nothing, whichever way the
// command comes in.
TEST_F(Program, ReadsTheObscurerSettingsBeforeItSendsAnything) {
  const std::vector<std::string> lines = {
      "recover file --loc=/srv/backups --arc=documents --file=/home --target=/tmp/r",
      "recover disk --loc=/srv/backups --arc=system --disk=1 --target_disk=2 "
      "--recreate_archive_meta=yes",
      "recover mbr --loc=/srv/backups --arc=system --disk=1 --target_disk=2",
      "recover lvm_structure --loc=/srv/backups --arc=system",
      "recover smart_disk --loc=/srv/backups --arc=system --disk=1 --target_disk=2",
      "recover vm --loc=/srv/backups --arc=web-vm --vmname=web03",
      "mount --loc=/srv/backups --arc=system --volume=1-1 --mount_point=/mnt/a",
      "mount vm --loc=/srv/backups --arc=web-vm --vmserver_name=esx1.lab",
      "validate backup --loc=/srv/backups --arc=documents",
      "export backup --loc=/srv/backups --arc=documents --target=/mnt/o --target_arc=d",
      "convert full --loc=/srv/backups --arc=documents --backup=" + std::string(36, '0'),
      "delete backup --loc=/srv/backups --arc=documents --backup=all",
      "backup disk --loc=/srv/new-vault --arc=system --disk=1",
      "add machine --service=hms --machine_address=localhost --credentials=root,secret",
      "attach storagenode --service=hms --machine_address=localhost --credentials=root,secret",
  };
  Folder.Write("batch.txt", lines[0] + "\n");
  const struct {
    std::string Name;
    std::optional<std::string> Value;
  } settings[] = {{"HALVANE_OBSCURER_KEY", std::nullopt},
                  {"HALVANE_OBSCURER_KEY", "0123456789abcDE"},
                  {"HALVANE_OBSCURER_MARKER", "marker"}};
  for (const auto& [name, value] : settings) {
    const Launch launch{
        .Environment = {{name, value}, {"HALVANE_CONFIG_DIR", Folder / "no-settings"}}};
    for (const std::string& line : lines) {
      EXPECT_THAT(Halvcmd(line, launch), FailedWith(0x9C0020, name)) << line;
      EXPECT_THAT(Service.GetMessages(), IsEmpty()) << line;
      EXPECT_THAT(Service.GetHellos(), IsEmpty()) << line;
    }
    for (const std::string_view batch : {"run batch --loc=batch.txt", "console"}) {
      const Launch fromFile{.Input = lines[0] + "\n", .Environment = launch.Environment};
      const auto run = Halvcmd(batch, fromFile);
      EXPECT_THAT(run.Out + run.Err, HasSubstr(name)) << batch;
      EXPECT_THAT(Service.GetMessages(), IsEmpty()) << batch;
    }
  }
}

TEST_F(Program, OpensLibsslAtItsFirstConnectionOverTls) {
  AddCommonTapes(Model);
  const std::string eject =
      "eject tape --tape=T7 --host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  // The loader looks for it by its soname, where the variable says first: there it lacks the
  // functions that the program calls.
  std::filesystem::create_directories(Folder / "other");
  std::filesystem::copy_file(GetBuiltFile(PlansLibrary), Folder / "other/libssl.so.3");
  const Launch other{.Environment = {{"LD_LIBRARY_PATH", Folder / "other"}}};
  EXPECT_THAT(
      Halvcmd(eject, other),
      FailedWith(0xE600A0, "Failed to load the library that the command needs: " +
                               (Folder / "other/libssl.so.3") + ": undefined symbol: SSL_"));
  EXPECT_THAT(Halvcmd("help", other), Succeeded());
  EXPECT_THAT(Work.GetMessages(), testing::IsEmpty());

  EXPECT_THAT(Halvcmd(eject), Succeeded());
  EXPECT_THAT(Work.GetMessages(), testing::SizeIs(1));
}
#endif

TEST_F(Program, HelpsWithoutArgumentsAndWithoutAService) {
  const auto run = Halvcmd("");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("eject tape"));
  EXPECT_TRUE(Service.GetHellos().empty());
}

TEST_F(Program, PrintsOnlyTheOutputsThatItKnows) {
  Model.Add(Por::Unit(Por::Composite{{"ID", u"P1"}, {"DisplayName", u"daily"}})
                .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool"));
  const auto table = Halvcmd("list tape_pools");
  const auto raw = Halvcmd("list tape_pools --output=RAW");
  ASSERT_THAT(table, Succeeded());
  ASSERT_THAT(raw, Succeeded());
  EXPECT_EQ(raw.Out, "daily\t\t\t\t\tP1\n");
  EXPECT_NE(table.Out, raw.Out);
  for (const char* kept : {"--output=formatted", "--output=Formatted", "--output="})
    EXPECT_EQ(Halvcmd(std::string("list tape_pools ") + kept).Out, table.Out) << kept;

  for (const char* other : {"json", "rwa", "table"}) {
    const auto run = Halvcmd(std::string("list tape_pools --output=") + other);
    EXPECT_THAT(run, FailedWith(0x1512020, "Parameter 'output' is invalid.")) << other;
    EXPECT_THAT(run, FailedWith(0x151201F, std::string("Value '") + other +
                                               "' is invalid. Valid values are 'formatted, raw'."));
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(Model.GetSpecs().size(), 5u);
}

TEST_F(Program, RunsOnlyACommandWhoseWordsMatchExactly) {
  for (const char* line : {"eject", "eject tap", "eject tape now", "tape eject"}) {
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, FailedWith(0x1510011, "Command is not found.")) << line;
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(Program, TheLogonAccountCommandsFailWhateverTheirOptions) {
  const std::pair<const char*, const char*> cases[] = {
      {"list logon_accounts", "ListAccessAccountsExecutor::Run"},
      {"set logon_account --name=a --username=b", "AddAccessAccountExecutor::Run"},
      {"delete logon_account --colour=red", "DeleteAccessAccountExecutor::Run"},
  };
  for (const auto& [line, text] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(0xFFFFFFFF, text));
  EXPECT_TRUE(Service.GetHellos().empty());
}

TEST_F(Program, FailsWhenItsOutputCannotBeWritten) {
  EXPECT_THAT(Halvcmd("help", {.OutputFile = "/dev/full"}),
              FailedWith(0x1520010, "No space left on device"));

  const auto closed =
      Process({"sh", "-c", "exec \"$0\" help --log=log.xml >&-", GetBuiltFile("bin/halvcmd")},
              Folder.Path())
          .Wait();
  EXPECT_THAT(closed, FailedWith(0x1520010));
  EXPECT_THAT(Folder.Read("log.xml"), testing::Not(HasSubstr("eject tape")));
}

TEST_F(Program, EndsQuietlyWhenItsReaderHasGone) {
  const auto run = Halvcmd("help", {.ClosedOutput = true});
  EXPECT_EQ(run.Status, -SIGPIPE);
  EXPECT_EQ(run.Err, "");
}

TEST_F(Program, TakesAnyFileNameInAnyLocale) {
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    for (const std::string name : {"\xE4\xFF.xml", "журнал.xml"}) {
      EXPECT_THAT(Halvcmd("help --log=" + name, {.Environment = {{"LC_ALL", locale}}}),
                  Succeeded());
      EXPECT_THAT(Folder.Read(name), EndsWith("</log>\r\n"));
      std::filesystem::remove(Folder / name);
    }
  }
}

}  // namespace
}  // namespace Testing
