#include "command_shared/sal/archive_resolution.h"
#include "commands/archive/executors.h"
#include "data/serialize/por/por_deserializer.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/credentials_option.h"
#include "messages/archive_commands.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ChangePasswordCommandId =
    Common::MakeGuid("DC5940FD-883C-400A-BC6F-E9F06CBADA55");

struct ChangeArchivePasswordOptions {
  explicit ChangeArchivePasswordOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, NewPassword);
    ValidateArchiveOption(Archive);
  }

  /// Its --password is the one that the archive has now.
  CommonArchiveOption Archive;
  /// Not given, it is empty: the archive is left without one.
  PasswordOption NewPassword{"new_password"};
};

/// Keeps the failure that the service may report in its response, though the activity succeeded.
class PasswordChangeReader final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  void OnResponse(const Por::Unit& response) override {
    if (!response.IsNil())
      Por::Serialization::CreatePORDeserializer(response)->Read({.Name = "Root"}, Failure);
    JobExecutionHandlerDecoratorBase::OnResponse(response);
  }

  const Common::Error& GetFailure() const { return Failure; }

private:
  Common::Error Failure;
};

class ChangeArchivePasswordCommand final
  : public CommandWith<ChangeArchivePasswordOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DMS::ChangePasswordRequest request;
    request.SetArchiveURI(FindArchiveUri(target, Options.Archive));
    request.SetCreds(Options.Archive.GetLocationOption().GetLogon());
    request.SetPassword({.Password = Options.NewPassword.ValueOr({})});
    request.SetPreviousPassword({.Password = Options.Archive.GetPassword().value_or(u"")});

    PasswordChangeReader reader(handler);
    Send(target, ChangePasswordCommandId, request, reader);
    if (reader.GetFailure())
      throw reader.GetFailure();
  }
};

}  // namespace

constexpr ExecutorEntry ChangeArchivePasswordExecutor =
    ExecutorOf<ChangeArchivePasswordCommand, [] {
      return ExecutorInfo{.Name = "ChangeArchivePasswordExecutor",
                          .Words = {"change", "archive", "password"},
                          .Description = Msg::ChangeArchivePasswordDescription,
                          .Parameters = Msg::ChangeArchivePasswordParameters};
    }>();

}  // namespace CommandLine
