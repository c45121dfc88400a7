#include "enterprise/command_line/klt5/commands/tapes/pool_settings.h"

#include <algorithm>
#include <numeric>

#include "core/common/format.h"
#include "enterprise/command_support/options/keyword_option.h"
#include "enterprise/command_support/utils/parameter_errors.h"
#include "enterprise/common/dml/view_spec.h"
#include "enterprise/common/por/constraints.h"
#include "messages/parameters.h"
#include "messages/tape_commands.h"

namespace CommandLine {
namespace {

using RemovableStorageManagement::MediaMovingRule;
using RemovableStorageManagement::Plain::Pool;
using RemovableStorageManagement::Plain::PoolView;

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
  const std::vector<std::u16string>& texts = option.Value();
  const std::optional<std::uint32_t> count = ReadCount(texts[0]);
  if (!count)
    throw MakeInvalidValueError(texts[0] + u"," + texts[1]);
  return MediaMovingRule{.MaxCountCondition = *count, .PoolID = texts[1]};
}

bool ConvertReplenishable(std::u16string_view text) {
  if (const auto value = FindKeyword(ReplenishableWords, text))
    return *value;
  throw MakeInvalidValueError(text);
}

std::u16string FindPoolByName(RemoteAccess& target, std::u16string_view name) {
  Por::Unit pattern = Por::MakePattern(Pool::TypeName());
  pattern[Pool::DisplayNameKey()] = std::u16string(name);
  std::vector<std::u16string> ids;
  const auto take = [&](const Por::Unit& row) {
    if (const auto id = PoolView(row).ID())
      ids.emplace_back(*id);
  };
  target.GetReportAccess().ReadReport(Dml::MakeViewSpec(std::move(pattern)), take).ThrowIfFailed();
  if (ids.empty())
    throw Common::Error(Code::InvalidValue, Format(Msg::TapePoolNotFound, name));
  if (ids.size() > 1)
    throw Common::Error(Code::InvalidValue, Format(Msg::TapePoolNameAmbiguous, name));
  return ids.front();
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
  const std::u16string id = Id.ValueOr({});
  return id.empty() ? FindPoolByName(target, Name.Value()) : id;
}

}  // namespace CommandLine
