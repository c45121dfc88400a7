#include <optional>

#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"

// The options of a recovery, and the settings that change nothing of the view.

namespace DiskManagement {

using namespace Detail;

namespace {

/// The view may keep a validation asked, or leave it to the recovery's options; the settings that
/// change nothing of the view leave nothing.
constexpr Choice Validations[] = {{Chosen::VerifyBefore, Bound::AsSentOrAsked},
                                  {Chosen::VerifyAfter, Bound::AsSentOrAsked}};

}  // namespace

const std::span<const Choice> Detail::RecoveryOptionChoices = Validations;

Expectation ExpectationOf(const View& sent, const View& answered, const RecoverySetting& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  const auto keep = [](bool& implied, const std::optional<bool>& asked, bool answer) {
    if (asked && answer == *asked)
      implied = answer;
  };
  for (const Choice& choice : Validations) {
    if (choice.Field == Chosen::VerifyBefore)
      keep(expected.Implied->VerifyBefore, change.Options.ValidateBefore, answered.VerifyBefore);
    if (choice.Field == Chosen::VerifyAfter)
      keep(expected.Implied->VerifyAfter, change.Options.ValidateAfter, answered.VerifyAfter);
  }
  return expected;
}

Expectation ExpectationOf(const View& sent, const View&, Setting change) {
  return {.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
}

}  // namespace DiskManagement
