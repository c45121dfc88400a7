#include <optional>

#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"

// The options of a recovery, and the settings that change nothing of the view.

namespace DiskManagement {

using namespace Detail;

Expectation ExpectationOf(const View& sent, const View& answered, const RecoverySetting& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  // The view may keep a validation asked, or leave it to the recovery's options.
  const auto keep = [](bool& implied, const std::optional<bool>& asked, bool answer) {
    if (asked && answer == *asked)
      implied = answer;
  };
  keep(expected.Implied->VerifyBefore, change.Options.ValidateBefore, answered.VerifyBefore);
  keep(expected.Implied->VerifyAfter, change.Options.ValidateAfter, answered.VerifyAfter);
  return expected;
}

Expectation ExpectationOf(const View& sent, const View&, Setting change) {
  return {.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
}

}  // namespace DiskManagement
