/*
 * Reads the fields of one archive for a listing from the attributes of its `Source` item. Plain
 * fields come straight from GetAttribute, while the description and the attribute map lie one
 * level deeper, under "Settings", and go through FindSetting. Nothing is cached, so each call
 * reads the item again.
 */
#include "enterprise/command_line/listing/archive_information.h"

#include "core/common/number_text.h"
#include "enterprise/command_line/utils/safe_get_property.h"
#include "enterprise/command_line/utils/time_text.h"
#include "enterprise/common/schema/tables.h"
#include "enterprise/managers/dms/item_attributes.h"

namespace CommandLine {
namespace {

using Text = std::u16string;
using TextMap = ArchiveInformation::TextMap;

// The schema describes a container of text pairs, and FromUnit fills the local map through the
// pointer.
TextMap ReadTextMap(const Por::Unit& unit) {
  static constexpr Schema::PairType Entry{Schema::Of<std::pair<Text, Text>>, Schema::Scalar<Text>,
                                          Schema::Scalar<Text>};
  static constexpr Schema::ContainerType Map{Schema::Of<TextMap>, Entry, "map"};
  TextMap map;
  Schema::FromUnit(Map, unit, &map);
  return map;
}

}  // namespace

std::int64_t ArchiveInformation::GetCreationTime() const {
  return GetAttribute<std::int64_t>(Source, "CreationTime");
}

Text ArchiveInformation::GetCreationTimeText() const {
  return Utils::FormatDateTime(GetCreationTime());
}

// Starts from the same stored number as GetCreationTimeText; only the formatting differs.
Text ArchiveInformation::GetCreationTimeUtcText() const {
  return Utils::FormatDateTimeUtc(GetCreationTime());
}

ArchiveType ArchiveInformation::GetType() const {
  // The stored number becomes the enum unchecked, so callers can meet a value that has no
  // enumerator.
  return ArchiveType{GetAttribute<std::uint32_t>(Source, "Type")};
}

Text ArchiveInformation::GetSizeText() const {
  return Common::ToDecimalText(GetAttribute<std::uint64_t>(Source, "Size"));
}

Text ArchiveInformation::GetDataSizeText() const {
  return Common::ToDecimalText(GetAttribute<std::uint64_t>(Source, "DataSize"));
}

Text ArchiveInformation::GetMachineName() const {
  return GetAttribute<Text>(Source, "MachineName");
}

Text ArchiveInformation::GetOwnerName() const {
  return GetAttribute<Text>(Source, "OwnerName");
}

Text ArchiveInformation::GetDescription() const {
  // A description that is absent or is not text gives an empty string, not an error.
  const Por::Unit* description = FindSetting("Description");
  return description && description->Is<Text>() ? description->As<Text>() : Text();
}

bool ArchiveInformation::IsProtected() const {
  using enum ArchiveManagement::ArchiveEncryptionAlgorithm;
  const ArchiveManagement::ArchiveSettings settings = DMS::GetArchiveInfo(Source).Settings;
  // Any one of the three signs is enough: the password flag, or an algorithm in either of the two
  // fields.
  return settings.ProtectedByPassword ||
         settings.EncryptionAlgorithm != ARCHIVE_ENCRYPTION_ALGORITHM_NONE ||
         settings.EncryptionAlgorithmEx != 0;
}

TextMap ArchiveInformation::GetAttributes() const {
  const Por::Unit* attributes = FindSetting("Attributes");
  return attributes ? ReadTextMap(*attributes) : TextMap();
}

// Looks up "Settings" and then `name` inside it. The result is null when there is no such setting,
// so callers test it before use; they do not own what it points to.
const Por::Unit* ArchiveInformation::FindSetting(Por::Name name) const {
  return SafeFindProperty(SafeFindProperty(Source.Attributes.get(), "Settings"), name);
}

}  // namespace CommandLine
