// The program as a whole: its files, its streams and its exit status.

#include <csignal>
#include <filesystem>

#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

using Program = CliTest;

TEST_F(Program, TheCommandSetExportsOnlyItsEntry) {
  const auto run = Process({"nm", "--dynamic", "--defined-only", "--format=just-symbols",
                            GetBuiltFile("lib/halvane/libklt5cli.so")},
                           Folder.Path())
                       .Wait();
  EXPECT_EQ(run.Out, "LoadAddons\n");
}

TEST_F(Program, FindsItsLibrariesWhereverItIsPut) {
  const auto put = [&](const char* name) {
    std::filesystem::create_directories(std::filesystem::path(Folder / name).parent_path());
    std::filesystem::copy_file(GetBuiltFile(name), Folder / name);
  };
  const auto run = [&] { return Process({Folder / "bin/halvcmd", "help"}, "/").Wait(); };

  put("bin/halvcmd");
  put("lib/halvane/libhalvane_runtime.so");
  EXPECT_THAT(run(), FailedWith(0x1520001, Folder / "lib/halvane/libklt5cli.so"));

  put("lib/halvane/libklt5cli.so");
  EXPECT_THAT(run(), Succeeded());
}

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
