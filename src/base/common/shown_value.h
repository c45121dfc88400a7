#pragma once

#include <string>
#include <string_view>
#include <utility>

// The two faces of a value that the user typed: the text that the request carries, and the text
// that every message, notice and log line shows of it. A message formats only the second
// (Common::Format refuses a TypedText), so a refusal cannot quote a secret that the line keeps back
// by taking the wrong one.

namespace Common {

/// A value as the line shows it: made from where the parser placed the value (an option's
/// Shown), or, for a text that no option gave, as MaskValue shows it. What a message quotes.
class ShownValue {
public:
  /// `shown` is what shows already: the caller has made it from the placing.
  explicit ShownValue(std::u16string shown) : Text(std::move(shown)) {}

  const std::u16string& GetText() const { return Text; }

private:
  std::u16string Text;
};

/// What the reader of a typed value asks for only where it refuses the value: what the line shows
/// of it. It is made on asking, so that a long list that reads well copies nothing for a refusal.
class ShownOnAsking {
public:
  virtual ShownValue Show() const = 0;

protected:
  ~ShownOnAsking() = default;
};

/// The same, for a value whose shown form is made already.
class ShownAlready final : public ShownOnAsking {
public:
  explicit ShownAlready(ShownValue shown) : Shown(std::move(shown)) {}

  ShownValue Show() const override { return Shown; }

private:
  ShownValue Shown;
};

/// A text option's value as it was typed, for the request alone: everything that a string is,
/// but a message's Format does not take it. A message quotes the option's Shown() instead.
class TypedText : public std::u16string {
public:
  TypedText() = default;
  explicit TypedText(std::u16string text) : std::u16string(std::move(text)) {}
  explicit TypedText(std::u16string_view text) : std::u16string(text) {}
  TypedText(const char16_t* text) : std::u16string(text) {}
};

}  // namespace Common
