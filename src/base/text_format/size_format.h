#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text_format/number_format.h"

namespace TextFormat {

/// Each unit is 1024 times the one before.
enum class SizeUnit { Bytes, KB, MB, GB, TB };

/// Writes and reads counts of bytes, such as "1.465 MB", in the default locale's notation.
/// Costly to construct: keep one for a whole table. For one thread at a time.
class SizeFormat {
public:
  /// The bytes in one unit. Here and below, a unit that is none of the five fails a safe assertion
  /// and counts as bytes.
  static double GetUnitSize(SizeUnit unit);
  /// The suffix with its leading blank, in the language that was current at the first call.
  static std::u16string_view GetUnitName(SizeUnit unit);
  /// The smallest unit of which the size is at most 999, else the largest.
  static SizeUnit SelectUnit(double size);
  /// The fraction digits that give `value` about four digits in all.
  static int SelectPrecision(double value);

  /// `fractionDigits` is a maximum: trailing zeros are never written.
  std::u16string Format(double size, std::optional<int> fractionDigits = {});
  std::u16string FormatInUnit(SizeUnit unit, double size, std::optional<int> fractionDigits = {});
  /// The same, appended to `out`.
  void AppendInUnit(std::u16string& out, SizeUnit unit, double size,
                    std::optional<int> fractionDigits = {});

  /// Reads a number and, after any blanks, a unit name in either case; the value is in bytes.
  /// Whatever follows is left unread, so a caller that wants all of the text checks the length.
  std::optional<ParsedNumber> Parse(std::u16string_view text) const;
  /// Reads a bare number of `unit`s; the value is in bytes.
  std::optional<ParsedNumber> ParseInUnit(std::u16string_view text, SizeUnit unit) const;

private:
  NumberFormat Numbers;
};

}  // namespace TextFormat
