#include "command_shared/listing/query_filter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_set>

#include "base/common/format.h"
#include "base/common/guid_text.h"
#include "base/common/strict_conversion.h"
#include "framework/options/filter_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/core.h"
#include "messages/parameters.h"

namespace CommandLine {

using Common::Error;

std::vector<FilterValues> ApplyQueryFilters(OptionSource& source,
                                            std::span<const QueryFilter> filters,
                                            Por::Unit& pattern) {
  std::deque<TextListOption> options;  // They cannot move.
  std::vector<OptionConsumer*> consumers;
  for (const QueryFilter& filter : filters)
    consumers.push_back(&options.emplace_back(filter.Option, Repeats::Allow));
  source.ConsumeBy(consumers);

  std::vector<FilterValues> restricting(filters.size());
  for (std::size_t i = 0; i < filters.size(); ++i) {
    FilterValues& values = restricting[i];
    auto constraint = filters[i].MakeConstraint(options[i], values);
    if (!constraint) {
      values = {};
      continue;
    }
    pattern[filters[i].Path].MatchTraitPattern(std::move(*constraint));
    if (values.Guids.empty()) {
      const std::span<const Common::TypedText> texts = GetRestrictingValues(options[i]);
      values.Texts.reserve(texts.size());
      for (const Common::TypedText& text : texts)
        values.Texts.push_back(text.Typed());
    }
  }
  return restricting;
}

std::span<const Common::TypedText> GetRestrictingValues(const TextListOption& option) {
  if (!option.IsGiven())
    return {};
  const std::vector<Common::TypedText>& values = option.Value();
  if (values.empty())
    throw Error(Code::EmptyValue, Format(Msg::ParameterValueEmpty, option.GetName()));
  if (Utils::EqualsIgnoreCase(values.front().Typed(), FilterEverything))
    return {};
  return values;
}

namespace {

/// A filter's member as the line shows it, made on asking.
class ShownFilterValue final : public Common::ShownOnAsking {
public:
  ShownFilterValue(const TextListOption& option, std::size_t index)
    : Option(option), Index(index) {}
  Common::ShownValue Show() const override { return Option.ShownAt(Index); }

private:
  const TextListOption& Option;
  std::size_t Index;
};

}  // namespace

void ForEachFilterValue(
    const TextListOption& option,
    const std::function<void(std::u16string_view, const Common::ShownOnAsking&)>& take) {
  const std::span<const Common::TypedText> values = GetRestrictingValues(option);
  for (std::size_t index = 0; index < values.size(); ++index) {
    try {
      take(values[index].Typed(), ShownFilterValue(option, index));
    } catch (const Error& reason) {
      const Common::ShownValue shown = option.ShownAt(index);
      // A value that reads as no GUID is quoted as the line shows it, as the value itself is.
      const bool notGuid =
          reason.GetCode() == Code::InvalidGuid || reason.GetCode() == Common::NotGuidCode;
      throw Error(Code::UnknownFilterValue,
                  Format(Msg::FilterValueUnknown, shown, option.GetName()))
          .SetNested(
              notGuid ? Error(reason.GetCode(), Format(Msg::NotGuid, shown), reason.GetLocation())
                      : reason);
    }
  }
}

std::set<std::u16string> GuidSpellings(std::u16string_view text) {
  std::u16string upper = ItemGuidKey(text);
  std::u16string lower = upper;
  std::ranges::transform(lower, lower.begin(), [](char16_t letter) {
    return letter >= u'A' && letter <= u'F' ? static_cast<char16_t>(letter - u'A' + u'a') : letter;
  });
  return {std::move(upper), std::move(lower)};
}

namespace {

/// The GUID of a value of a filter, as `read` reads it, each read once; each once.
template <Common::Guid (*Read)(std::u16string_view)>
GuidsAsked ReadGuids(const TextListOption& option) {
  std::vector<Common::Guid> given;
  given.reserve(GetRestrictingValues(option).size());
  ForEachFilterValue(option, [&](std::u16string_view text, const Common::ShownOnAsking&) {
    given.push_back(Read(text));
  });
  return GuidsAsked(given);
}

/// A GUID as Common::ToGuid reads it: of its bare form, with dashes, in either case, and nothing
/// else. Those are read here without the copy and conversion that it makes of each.
Common::Guid StrictGuid(std::u16string_view text) {
  constexpr std::size_t Length = 36;
  constexpr std::size_t Dashes[] = {8, 13, 18, 23};
  if (text.size() == Length &&
      std::ranges::all_of(Dashes, [&](std::size_t at) { return text[at] == u'-'; })) {
    if (const std::optional<Common::Guid> guid = Common::ReadGuidText(text))
      return *guid;
  }
  return Common::ToGuid(text);
}

/// The text of a GUID in lower case, from that in upper case: the bit of lower case is already set
/// in the figures and the dashes, and so it is set in every unit.
std::u16string LowerCase(std::u16string text) {
  constexpr char16_t LowerCaseBit = 0x20;
  static_assert((u'0' & u'9' & u'-' & LowerCaseBit) == LowerCaseBit);
  for (char16_t& unit : text)
    unit |= LowerCaseBit;
  return text;
}

/// Whether `one` comes before `other` as the texts of GUIDs: their units are ASCII, whose order
/// is that of the bytes that hold them.
bool Before(const std::u16string& one, const std::u16string& other) {
  return std::memcmp(one.data(), other.data(), one.size() * sizeof(char16_t)) < 0;
}

}  // namespace

std::optional<Por::ValueConstraint> GuidsIn(const TextListOption& option, FilterValues& values) {
  values.Guids = ReadGuids<StrictGuid>(option);
  if (values.Guids.empty())
    return std::nullopt;
  Por::Array guids;
  guids.reserve(values.Guids.size());
  values.Guids.ForEachAscending([&](const Common::Guid& guid) { guids.emplace_back(guid); });
  return Por::ValueConstraint{Por::Condition::ValueIn, Por::Unit(std::move(guids)), Common::Guid(),
                              true};
}

std::optional<Por::ValueConstraint> GuidTextIn(const TextListOption& option, FilterValues& values) {
  values.Guids = ReadGuids<ItemGuid>(option);
  if (values.Guids.empty())
    return std::nullopt;
  // The upper-case texts ascend as the GUIDs do, and so do the lower-case ones: the two are
  // merged in the order of their texts, and a GUID without letters, whose two are one, sent once.
  std::vector<std::u16string> upper;
  upper.reserve(values.Guids.size());
  values.Guids.ForEachAscending(
      [&](const Common::Guid& guid) { upper.push_back(Common::GuidToText(guid)); });
  std::vector<std::u16string> lower;
  lower.reserve(upper.size());
  for (const std::u16string& text : upper)
    lower.push_back(LowerCase(text));

  Por::Array texts;
  texts.reserve(upper.size() + lower.size());
  auto nextUpper = upper.begin();
  auto nextLower = lower.begin();
  while (nextUpper != upper.end() || nextLower != lower.end()) {
    if (nextLower == lower.end() || (nextUpper != upper.end() && Before(*nextUpper, *nextLower))) {
      texts.emplace_back(std::move(*nextUpper++));
    } else if (nextUpper == upper.end() || Before(*nextLower, *nextUpper)) {
      texts.emplace_back(std::move(*nextLower++));
    } else {
      texts.emplace_back(std::move(*nextUpper++));
      ++nextLower;
    }
  }
  return Por::ValueConstraint{Por::Condition::ValueIn, Por::Unit(std::move(texts)),
                              std::u16string(), true};
}

std::vector<std::u16string> GuidKeys(std::span<const std::u16string> values) {
  std::vector<std::u16string> keys;
  // Never grown, so that each key stays where the set of those seen points to it.
  keys.reserve(values.size());
  std::unordered_set<std::u16string_view> seen;
  for (const std::u16string& value : values) {
    std::u16string key = ItemGuidKey(value);
    if (seen.contains(key))
      continue;
    keys.push_back(std::move(key));
    seen.insert(keys.back());
  }
  return keys;
}

}  // namespace CommandLine
