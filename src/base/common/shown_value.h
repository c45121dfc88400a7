#pragma once

#include <compare>
#include <cstddef>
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

/// A text option's value as it was typed, for the request alone. It holds the text and hands it
/// out only by Typed(), a name that says that this is the text as typed, not as it shows: it does
/// not turn into a std::u16string, a std::u16string_view or a pointer by itself, so neither a
/// message's Format nor a function that takes a plain text and quotes it can take it by accident.
/// A message quotes the option's Shown() (or a list's ShownAt) instead. Two of them compare, and
/// one compares with a plain text, by their texts.
class TypedText {
public:
  TypedText() = default;
  explicit TypedText(std::u16string text) : Text(std::move(text)) {}
  explicit TypedText(std::u16string_view text) : Text(text) {}
  TypedText(const char16_t* text) : Text(text) {}

  /// The text as typed, for a request, a comparison or a lookup; never for a message.
  const std::u16string& Typed() const& { return Text; }
  /// The same, moved out, for a request that takes the text by value.
  std::u16string Typed() && { return std::move(Text); }

  /// Whether anything was typed, and how much: what a check needs without the text itself.
  bool empty() const { return Text.empty(); }
  std::size_t size() const { return Text.size(); }

  friend bool operator==(const TypedText&, const TypedText&) = default;
  friend auto operator<=>(const TypedText&, const TypedText&) = default;
  friend bool operator==(const TypedText& typed, std::u16string_view text) {
    return typed.Text == text;
  }
  friend bool operator==(const TypedText& typed, const char16_t* text) {
    return typed.Text == text;
  }

private:
  std::u16string Text;
};

/// A value that the user typed, in its two faces: the text that the request carries, and the
/// text that every message quotes of it. A message quotes only the second: Format takes a
/// ShownValue and refuses this type as it refuses a TypedText, so whoever holds the pair quotes
/// it by Shown() and cannot quote the text as typed by passing the whole.
class TypedValue {
public:
  /// `shown` is what the line shows of `typed`: the caller has made it from the placing.
  TypedValue(TypedText typed, ShownValue shown)
    : Text(std::move(typed)), ShownText(std::move(shown)) {}

  /// The text as typed, for a request, a comparison or a lookup; never for a message.
  const std::u16string& Typed() const { return Text.Typed(); }
  /// What every message, notice and log line quotes of it.
  const ShownValue& Shown() const { return ShownText; }

private:
  TypedText Text;
  ShownValue ShownText;
};

}  // namespace Common
