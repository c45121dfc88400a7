// Switching the startup recovery manager on and off: one command message each, whose completion is
// reported by a line of its own in place of the total time.

#include "base/common/messages.h"
#include "commands/hsrm/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/composite_option.h"
#include "framework/utils/output_fields.h"
#include "messages/hsrm_commands.h"
#include "types/hsrm_activation.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ActivateHsrmCommandId =
    Common::MakeGuid("1447AF1C-21EC-41E4-B7F6-086EA5C3C77D");
constexpr Common::Guid DeactivateHsrmCommandId =
    Common::MakeGuid("36909A3F-2549-49A5-9D63-C2F7EB4D3743");

/// Says that the switch is done once the service has said so.
class SwitchReporter final : public JobExecutionHandlerDecoratorBase {
public:
  SwitchReporter(JobExecutionHandler& inner, ViewFactory& views, OutputWriter& output,
                 Common::MessageId done)
    : JobExecutionHandlerDecoratorBase(inner), Views(views), Output(output), Done(done) {}

  void OnCompleted() override {
    WriteMessageAndForward(Output, *Views.CreateTextView(), OwnText(Messages::GetText(Done)));
  }

private:
  ViewFactory& Views;
  OutputWriter& Output;
  const Common::MessageId Done;
};

/// "[--loc [--credentials]] [--arc] [--password]": an archive may be named without its location,
/// so that one-click recovery can say that it lacks one.
class RecoveryArchiveOption final : public ArchiveOption {
public:
  explicit RecoveryArchiveOption(const OptionSource& source) : Location("loc", source) {}

  bool Consume(const CommandOption& option) override { return Group.Consume(option); }
  const LocationOption& GetLocationOption() const override { return Location; }

private:
  CommonLocationOption Location;
  AlternativeCompositeOption Group{Location, Name, Password};
};

struct ActivateHsrmOptions {
  explicit ActivateHsrmOptions(OptionSource& source) : Archive(source) {
    Consume(source, Ocr, RecoveryPassword, Archive);
    // Without one-click recovery the archive is not needed, and not sent.
    if (Ocr.IsEnabled() && !Archive.GetArchiveName().value_or(u"").empty())
      ValidateArchiveOption(Archive);
  }

  SwitchOption Ocr{"ocr"};
  PasswordOption RecoveryPassword{"recovery_password"};
  RecoveryArchiveOption Archive;
};

class ActivateHsrmCommand final : public CommandWith<ActivateHsrmOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    MMS::HSRM::HsrmActivationRequest request;
    if (Options.Ocr.IsEnabled()) {
      const LocationOption& location = Options.Archive.GetLocationOption();
      request.SetIsOcr(true);
      request.SetConfig({.ArchiveName = Options.Archive.GetRawArchiveName().value_or(u""),
                         .ArchivePassword = Options.Archive.GetPassword().value_or(u""),
                         .LocationUri = location.GetUri(),
                         .LocationType = 0,
                         .LocationCredentials = location.GetLogon(),
                         .Password = Options.RecoveryPassword.ValueOr({}),
                         .ArchivePasswordLink = {},
                         .PasswordLink = {},
                         .PlanID = std::nullopt});
    }
    SwitchReporter reporter(handler, GetViewFactory(), GetOutputWriter(), Msg::HsrmActivated);
    Send(target, ActivateHsrmCommandId, request, reporter);
  }
};

class DeactivateHsrmCommand final : public RequestExecutorBase {
public:
  using RequestExecutorBase::RequestExecutorBase;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    SwitchReporter reporter(handler, GetViewFactory(), GetOutputWriter(), Msg::HsrmDeactivated);
    Send(target, DeactivateHsrmCommandId, MMS::HSRM::HsrmDeactivationRequest(), reporter);
  }
};

}  // namespace

constexpr ExecutorEntry ActivateHsrmExecutor = ExecutorOf<ActivateHsrmCommand, [] {
  return ExecutorInfo{.Name = "ActivateHsrmExecutor",
                      .Words = {"activate", "hsrm"},
                      .Description = Msg::ActivateHsrmDescription,
                      .Parameters = Msg::ActivateHsrmParameters};
}>();

constexpr ExecutorEntry DeactivateHsrmExecutor = ExecutorOf<DeactivateHsrmCommand, [] {
  return ExecutorInfo{.Name = "DeactivateHsrmExecutor",
                      .Words = {"deactivate", "hsrm"},
                      .Description = Msg::DeactivateHsrmDescription,
                      .Parameters = Msg::DeactivateHsrmParameters};
}>();

}  // namespace CommandLine
