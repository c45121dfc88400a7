#pragma once

// What stands behind each keyword of message_format.h. Private to this component.

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/common/safe_assert.h"
#include "base/text_format/formattable.h"

namespace TextFormat {

struct Placeholder {
  const Formattable& Argument;
  /// As written, with its blanks and quote marks.
  std::u16string_view Style;
  std::u16string_view Extra;

  /// The argument if it is a `Kind`; otherwise null, after a failed safe assertion.
  template <class Kind>
  const Kind* Expect() const {
    const Kind* const argumentOfKind = std::get_if<Kind>(&Argument);
    SAFE_ASSERT(argumentOfKind != nullptr);
    return argumentOfKind;
  }

  /// Calls `use` with the argument if it is a number of any kind, else fails a safe assertion.
  template <class Use>
  void WithNumber(Use use) const {
    std::visit(
        [&]<class Kind>(const Kind& value) {
          if constexpr (std::is_arithmetic_v<Kind>)
            use(value);
          else
            SAFE_ASSERT(false);
        },
        Argument);
  }
};

/// Appends the placeholder's text to `result`, which holds the message so far.
/// A subformat that needs an ICU format makes it on first use and keeps it for its thread.
using Subformat = void(std::u16string& result, const Placeholder& placeholder);

Subformat SimpleSubformat;
Subformat ErrorSubformat;
Subformat NumberSubformat;
Subformat SizeSubformat;
Subformat DateSubformat;
Subformat TimeSubformat;
Subformat DateTimeSubformat;
Subformat TimeSpanSubformat;
Subformat ChoiceSubformat;
Subformat ConcordSubformat;
Subformat EllipsisSubformat;
Subformat PathEllipsisSubformat;

}  // namespace TextFormat
