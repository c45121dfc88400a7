#include "framework/options/option_consumer_base.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

using Common::Error;

/// The first of the items that names one named before it (ItemIdKey), if any. The items are
/// sorted by their keys where they lie, rather than each key copied into a set: a list of 60,000
/// paths is not held twice more to be told that it repeats none.
std::optional<std::size_t> FindNamedTwice(std::span<const std::u16string> items) {
  // A GUID's key is its text written one way, made first, so that its place holds; any other id
  // is its own key. Each item is read as a GUID once.
  std::vector<std::u16string> guidKeys;
  std::vector<bool> isGuid(items.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (const std::optional<Common::Guid> guid = ItemGuidOf(items[index])) {
      guidKeys.push_back(Common::GuidToText(*guid));
      isGuid[index] = true;
    }
  }
  std::vector<std::pair<std::u16string_view, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t index = 0, guid = 0; index < items.size(); ++index)
    keys.emplace_back(isGuid[index] ? guidKeys[guid++] : items[index], index);
  std::ranges::sort(keys);
  // Of each key named more than once, its second item is the first that repeats it.
  std::optional<std::size_t> first;
  for (std::size_t at = 1; at < keys.size(); ++at) {
    if (keys[at].first == keys[at - 1].first && (at < 2 || keys[at - 2].first != keys[at].first) &&
        (!first || keys[at].second < *first))
      first = keys[at].second;
  }
  return first;
}

/// The option as its reader is to see it, once the rules of what was written hold.
class WrittenOption final : public CommandOption {
public:
  WrittenOption(const CommandOption& option, ValueShape shape, IfEmpty empty) : Option(option) {
    const bool isSingle = shape == ValueShape::Text || shape == ValueShape::Flag;
    // A text that reads as itself is taken where it lies: the value of a long line is not copied
    // twice more to be read.
    if (const std::u16string* plain = isSingle ? option.FindPlainText() : nullptr) {
      if (IsBlank(*plain) && empty == IfEmpty::Refuse)
        throw Error(Code::EmptyValue, Format(Msg::ParameterValueEmpty, option.GetSpelling()));
      // What a kept kind means by no value, where it is blank.
      Plain = IsBlank(*plain) ? nullptr : plain;
      return;
    }
    std::vector<WrittenValue> written = option.GetWritten();
    if (written.size() == 1) {
      Text = std::move(written.front().Text);
      Members = std::move(written.front().Members);
    }
    // Of several texts, the members of all in one room; the texts joined are made only where a
    // reader asks for them (GetValue), as a list of thousands of words is read by its members.
    if (written.size() > 1) {
      std::size_t count = 0;
      for (const WrittenValue& value : written)
        count += value.Members.size() + 1;
      Members.reserve(count);
      for (WrittenValue& value : written) {
        // An empty further word, as a shell passes "" of the command line, is an empty member of
        // the list, as "" is in a file: it is refused, not passed over. The first text is empty
        // where the option ends in '=', and the words after it are its values ("--password= pw").
        if (value.Members.empty() && &value != &written.front())
          Members.emplace_back();
        std::ranges::move(value.Members, std::back_inserter(Members));
      }
      TextAside = true;
    }
    if (std::ranges::all_of(Members, IsBlank)) {
      if (empty == IfEmpty::Refuse)
        throw Error(Code::EmptyValue, Format(Msg::ParameterValueEmpty, option.GetSpelling()));
      Text.clear();
      Members.clear();  // What a kept kind means by no value.
      TextAside = false;
      return;
    }
    // "--name=P2 extra", or a value on the next line of a file: joined, they would name what
    // nobody wrote.
    if (isSingle && written.size() > 1)
      throw Error(Code::UnexpectedParameter, Format(Msg::ValueNotSingle, option.GetSpelling()));
    if (isSingle) {
      // Its text is what it is read as: the members, which a long value would hold once more,
      // are read again only if they are asked for.
      std::vector<std::u16string>().swap(Members);
      MembersAside = true;
      return;
    }
    if (std::ranges::any_of(Members, IsBlank))
      throw Error(Code::EmptyValue, Format(Msg::ListMemberEmpty, option.GetSpelling()));
    if (shape != ValueShape::Items)
      return;
    if (const std::optional<std::size_t> index = FindNamedTwice(Members)) {
      const ShownForms shown = option.GetShownForms();
      const auto placed =
          std::ranges::find(shown.Members, *index, &std::pair<std::size_t, std::u16string>::first);
      throw Error(Code::InvalidArgument,
                  Format(Msg::ValueNamedTwice, option.GetSpelling(),
                         Common::ShownValue(placed != shown.Members.end() ? placed->second
                                                                          : Members[*index])));
    }
  }

