#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/options/option_consumer_base.h"

namespace CommandLine {

[[noreturn]] void ThrowNullOptional();

/// The text as it is: what a text option and each member of a text list keep, for the request,
/// never for a message.
Common::TypedText KeepTypedText(std::u16string_view text);
/// The same as a plain text, for a filter whose values no message quotes.
std::u16string KeepOptionText(std::u16string_view text);

/// The value that an option or a lookup gave, or ThrowNullOptional.
template <typename T>
T RequireValue(std::optional<T> value) {
  if (!value)
    ThrowNullOptional();
  return std::move(*value);
}

/// An option with one typed value, which is absent until the user gives it.
template <typename T>
class TrivialOption : public OptionConsumerBase {
public:
  using OptionConsumerBase::OptionConsumerBase;

  const std::optional<T>& Optional() const { return Given; }
  T ValueOr(T fallback) const { return Given.value_or(std::move(fallback)); }
  /// Overrides a setting, if the option was given.
  template <typename Setting>
  void CopyTo(Setting& setting) const {
    if (!Given)
      return;
    if constexpr (std::is_same_v<T, Common::TypedText>)
      setting = Given->Typed();
    else
      setting = *Given;
  }
  /// Throws when the option was not given.
  const T& Value() const {
    if (!Given)
      ThrowNullOptional();
    return *Given;
  }

private:
  /// Throws Common::Error for a value that it does not accept.
  virtual T Read(const CommandOption& option) const = 0;

  bool DoConsume(const CommandOption& option) final {
    Given = Read(option);
    return true;
  }

  std::optional<T> Given;
};

/// An option whose text `Convert` turns into its value (see ConverterTo):
///
///     using SizeOption = ValueOption<Utils::Size, ConvertOptionValueToSize>;
template <typename T, auto Convert>
requires ConverterTo<Convert, T>
class ValueOption : public TrivialOption<T> {
public:
  using TrivialOption<T>::TrivialOption;

  /// Its value as every text shows it, which a message quotes: as its place in the line shows it.
  /// Empty where it was not given.
  Common::ShownValue Shown() const requires std::is_same_v<T, Common::TypedText> {
    return this->ShowWhole(this->IsGiven() ? std::u16string_view(this->Value().Typed()) : u"");
  }
  /// Its value as typed, for the request, beside what the line shows of it: both empty where it
  /// was not given.
  Common::TypedValue Typed() const requires std::is_same_v<T, Common::TypedText> {
    return {this->ValueOr({}), Shown()};
  }
  /// Its value as typed, for a request that takes an optional text: none where it was not given.
  std::optional<std::u16string> TypedOptional()
      const requires std::is_same_v<T, Common::TypedText> {
    if (!this->IsGiven())
      return std::nullopt;
    return this->Value().Typed();
  }

private:
  ValueShape GetShape() const override { return ValueShape::Text; }
  T Read(const CommandOption& option) const override {
    // A text is kept as the option gives it, not copied once more. Two functions' addresses are
    // not compared while compiling under every build (the sanitizers' among them), so this is
    // asked at run time, where it folds all the same.
    if constexpr (std::is_same_v<decltype(Convert), decltype(&KeepTypedText)>) {
      if (Convert == &KeepTypedText)
        return Common::TypedText(option.GetValue());
    }
    const std::u16string text = option.GetValue();
    return ConvertOptionText<Convert>(text, ShownOfOption(option, text));
  }
};

/// Whether a list may name one thing twice.
enum class Repeats {
  /// No: it names items to act on, each once.
  Refuse,
  /// Yes: its members are settings in the places of another list's, as a type for each disk.
  Allow,
};

/// The same for each value of a comma-separated list. A list that refuses an empty value names
/// items, each once; one that keeps it, such as a filter, may repeat a value.
template <typename T, auto Convert>
requires ConverterTo<Convert, T>
class ListOption final : public TrivialOption<std::vector<T>> {
public:
  explicit ListOption(std::string_view name, std::string_view alias = {},
                      IfEmpty empty = IfEmpty::Refuse)
    : ListOption(name, alias, empty, empty == IfEmpty::Keep ? Repeats::Allow : Repeats::Refuse) {}
  ListOption(std::string_view name, IfEmpty empty) : ListOption(name, {}, empty) {}
  ListOption(std::string_view name, Repeats repeats)
    : ListOption(name, {}, IfEmpty::Refuse, repeats) {}
  ListOption(std::string_view name, IfEmpty empty, Repeats repeats)
    : ListOption(name, {}, empty, repeats) {}
  ListOption(std::string_view name, std::string_view alias, IfEmpty empty, Repeats repeats)
    : TrivialOption<std::vector<T>>(name, alias, empty), Repetition(repeats) {}

  /// Its value `index` as every text shows it, which a message quotes: as its place in the line
  /// shows it.
  Common::ShownValue ShownAt(
      std::size_t index) const requires std::is_same_v<T, Common::TypedText> {
    return this->ShowMember(index, this->Value().at(index).Typed());
  }
  /// Its value `index` as typed, for the request, beside what the line shows of it.
  Common::TypedValue TypedAt(
      std::size_t index) const requires std::is_same_v<T, Common::TypedText> {
    return {this->Value().at(index), ShownAt(index)};
  }
  /// Its members, each as TypedAt gives it; none where it was not given.
  std::optional<std::vector<Common::TypedValue>> TypedValues()
      const requires std::is_same_v<T, Common::TypedText> {
    if (!this->IsGiven())
      return std::nullopt;
    std::vector<Common::TypedValue> values;
    values.reserve(this->Value().size());
    for (std::size_t index = 0; index < this->Value().size(); ++index)
      values.push_back(TypedAt(index));
    return values;
  }
  /// Its members as typed, for a request that carries them as plain texts, none where it was not
  /// given: a copy, as the request takes one. A message quotes ShownAt instead.
  std::vector<std::u16string> TypedTexts() const requires std::is_same_v<T, Common::TypedText> {
    std::vector<std::u16string> texts;
    if (!this->IsGiven())
      return texts;
    texts.reserve(this->Value().size());
    for (const Common::TypedText& value : this->Value())
      texts.push_back(value.Typed());
    return texts;
  }

private:
  ValueShape GetShape() const override {
    return Repetition == Repeats::Refuse ? ValueShape::Items : ValueShape::Places;
  }

  std::vector<T> Read(const CommandOption& option) const override {
    std::vector<std::u16string> texts = option.GetValues();
    std::vector<T> values;
    values.reserve(texts.size());
    // Texts kept as written are the values themselves: each is moved into its member, and
    // thousands of ids are not copied again. Two functions' addresses are not compared while
    // compiling under every build (the sanitizers' among them), so this is asked at run time,
    // where it folds all the same.
    if constexpr (std::is_same_v<decltype(Convert), decltype(&KeepTypedText)>) {
      if (Convert == &KeepTypedText) {
        for (std::u16string& text : texts)
          values.emplace_back(std::move(text));
        return values;
      }
    }
    for (std::size_t index = 0; index < texts.size(); ++index)
      values.push_back(
          ConvertOptionText<Convert>(texts[index], ShownOfOption(option, texts[index], index)));
    return values;
  }

  const Repeats Repetition;
};

using TextOption = ValueOption<Common::TypedText, KeepTypedText>;
using TextListOption = ListOption<Common::TypedText, KeepTypedText>;

}  // namespace CommandLine
