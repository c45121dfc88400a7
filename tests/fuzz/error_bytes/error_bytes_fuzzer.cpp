// The input is an error chain as it travels.

#include "base/common/error_bytes.h"
#include "base/common/error_text.h"
#include "base/common/log_markup.h"
#include "tests/fuzz/support/target.h"

using namespace Common;

void Fuzz::TestOneInput(std::string_view input) {
  const Error outcome = DeserializeOutcome(AsBytes(input));
  // The equality holds both ways: the single byte 01 must give an Error that tests false, and
  // every other input, the empty one included, must give one that tests true.
  Require(!outcome == (input == "\1"), "only the byte 01 is success");

  const std::u16string text = FormatErrorText(outcome, {});
  ToSingleLine(text);

  const auto written = SerializeError(outcome);
  const Error reread = DeserializeOutcome(written);
  Require(reread.GetCode() == outcome.GetCode(), "the code survives");
  // The input itself may differ from these bytes; only the second writing has to match the first.
  Require(SerializeError(reread) == written, "what was written reads back");
}
