#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/common/error.h"
#include "base/common/shown_value.h"
#include "framework/host_api/option_source.h"

namespace CommandLine {

/// How an option is written: "--Name" or "-Alias". Both are string literals.
struct OptionName {
  std::string_view Name;
  std::string_view Alias = {};
};

/// What an option written without a value means. "--name=", "--name=," and "--name ''" give it
/// none, and so does a file of parameters or an XML file that leaves its value empty.
enum class IfEmpty {
  /// Nothing: the option is refused before anything is sent. An empty variable in a script must
  /// not come to name the newest backup, every file, no password or no place. What an option
  /// names, or sends to a service, is of this kind, and so is every option that does not say
  /// otherwise.
  Refuse,
  /// What the option says that it means: a switch is on, a filter or a projection lets
  /// everything through, a description, a label or an exclusion is blank.
  Keep,
};

/// How an option's value is read from what was written. Each option declares its own.
enum class ValueShape {
  /// One text, commas and all: a path, a name, a number, a command to run. It is given once: a
  /// second value, such as the next argument, is refused rather than joined to it.
  Text,
  /// A switch or a yes/no: one word, or none. A second value is refused, as for a text.
  Flag,
  /// Items to act on, such as backups, disks or tapes: each named once.
  Items,
  /// Members that each have a place, such as a volume and the mount point of the same place in
  /// another list, or the so many values of a rule. One may repeat another.
  Places,
  /// A password, or a user name and a password, followed by nothing but "encrypted": members in
  /// their places, of which the reader refuses any other.
  Secret,
};

/// A consumer that takes one occurrence of its option. It leaves a second one untaken, for
/// CheckUnusedOptions to refuse.
///
/// It hands its reader the value as it was written. A value of white space only is as empty as one
/// not written. A text or a flag given two values is refused (Code::UnexpectedParameter). A list
/// keeps its members in their places: one that is empty or blank is refused (Code::EmptyValue),
/// never dropped, and so is an item named twice (Code::InvalidArgument).
class OptionConsumerBase : public OptionConsumer {
public:
  explicit OptionConsumerBase(std::string_view name, std::string_view alias = {},
                              IfEmpty empty = IfEmpty::Refuse)
    : Names{{name, alias}}, Empty(empty) {}
  OptionConsumerBase(std::string_view name, IfEmpty empty) : OptionConsumerBase(name, {}, empty) {}
  /// For an option that goes by several names; see MakeNameList.
  explicit OptionConsumerBase(std::vector<OptionName> names, IfEmpty empty = IfEmpty::Refuse)
    : Names(std::move(names)), Empty(empty) {}

  /// An option of the kind IfEmpty::Refuse written without a value is thrown as Code::EmptyValue,
  /// naming it. A bad value is thrown as Code::InvalidParameter, with the reason nested.
  bool Consume(const CommandOption& option) final;

  /// Its first name, for messages.
  std::string_view GetName() const { return Names.front().Name; }
  bool IsGiven() const { return Consumed; }

protected:
  /// Its value whole, of which `typed` is the text as read, as every text shows it: as its place
  /// in the line shows it, which may keep all of it back ("*", a further value after a secret's
  /// name). A message quotes that, never the text.
  Common::ShownValue ShowWhole(std::u16string_view typed) const;
  /// The same of its member `index`, in the order in which it read them, of which `typed` is the
  /// text as read.
  Common::ShownValue ShowMember(std::size_t index, std::u16string_view typed) const;

private:
  virtual ValueShape GetShape() const = 0;
  /// Reads the value, or throws and changes nothing. False declines the option. GetValue gives the
  /// text as written, and GetValues the members; both are empty for a kept kind written blank.
  virtual bool DoConsume(const CommandOption& option) = 0;

  const std::vector<OptionName> Names;
  const IfEmpty Empty;
  bool Consumed = false;
  /// What its value shows as where that differs from how it reads (CommandOption::GetShownForms).
  ShownForms Shown;
};

/// What the line shows of the value that an option is reading, or of its member `Member`, for the
/// converter's refusal to quote: made from the option's place, and only where it is asked for.
class ShownOfOption final : public Common::ShownOnAsking {
public:
  ShownOfOption(const CommandOption& option, std::u16string_view typed,
                std::optional<std::size_t> member = std::nullopt)
    : Option(option), Typed(typed), Member(member) {}

  Common::ShownValue Show() const override;

private:
  const CommandOption& Option;
  std::u16string_view Typed;
  std::optional<std::size_t> Member;
};

/// A converter of an option's text into its value. One that may refuse the text is handed what the
/// line shows of it beside, which its refusal quotes:
///
///     std::uint32_t ConvertOptionValueToDWord(std::u16string_view text,
///                                             const Common::ShownOnAsking& shown);
///
/// One that quotes nothing of it may take the text alone.
template <auto Convert, typename T>
concept ConverterTo = std::is_invocable_r_v<T, decltype(Convert), std::u16string_view,
                                            const Common::ShownOnAsking&> ||
    std::is_invocable_r_v<T, decltype(Convert), std::u16string_view>;

/// Converts `text` by `Convert`, handing it `shown` where it takes it.
template <auto Convert>
auto ConvertOptionText(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if constexpr (std::is_invocable_v<decltype(Convert), std::u16string_view,
                                    const Common::ShownOnAsking&>)
    return Convert(text, shown);
  else
    return Convert(text);
}

inline std::vector<OptionName> MakeNameList(std::string_view first, std::string_view second) {
  return {{first}, {second}};
}

}  // namespace CommandLine
