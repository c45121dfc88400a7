// Ctrl-C outside an activity, outputs that fail in mid-course, and the user's locale.

#include <csignal>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "interfaces/dml_view.h"
#include "interfaces/location.h"
#include "interfaces/message_processor.h"
#include "tests/cli/resilience/stocked_service.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using namespace LocationManagement::LocationManager;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

const std::string Eject = "eject tape --tape=T7\n";

using Surroundings = WithTapes;

TEST_F(Surroundings, CtrlCDuringAPlainCallEndsABatchAndSaysSo) {
  Folder.Write("batch", "list vaults\n" + Eject);
  Service.Hold(GetLocationsUri);

  auto process = Start("run batch --loc=batch");
  Service.AwaitCalls(GetLocationsUri);
  process.Signal(SIGINT);
  const auto run = process.Wait();
  EXPECT_EQ(run.Status, -SIGINT);
  EXPECT_THAT(run.Err, HasSubstr("Interrupted. The service has not answered; the work may still "
                                 "be running."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

/// A host that takes connections, and then says nothing: a client waits in its handshake.
class SilentHost {
public:
  SilentHost() {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (bind(Listener.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(Listener.Get(), 4) != 0 ||
        getsockname(Listener.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("Failed to listen");
    Port = ntohs(address.sin_port);
  }

  std::string GetAddress() const { return "127.0.0.1:" + std::to_string(Port); }

  /// Waits until a client has connected, and keeps its connection open.
  void AwaitClient() {
    pollfd caller{.fd = Listener.Get(), .events = POLLIN, .revents = 0};
    if (poll(&caller, 1, 60'000) != 1)
      throw std::runtime_error("Nobody has connected");
    Clients.emplace_back(accept(Listener.Get(), nullptr, nullptr));
  }

private:
  const Common::Descriptor Listener{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  std::uint16_t Port = 0;
  std::vector<Common::Descriptor> Clients;
};

// Whatever a typed command waits for, Ctrl-C ends that command alone, as it would end it on the
// command line, and the prompt comes back. A command after it finds the console as it was.
TEST_F(Surroundings, CtrlCEndsTheCommandTypedAtTheConsoleWhateverItWaitsFor) {
  using Dml::ViewManagement::ViewManager::AddInterest;
  using Dml::ViewManagement::ViewManager::OpenStaticView;
  using Tol::MessageProcessor::Process;
  SilentHost silent;
  struct Case {
    std::string Line;
    std::function<void()> Await;
    /// What the report of the interrupt says.
    std::string Says;
  };
  const std::vector<Case> cases{
      {"list vaults", [&] { Service.AwaitCalls(GetLocationsUri); }, "work may still be running"},
      {"list activities", [&] { Service.AwaitCalls(OpenStaticView); }, "may still be running"},
      {"list vaults --host=" + silent.GetAddress(), [&] { silent.AwaitClient(); },
       "Failed to connect to '127.0.0.1:"},
      // The activity has started, and is stopped, before its view has opened.
      {"detect tape_library", [&] { Service.AwaitCalls(AddInterest); },
       "The service has been asked to stop activity AC000000-0000-0000-0000-000000000001."},
      // The service has a few seconds to name the activity that it may have started, so that it
      // can be stopped; it never does.
      {"detect tape_library", [&] { Service.AwaitCalls(Process, 2); },
       "the service has not confirmed it"}};
  Service.Hold(GetLocationsUri);
  Service.Hold(OpenStaticView);
  Service.Hold(AddInterest);
  Service.Hold(Process, 1);

  auto process = Start("console", {.Terminal = true});
  // Each line is typed at its prompt, or the terminal's echo of it could come first.
  process.AwaitOutput("#");
  for (std::size_t number = 1; number <= cases.size(); ++number) {
    const Case& line = cases[number - 1];
    process.Type(line.Line + (line.Line.ends_with('\n') ? "" : "\n"));
    line.Await();
    process.Type("\x03");
    process.AwaitOutput("#", number + 1);
  }
  Service.Release(Process);
  Service.Release(AddInterest);
  process.Type("detect tape_library\n");
  process.AwaitOutput("#", cases.size() + 2);
  process.Type("quit\n");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  // What each line has shown, up to the next prompt.
  std::vector<std::string> shown;
  std::istringstream prompts(run.Out);
  for (std::string piece; std::getline(prompts, piece, '#');)
    shown.push_back(piece);
  ASSERT_EQ(shown.size(), cases.size() + 3) << run.Out;
  for (std::size_t number = 1; number <= cases.size(); ++number) {
    SCOPED_TRACE(cases[number - 1].Line);
    EXPECT_THAT(shown[number], HasSubstr("Error 0x1520024: Interrupted."));
    EXPECT_THAT(shown[number], HasSubstr(cases[number - 1].Says));
    EXPECT_THAT(shown[number], Not(HasSubstr("Total time")));
  }
  EXPECT_THAT(shown[cases.size() + 1], HasSubstr("Total time"));
  // The three detections are all the work sent. Of the two cut short, the second one's activity
  // was never named, so there was nothing to stop.
  EXPECT_EQ(Work.GetMessages().size(), 3u);
  const auto controls = Work.GetControls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(Common::GuidToString(controls[0].Subject), "AC000000-0000-0000-0000-000000000001");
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