  bool Matches(std::string_view name, std::string_view alias) const override {
    return Option.Matches(name, alias);
  }
  std::u16string GetSpelling() const override { return Option.GetSpelling(); }
  std::u16string GetValue() const override {
    if (Plain)
      return *Plain;
    if (!TextAside)
      return Text;
    std::u16string joined;
    for (const WrittenValue& value : Option.GetWritten())
      joined.append(joined.empty() ? u"" : u",").append(value.Text);
    return joined;
  }
  std::vector<std::u16string> GetValues() const override {
    if (Plain)
      return {*Plain};
    if (!MembersAside) {
      // The reader takes the members where they lie: a list of thousands is handed over, not
      // copied. Asked for again, they are read again.
      MembersAside = !Members.empty();
      return std::exchange(Members, {});
    }
    std::vector<std::u16string> members;
    for (WrittenValue& value : Option.GetWritten())
      std::ranges::move(value.Members, std::back_inserter(members));
    return members;
  }
  std::vector<WrittenValue> GetWritten() const override { return Option.GetWritten(); }
  /// Only where an option of one value takes it so.
  const std::u16string* FindPlainText() const override { return Plain; }
  bool IsUsed() const override { return Option.IsUsed(); }
  bool IsGeneral() const override { return Option.IsGeneral(); }
  ShownForms GetShownForms() const override { return Option.GetShownForms(); }

private:
  const CommandOption& Option;
  /// Where it is set, the value is this text of the option, and Text and Members are empty.
  const std::u16string* Plain = nullptr;
  std::u16string Text;
  mutable std::vector<std::u16string> Members;
  /// Set where Members are left to be read again.
  mutable bool MembersAside = false;
  /// Set where the option's several texts are joined only when asked for, and Text is empty.
  bool TextAside = false;
};

}  // namespace

Common::ShownValue OptionConsumerBase::ShowWhole(std::u16string_view typed) const {
  return Common::ShownValue(Shown.Whole ? *Shown.Whole : std::u16string(typed));
}

Common::ShownValue OptionConsumerBase::ShowMember(std::size_t index,
                                                  std::u16string_view typed) const {
  const auto placed = std::ranges::lower_bound(Shown.Members, index, {},
                                               &std::pair<std::size_t, std::u16string>::first);
  const bool differs = placed != Shown.Members.end() && placed->first == index;
  return Common::ShownValue(differs ? placed->second : std::u16string(typed));
}

Common::ShownValue ShownOfOption::Show() const {
  const ShownForms forms = Option.GetShownForms();
  if (!Member)
    return Common::ShownValue(forms.Whole ? *forms.Whole : std::u16string(Typed));
  const auto placed =
      std::ranges::find(forms.Members, *Member, &std::pair<std::size_t, std::u16string>::first);
  return Common::ShownValue(placed != forms.Members.end() ? placed->second : std::u16string(Typed));
}

bool OptionConsumerBase::Consume(const CommandOption& option) {
  const auto matches = [&](const OptionName& own) { return option.Matches(own.Name, own.Alias); };
  if (Consumed || std::ranges::none_of(Names, matches))
    return false;
  const WrittenOption written(option, GetShape(), Empty);
  try {
    Consumed = DoConsume(written);
    if (Consumed)
      Shown = option.GetShownForms();
    return Consumed;
  } catch (const Error& reason) {
    // The reader's refusal quotes the value as the line shows it already: its converter was
    // handed that beside the text (ShownOfOption).
    throw Error(Code::InvalidParameter, Format(Msg::ParameterInvalid, option.GetSpelling()))
        .SetNested(reason);
  }
}

}  // namespace CommandLine
