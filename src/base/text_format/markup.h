#pragma once

#include <string>
#include <string_view>

namespace Fdisk {

/// The placeholder formatter of the disk code. It takes texts only, a number as its digits.
///
///   {0} or {0,simple}         the value
///   {0,choice,0#no|0<some}    the first case that holds
///   {0,bytesize,2}            a count of bytes in the fitting unit, cut after 2 fraction digits
///   {0,currency,2}            the value cut after 2 fraction digits
///
/// Each value rewrites the whole text, so a later value also fills the placeholders that an earlier
/// one brought in. An unknown keyword fails a safe assertion and inserts nothing; a placeholder
/// that is never closed stays as it is.
class Markup {
public:
  explicit Markup(std::u16string_view pattern) : Text(pattern) {}

  /// Fills the placeholders of the next index, starting from 0.
  Markup& Apply(std::u16string_view value);

  const std::u16string& GetText() const { return Text; }

private:
  std::u16string Text;
  unsigned ArgumentIndex = 0;
};

}  // namespace Fdisk
