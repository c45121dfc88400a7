#include "enterprise/command_line/addons_common/klt5_common_executor.h"
#include "enterprise/command_line/klt5/commands/access/executors.h"
#include "messages/access_commands.h"

namespace CommandLine {
namespace {

constexpr Common::ErrorCode UnavailableCode = 0xFFFFFFFF;

/// Fails whatever its options are.
class UnavailableExecutor final : public KLT5CommonExecutor {
public:
  UnavailableExecutor(std::string_view failure, const ExecutorInfo& info)
    : KLT5CommonExecutor(info), Failure(failure) {}

private:
  void Execute(ExecutionContext&) const override { throw Common::Error(UnavailableCode, Failure); }

  const std::string_view Failure;
};

}  // namespace

std::unique_ptr<Core::Addon> CreateListAccessAccountsExecutor() {
  return std::make_unique<UnavailableExecutor>(
      "ListAccessAccountsExecutor::Run", ExecutorInfo{.Name = "ListAccessAccountsExecutor",
                                                      .Words = {"list", "logon_accounts"},
                                                      .Description = Msg::ListAccountsDescription,
                                                      .Parameters = Msg::ListAccountsParameters});
}

std::unique_ptr<Core::Addon> CreateAddAccessAccountExecutor() {
  return std::make_unique<UnavailableExecutor>(
      "TODO: AddAccessAccountExecutor::Run", ExecutorInfo{.Name = "AddAccessAccountExecutor",
                                                          .Words = {"set", "logon_account"},
                                                          .Description = Msg::SetAccountDescription,
                                                          .Parameters = Msg::SetAccountParameters});
}

std::unique_ptr<Core::Addon> CreateDeleteAccessAccountExecutor() {
  return std::make_unique<UnavailableExecutor>(
      "TODO: DeleteAccessAccountExecutor::Run",
      ExecutorInfo{.Name = "DeleteAccessAccountExecutor",
                   .Words = {"delete", "logon_account"},
                   .Description = Msg::DeleteAccountDescription,
                   .Parameters = Msg::DeleteAccountParameters});
}

}  // namespace CommandLine
