/*
 * Reads an archive's properties out of its item on demand, keeping nothing but the item itself.
 * Most getters lay a row view over the item's attributes and replace an absent value with a
 * default; IsProtected instead has the item converted to a full archive description. The time and
 * size texts are formatted from the raw numbers on each call.
 */
#include "command_shared/listing/archive_information.h"

#include "base/common/number_text.h"
#include "data/schema/tables.h"
#include "domains/data_management/item_attributes.h"
#include "framework/utils/time_text.h"
#include "types/archive.h"

namespace CommandLine {
namespace {

using ArchiveManagement::ArchiveRowView;
using Text = std::u16string;
using TextMap = ArchiveInformation::TextMap;

// The view gets the raw pointer that the item holds, so the item has to stay alive while the view
// is in use.
ArchiveRowView ViewOf(const Gtob::Gxt::Item& archive) {
  return ArchiveRowView(archive.Attributes.get());
}

// Copies the text, so that the result does not depend on the item's lifetime.
Text ToText(std::optional<std::u16string_view> text) {
  return Text(text.value_or(u""));
}

// The schema describes the map as a container whose entries are pairs of two texts; FromUnit fills
// the local map by it.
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
  // A missing time gives 0, which callers cannot tell from the first second of 1970.
  return ViewOf(Source).CreationTime().value_or(0);
}

Text ArchiveInformation::GetCreationTimeText() const {
  return Utils::FormatDateTime(GetCreationTime());
}

Text ArchiveInformation::GetCreationTimeUtcText() const {
  return Utils::FormatDateTimeUtc(GetCreationTime());
}

ArchiveType ArchiveInformation::GetType() const {
  // The number is cast unchecked, so a type without an enumerator is kept as it is and only turns
  // into "unknown" as text.
  return ArchiveType{ViewOf(Source).Type().value_or(0)};
}

Text ArchiveInformation::GetSizeText() const {
  return Common::ToDecimalText(ViewOf(Source).Size().value_or(0));
}

Text ArchiveInformation::GetDataSizeText() const {
  return Common::ToDecimalText(ViewOf(Source).DataSize().value_or(0));
}

Text ArchiveInformation::GetMachineName() const {
  return ToText(ViewOf(Source).MachineName());
}

Text ArchiveInformation::GetOwnerName() const {
  return ToText(ViewOf(Source).OwnerName());
}

Text ArchiveInformation::GetDescription() const {
  return ToText(ViewOf(Source).Settings().Description());
}

bool ArchiveInformation::IsProtected() const {
  using enum ArchiveManagement::ArchiveEncryptionAlgorithm;
  // Any one of the three marks is enough: a password counts even where both algorithm fields say
  // none.
  const ArchiveManagement::ArchiveSettings settings = DMS::GetArchiveInfo(Source).Settings;
  return settings.ProtectedByPassword ||
         settings.EncryptionAlgorithm != ARCHIVE_ENCRYPTION_ALGORITHM_NONE ||
         settings.EncryptionAlgorithmEx != 0;
}

TextMap ArchiveInformation::GetAttributes() const {
  // Null means that the archive has no metadata and gives an empty map; metadata that is present
  // goes through the schema reader, which may throw.
  const Por::Unit* attributes = ViewOf(Source).Settings().Attributes();
  return attributes ? ReadTextMap(*attributes) : TextMap();
}

}  // namespace CommandLine
