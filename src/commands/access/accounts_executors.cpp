#include "commands/access/executors.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/utils/error_codes.h"
#include "messages/access_commands.h"

namespace CommandLine {
namespace {

constexpr std::string_view ListFailure = "ListAccessAccountsExecutor::Run";
constexpr std::string_view AddFailure = "TODO: AddAccessAccountExecutor::Run";
constexpr std::string_view DeleteFailure = "TODO: DeleteAccessAccountExecutor::Run";

/// Fails whatever its options are. The three commands raise their failures here, so the error's
/// place is this one for all of them; the texts tell them apart.
template <const std::string_view& Failure>
void Execute(ExecutionContext&) {
  throw Common::Error(Code::Unavailable, Failure);
}

}  // namespace

constexpr ExecutorEntry ListAccessAccountsExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "ListAccessAccountsExecutor",
                      .Words = {"list", "logon_accounts"},
                      .Description = Msg::ListAccountsDescription,
                      .Parameters = Msg::ListAccountsParameters};
}>(Execute<ListFailure>);

constexpr ExecutorEntry AddAccessAccountExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "AddAccessAccountExecutor",
                      .Words = {"set", "logon_account"},
                      .Description = Msg::SetAccountDescription,
                      .Parameters = Msg::SetAccountParameters};
}>(Execute<AddFailure>);

constexpr ExecutorEntry DeleteAccessAccountExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "DeleteAccessAccountExecutor",
                      .Words = {"delete", "logon_account"},
                      .Description = Msg::DeleteAccountDescription,
                      .Parameters = Msg::DeleteAccountParameters};
}>(Execute<DeleteFailure>);

}  // namespace CommandLine
