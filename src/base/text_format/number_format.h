#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace TextFormat {

/// A number read from the start of a text.
struct ParsedNumber {
  double Value = 0;
  /// The code units that were read; never 0.
  std::size_t Length = 0;

  bool operator==(const ParsedNumber&) const = default;
};

/// Writes and reads numbers the way the default locale does at construction, with its grouping
/// and its decimal point. Costly to construct: keep one for a whole table.
class NumberFormat {
public:
  NumberFormat();
  ~NumberFormat();

  std::u16string FormatDouble(double value) const;
  /// The same, appended to `out`.
  void AppendDouble(std::u16string& out, double value) const;
  std::u16string FormatInt64(std::int64_t value) const;
  /// A value of 2^63 or more fails a safe assertion and is written without grouping.
  std::u16string FormatUInt64(std::uint64_t value) const;

  /// Reads the longest number that `text` starts with, if there is one.
  std::optional<ParsedNumber> Parse(std::u16string_view text) const;

  void SetMaximumFractionDigits(int digits);

private:
  struct Icu;
  std::unique_ptr<Icu> Impl;
};

/// Writes a number by an ICU decimal pattern such as "0000"; nothing when ICU refuses the pattern.
std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern, double value);
std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern,
                                                       std::int64_t value);
std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern,
                                                       std::uint64_t value);

}  // namespace TextFormat

namespace Common {

/// The value in a NumberFormat that the process makes once.
std::u16string FormatLogNumber(std::uint64_t value);

}  // namespace Common
