#include "base/common/format.h"
#include "base/common/safe_assert.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "machine_lookups/space_names.h"
#include "messages/disk_volume_lookup.h"

// The names of space_names.h read back: the spaces of the dynamic groups, counted over the groups
// as the numbering counts them (model_layout.h), and whether a form is one of the client's own
// names.

namespace CommandLine {

using Common::Error;

namespace {

// The names of space_names.h, compared without regard to letter case.
constexpr std::u16string_view DynPrefix = u"dyn";
constexpr std::u16string_view UnallocatedDynPrefix = u"unallocated-dyn";
static_assert(DynPrefix.size() == DynamicAliasPrefix.size() &&
              UnallocatedDynPrefix.size() == UnallocatedDynamicAlias.size());

}  // namespace

bool IsDynAlias(const VolumeVariant& specification) {
  return specification.OptionType == VOLUME_OPTION_TYPE_ALIAS &&
         Utils::EqualsIgnoreCase(specification.Text.Typed(), DynPrefix);
}

bool IsOwnVolumeName(const VolumeVariant& specification) {
  switch (specification.OptionType) {
    case VOLUME_OPTION_TYPE_NUMBER:
    case VOLUME_OPTION_TYPE_LETTER:
    case VOLUME_OPTION_TYPE_GUID:
    case VOLUME_OPTION_TYPE_DISK_VOLUME:
    case VOLUME_OPTION_TYPE_UNALLOCATED:
      return true;
    case VOLUME_OPTION_TYPE_ALIAS: {
      const std::u16string lower = Utils::ToLower(specification.Text.Typed());
      const auto digitsAfter = [&](std::u16string_view prefix, bool mayEnd) {
        if (!lower.starts_with(prefix))
          return false;
        const std::u16string_view rest = std::u16string_view(lower).substr(prefix.size());
        return rest.empty() ? mayEnd : Utils::IsAllDigits(rest);
      };
      return digitsAfter(DynPrefix, false) || digitsAfter(UnallocatedDynPrefix, true);
    }
    default:
      return false;
  }
}

ModelSpace GetSpaceByAlias(const ModelMachine& machine, const VolumeVariant& specification) {
  SAFE_ASSERT(specification.OptionType == VOLUME_OPTION_TYPE_ALIAS && "Invalid use!");
  const std::u16string& alias = specification.Text.Typed();
  const std::u16string lower = Utils::ToLower(alias);
  // What the view lacks, a volume or a free space, named as it was asked for.
  const auto missing = [&] {
    return Format(
        lower.starts_with(UnallocatedDynPrefix) ? Msg::NoFreeSpaceNamed : Msg::NoVolumeNamed,
        VolumeVariantToText(specification));
  };
  const auto numberAfter = [&](std::size_t prefix) -> std::uint64_t {
    try {
      return Utils::ConvertToNumber(std::u16string_view(alias).substr(prefix));
    } catch (const Error& notANumber) {
      // Keeps the conversion's code.
      throw Error(notANumber.GetCode(), missing());
    }
  };
  FoundSpace space;
  if (lower.starts_with(DynPrefix)) {
    space = machine.DynamicAt(numberAfter(DynPrefix.size()));
  } else if (lower.starts_with(UnallocatedDynPrefix)) {
    // "Unallocated-Dyn" alone is the first of them.
    space = machine.DynamicFreeAt(
        lower.size() == UnallocatedDynPrefix.size() ? 1 : numberAfter(UnallocatedDynPrefix.size()));
  }
  if (!space)
    throw Error(Code::SpaceNotFound, missing());
  return *space;
}

}  // namespace CommandLine
