/*
 * Turns the parsed archives into backup stages, once for the request and once for messages. Both
 * walks keep the order of the archives and skip one without a location, so an index into one list
 * fits the other.
 */
#include "framework/options/staging_option.h"

namespace CommandLine {

std::list<Gtob::Dto::Stage> StagingOption::GetStagingLocations() const {
  std::list<Gtob::Dto::Stage> stages;
  for (const ArchiveOption& archive : GetArchives()) {
    const LocationOption& location = archive.GetLocationOption();
    const std::optional<std::u16string> uri = location.GetLocation();
    if (!uri)
      continue;
    // An archive without a name still makes a stage, with empty names.
    stages.push_back({.LocationUri = *uri,
                      .ArchiveName = archive.GetArchiveName().value_or(u""),
                      .ArchiveDisplayName = archive.GetRawArchiveName().value_or(u""),
                      .LocationCredentials = location.GetLogon(),
                      .DestinationKind = static_cast<std::uint32_t>(location.GetKind())});
  }
  return stages;
}

std::vector<ShownStage> StagingOption::ShowStages() const {
  std::vector<ShownStage> shown;
  for (const ArchiveOption& archive : GetArchives()) {
    // This must stay the same test as in GetStagingLocations, or messages would quote the wrong
    // stage.
    if (const LocationOption& location = archive.GetLocationOption(); location.GetLocation())
      shown.push_back({.Archive = archive.ShowArchiveName(), .Location = location.ShownValue()});
  }
  return shown;
}

}  // namespace CommandLine
