// The input is a pattern, in UTF-8, as a translated catalog may hold it.

#include <limits>

#include "base/common/format.h"
#include "base/common/log_markup.h"
#include "base/common/text_conversion.h"
#include "base/text_format/markup.h"
#include "base/text_format/message_format.h"
#include "tests/fuzz/support/target.h"

using namespace Common;

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // Any bad pattern fails one.
  const std::u16string pattern = Utf8ToUtf16(input);
  Format(pattern, u"text", 42);
  RenderLogMarkup(pattern);
  Fdisk::Markup(pattern).Apply(u"1536").Apply(u"-2.75").Apply(u"text");
  TextFormat::FormatMessage(
      pattern, 1536, u"/srv/some vault/archive one", -2.75,
      std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
      DateTime(TimeKind::Utc, 1'700'000'000), Error(0x40011, u"cause"), Guid{});
}
