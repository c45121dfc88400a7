#include "commands/tapes/pool_settings.h"

#include <algorithm>
#include <numeric>

#include "base/common/format.h"
#include "commands/tapes/tape_items.h"
#include "data/por/constraints.h"
#include "framework/options/keyword_option.h"
#include "framework/report_reading/report_reading.h"
#include "framework/utils/parameter_errors.h"
#include "messages/parameters.h"
#include "messages/report_reads.h"
#include "messages/tape_commands.h"

namespace CommandLine {
namespace {

using RemovableStorageManagement::MediaMovingRule;
using RemovableStorageManagement::Plain::Pool;
using RemovableStorageManagement::Plain::PoolView;

constexpr ReportKey<PoolView, std::u16string_view> PoolById{Pool::IDKey(), &PoolView::ID,
                                                            Msg::TapePoolWord, Msg::IdWord};
constexpr ReportKey<PoolView, std::u16string_view> PoolByName{
    Pool::DisplayNameKey(), &PoolView::DisplayName, Msg::TapePoolWord, Msg::NameWord};

std::u16string IdOf(const Por::Unit& pool) {
  return std::u16string(PoolView(pool).ID().value_or(u""));
}

std::u16string NameOf(const Por::Unit& pool) {
  return std::u16string(PoolView(pool).DisplayName().value_or(u""));
}

constexpr Keyword<bool> ReplenishableWords[] = {{u"", true}, {u"true", true}, {u"false", false}};

std::optional<std::uint32_t> ReadCount(std::u16string_view text) {
  if (text.empty() || text.size() > 10 ||
      !std::ranges::all_of(text, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  const std::uint64_t number =
      std::accumulate(text.begin(), text.end(), std::uint64_t{0},
                      [](std::uint64_t sum, char16_t digit) { return sum * 10 + (digit - u'0'); });
  if (number > 0xFFFF'FFFFu)
    return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

}  // namespace

std::optional<MediaMovingRule> ReadPoolRule(const PoolRuleOption& option) {
  if (!option.IsGiven())
    return std::nullopt;
  const std::vector<Common::TypedText>& texts = option.Value();
  const std::optional<std::uint32_t> count = ReadCount(texts[0].Typed());
  if (!count) {
    throw Common::Error(
        Code::InvalidValue,
        Format(Msg::ValueInvalidForParameter,
               Common::ShownValue(option.ShownAt(0).GetText() + u"," + option.ShownAt(1).GetText()),
               option.GetName()));
  }
  return MediaMovingRule{.MaxCountCondition = *count, .PoolID = texts[1].Typed()};
}

bool ConvertReplenishable(std::u16string_view text, const Common::ShownOnAsking& shown) {
  if (const auto value = FindKeyword(ReplenishableWords, text))
    return *value;
  throw MakeInvalidValueError(shown.Show());
}

Por::Unit FindPoolByName(RemoteAccess& target, const Common::TypedValue& name) {
  const Common::ShownValue& shown = name.Shown();
  const RowNaming naming{
      .Describe = IdOf,
      .Missing =
          [&shown](std::u16string_view) {
            return Common::Error(Code::InvalidValue, Format(Msg::TapePoolNotFound, shown));
          },
      // Two pools may share a name: the user tells them apart.
      .Ambiguous =
          [&shown](std::u16string_view, std::u16string_view listed) {
            return Common::Error(Code::InvalidValue,
                                 Format(Msg::TapePoolNameAmbiguous, shown, listed));
          }};
  Por::Unit pool =
      ReadRowOf(target, Por::MakePattern(Pool::TypeName()), PoolByName, name.Typed(), naming);
  if (!PoolView(pool).ID())
    throw Common::Error(Code::InvalidValue, Format(Msg::TapePoolWithoutId, shown));
  return pool;
}

Por::Unit ReadPool(RemoteAccess& target, std::u16string_view id) {
  return ReadRowOf(target, Por::MakePattern(Pool::TypeName()), PoolById, std::u16string(id),
                   RowNaming{.Describe = NameOf});
}

void PoolChoice::Validate() const {
  const bool hasId = !Id.ValueOr({}).empty();
  const bool hasName = !Name.ValueOr({}).empty();
  if (!hasId && !hasName)
    throw MakeMissingParameterError(Id.GetName());
  if (hasId && hasName) {
    throw Common::Error(Code::ExclusiveIdAndName,
                        Format(Msg::ParametersExclusive, Id.GetName(), Name.GetName()));
  }
}

std::u16string PoolChoice::Resolve(RemoteAccess& target) const {
  const std::u16string id = Id.ValueOr({}).Typed();
  return id.empty() ? IdOf(FindPoolByName(target, Name.Typed()))
                    : ResolveTapeItem(target, TapeItem::Pool, Id.GetName(), Id.Typed());
}

Por::Unit PoolChoice::Read(RemoteAccess& target) const {
  const std::u16string id = Id.ValueOr({}).Typed();
  if (id.empty())
    return FindPoolByName(target, Name.Typed());
  const Common::TypedValue named[] = {Id.Typed()};
  return std::move(FindTapeItems(target, TapeItem::Pool, Id.GetName(), named).front());
}

}  // namespace CommandLine
