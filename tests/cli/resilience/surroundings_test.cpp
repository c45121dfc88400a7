// Ctrl-C outside an activity, outputs that fail in mid-course, and the user's locale.

#include <csignal>

#include "interfaces/dml_view.h"
#include "interfaces/location.h"
#include "tests/cli/resilience/stocked_service.h"

namespace Testing {
namespace {

using namespace LocationManagement::LocationManager;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string Eject = "eject tape --tape=T7\n";

using Surroundings = CliTest;

TEST_F(Surroundings, CtrlCDuringAPlainCallEndsABatchOrTheConsole) {
  const std::string lines = "list vaults\n" + Eject;
  Folder.Write("batch", lines);
  Service.Hold(GetLocationsUri);

  std::size_t calls = 0;
  for (const char* command : {"run batch --loc=batch", "console"}) {
    auto process = Start(command, {.Input = lines});
    Service.AwaitCalls(GetLocationsUri, ++calls);
    process.Signal(SIGINT);
    EXPECT_EQ(process.Wait().Status, -SIGINT) << command;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Surroundings, CtrlCAtThePromptEndsTheConsoleAlsoAfterAnActivity) {
  auto process = Start("console", {.Terminal = true});
  process.Type(Eject);
  process.AwaitOutput("Total time");
  process.Type("help eject\n");
  process.AwaitOutput("eject tape\r\n#");
  process.Type("\x03");
  EXPECT_EQ(process.Wait().Status, -SIGINT);
}

TEST_F(Surroundings, CtrlCBeforeATaskRunsKeepsItFromRunning) {
  const auto& lookForEarlierRuns = Dml::ViewManagement::ViewManager::OpenStaticView;
  StockedService stocked(Folder);
  // The first view finds the archive.
  stocked.Service.Hold(lookForEarlierRuns, 1);
  auto process = Start(Recover, stocked.Reach());
  stocked.Service.AwaitCalls(lookForEarlierRuns, 2);
  ASSERT_EQ(stocked.Work.GetTasks().size(), 1u);

  process.Signal(SIGINT);
  stocked.Service.Release(lookForEarlierRuns);

  EXPECT_EQ(process.Wait().Status, -SIGINT);
  EXPECT_EQ(stocked.CountWork(), 0u);
}

TEST_F(Surroundings, ABatchBeginsNoMoreWorkOnceItsOutputHasFailed) {
  Folder.Write("batch", "list activities\n" + Eject);
  EXPECT_THAT(Halvcmd("run batch --loc=batch", {.OutputFile = "/dev/full"}), FailedWith(0x1520010));
  EXPECT_EQ(Halvcmd("run batch --loc=batch", {.ClosedOutput = true}).Status, -SIGPIPE);
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(Surroundings, NamesTravelIntactInTheCLocale) {
  const Launch plain{.Environment = {{"LC_ALL", "C"}}};
  Service.Succeed(AddLocation);
  ASSERT_THAT(Halvcmd("create vault --name=Tür金庫😀 --path=/srv", plain), Succeeded());
  const auto settings = std::get<0>(Service.GetCalls(AddLocation).at(0));
  EXPECT_EQ(settings.Name, u"Tür金庫😀");

  Service.Handle(GetLocationsUri, [](auto&, auto& paths) { paths = {u"/srv"}; });
  Service.Succeed(GetLocationStats);
  Service.Handle(GetLocations, [=](auto&, auto&, auto& vaults) {
    vaults = {{.LocationUri = u"/srv", .Settings = settings}};
  });
  EXPECT_THAT(Halvcmd("list vaults", plain).Out, HasSubstr("Tür金庫😀 "));
}

}  // namespace
}  // namespace Testing
