#include "base/text_format/time_span_format.h"

#include <chrono>

#include "base/common/format.h"

namespace TextFormat {

std::u16string FormatTimeSpan(std::uint32_t milliseconds, bool withMilliseconds) {
  const std::chrono::hh_mm_ss span{std::chrono::milliseconds(milliseconds)};
  std::u16string text = Common::Format(u"{0}:{1}:{2}", span.hours().count(), span.minutes().count(),
                                       span.seconds().count());
  if (withMilliseconds) {
    const auto fraction = span.subseconds().count();
    text += Common::Format(u".{0}{1}{2}", fraction / 100, fraction / 10 % 10, fraction % 10);
  }
  return text;
}

}  // namespace TextFormat
