/*
 * Turns the shared backup options into the pieces a protection plan is built from: its route, its
 * settings and the context for looking up the result. The constructor does the parsing, rewriting
 * and checking once, and the const methods then work from the stored stages and flags. Stages,
 * their shown forms and the vaults found for them are parallel sequences, matched by position
 * alone. Destination lookup and registry defaults are the two steps here that ask the target
 * machine.
 */
#include "commands/backup/common/backup_options.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/trace.h"
#include "base/common/wildcard.h"
#include "domains/data_management/query_properties.h"
#include "files/uri/locator_component.h"
#include "framework/utils/archive_template.h"
#include "machine_lookups/location_lookup.h"
#include "machine_lookups/protection_configuration.h"
#include "messages/backup_commands.h"
#include "messages/parameters.h"
#include "remoting/dml/access_token.h"
#include "types/staging.h"

namespace CommandLine {
namespace {

using Gtob::Dto::Stage;
using LocationManagement::LocationKind;

constexpr Keyword<std::uint32_t> VssKeywords[] = {
    {u"none", 0}, {u"native", 2}, {u"software", 4}, {u"software_auto", 6}, {u"hardware", 8}};

// Not given and "auto" in any letter case both yield nothing, while "none" yields a present 0,
// which is still written to the settings later.
std::optional<std::uint32_t> GetVSS(const TextOption& option) {
  if (!option.IsGiven() || Utils::EqualsIgnoreCase(option.Value().Typed(), u"auto"))
    return std::nullopt;
  if (const auto flags = FindKeyword(VssKeywords, option.Value().Typed()))
    return flags;
  throw Common::Error(Code::InvalidSnapshotProvider,
                      Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

/// A name that holds a variable, "[Machine Name]", is sent as the service expects it.
void RewriteVariables(std::u16string& archiveName) {
  // Only a name with a "[" and a later "]" is rewritten: "[Machine Name]-full" is, "daily" stays
  // untouched.
  if (Common::WildcardMatch(archiveName, u"%[%]%"))
    archiveName = WithTemplateVariablesSent(archiveName);
}

void EnsureLocationUriIsValid(const Stage& stage) {
  // The online storage of no particular user has no URI.
  constexpr auto Online = static_cast<std::uint32_t>(LocationKind::ONLINE_LOCATION);
  if (stage.LocationUri.empty() && stage.DestinationKind != Online)
    throw Common::Error(Code::MissingParameter, Format(Msg::ParameterMissingOrMisplaced, u"loc"));
}

void EnsureArchiveNameIsNotEmpty(const Stage& stage) {
  if (stage.ArchiveName.empty())
    throw Common::Error(Code::MissingParameter, Format(Msg::ParameterMissingOrMisplaced, u"arc"));
}

/// A name that no archive's address can hold (".", ".."; docs/wire.md) would make a backup that
/// no result could name as the command's.
void EnsureArchiveNameHasAnAddress(const Stage& stage) {
  if (!Common::WriteLocatorComponent(stage.ArchiveName))
    throw Common::Error(Code::InvalidArchiveName,
                        Format(Msg::ArchiveNameHasNoAddress, stage.ArchiveName));
}

bool IsRemovableMedia(LocationKind kind) {
  return kind == LocationKind::CD_LOCATION || kind == LocationKind::REMOVABLE_DRIVE_LOCATION;
}

}  // namespace

// The order matters: names are rewritten before Validate, so the checks see the names as they will
// be sent.
BackupOptions::BackupOptions(OptionSource& source) {
  Consume(source, Staging, Attributes, ExcludeMask, ExcludeNames, ExcludeSystem, ExcludeHidden,
          RebootAfter, UseVss, IgnoreBadSectors, ArchiveType, ForceNativeVss, Include, SelfExtract);
  Stages = Staging.GetStagingLocations();
  ShownStages = Staging.ShowStages();
  // Advances in step with the loop over Stages, so it relies on one shown entry for each stage, in
  // the same order.
  auto shown = ShownStages.begin();
  for (Stage& stage : Stages) {
    // Kept for comparison: Template is filled only if rewriting changed the name, and from the
    // shown archive before that is rewritten in turn. A non-empty Template later tells the command
    // that the archive name came from a template.
    const std::u16string read = stage.ArchiveName;
    RewriteVariables(stage.ArchiveName);
    if (stage.ArchiveName != read)
      shown->Template = shown->Archive;
    RewriteVariables(shown->Archive);
    ++shown;
    Attributes.ArchiveComment.CopyTo(stage.ArchiveComments);
    Attributes.BackupComment.CopyTo(stage.SliceComments);
    Attributes.Cleanup.CopyTo(stage.Configuration.CleanUpIfNoSpace);
  }
  Validate();
  VssFlags = GetVSS(UseVss);
}

// The check for no stages guards more than the message: MakeArchiveAccessUnit takes the first
// stage without testing for one.
void BackupOptions::Validate() const {
  if (Stages.empty())
    throw Common::Error(Code::MissingDestination, Msg::LocationAndArchiveRequired);
  for (const Stage& stage : Stages) {
    EnsureLocationUriIsValid(stage);
    EnsureArchiveNameIsNotEmpty(stage);
    EnsureArchiveNameDoesntEndWithDigit(stage.ArchiveName);
    EnsureArchiveNameHasAnAddress(stage);
  }
  if (Attributes.Encryption.IsGiven() && !Attributes.Password.IsGiven())
    throw MakeMissingParameterError(Attributes.Password.GetName());
  // This combination is only traced as a warning; construction goes on.
  if (Attributes.BackupKind.IsGiven() && IsAlwaysIncremental()) {
    TraceError(Common::TraceLevel::Warning,
               Common::Error(Code::BackupTypeIgnored, Msg::BackupTypeIgnored));
  }
}

// An option that was not given holds no value and so compares unequal, giving false.
bool BackupOptions::IsAlwaysIncremental() const {
  return ArchiveType.Optional() == ArchiveManagement::SlicingRuleValues::AlwaysIncremental;
}

// With no kind given, the default is incremental for an always-incremental archive and full
// otherwise.
std::uint32_t BackupOptions::GetBackupMethod() const {
  return Attributes.BackupKind.ValueOr(IsAlwaysIncremental() ? IncrementalBackup : FullBackup).Type;
}

// ArchiveSlicing stays unset for other archive types.
Gtob::Dto::DataRoute BackupOptions::BuildRoute() const {
  Gtob::Dto::DataRoute route{.Stages = Stages};
  if (IsAlwaysIncremental())
    route.ArchiveSlicing = Por::Share(::Staging::AlwaysIncrementalSlicing().CloneUnit());
  return route;
}

BackupOptions::Destinations BackupOptions::FindDestinations(RemoteAccess& target) const {
  // No early answer: each location is to be registered, or else to fail the backup.
  Destinations found{.Shown = ShownStages};
  for (const Stage& stage : Stages) {
    // Added before the empty-URI test so that a skipped stage still fills its place. The reference
    // is used only within this pass, since the next emplace_back may reallocate the vector.
    std::u16string& vault = found.Vaults.emplace_back(stage.LocationUri);
    if (stage.LocationUri.empty())
      continue;
    const auto location = FindOrCreateLocation(target, stage.LocationUri, stage.LocationCredentials,
                                               /*tryToConnect=*/false);
    // Accumulates over the stages: one removable destination among three makes ToFile true for the
    // whole backup.
    found.ToFile |= IsRemovableMedia(location.Info.Kind);
    // The answer is held to the URI asked, as a path: it names the vault asked.
    if (std::u16string own = NameOrFallback(location); !own.empty())
      vault = std::move(own);
  }
  return found;
}

// Expects BackupToFile to hold the value derived from the destinations already, so that the user's
// own choice is written over it.
void BackupOptions::ApplyToProtectionOptions(RemoteAccess& target,
                                             Gtob::Dto::ProtectionOptions& settings) const {
  Attributes.PlainArchive.CopyTo(settings.CommonParameters.BackupToFile);

  ConfigurationManagement::BackupConfiguration& backup = settings.BackupOptions;
  // Must precede the writes below: it replaces the whole backup configuration and would discard
  // the values they set.
  if (Attributes.UseRegistryDefaults.IsEnabled())
    backup = GetProtectionConfiguration(target).Backup;
  ApplyCommands(backup.PrePostDataCommands);
  ApplyBackupAttributes(Attributes, backup);
  ApplyExclusions(backup.Exclusions);
  RebootAfter.CopyTo(backup.Additional.RebootAfterOperation);
  IgnoreBadSectors.CopyTo(backup.ErrorHandling.IgnoreBadSectors);
  // Tests whether a choice was made, not the number, so a 0 is written too.
  if (VssFlags) {
    backup.Volumes.UseNativeVssProvider = false;
    backup.Volumes.UseVssFlags = *VssFlags;
  }
}

// The two commands are independent, but either one turns the default commands off. The fields of a
// command that was not given are left as they are.
void BackupOptions::ApplyCommands(
    ConfigurationManagement::PrePostCommandConfiguration& commands) const {
  if (Attributes.PreCommand.IsGiven()) {
    commands.UseDefaultCommands = false;
    commands.UsePreCommands = true;
    commands.PreCommands.Command = Attributes.PreCommand.Value().Typed();
  }
  if (Attributes.PostCommand.IsGiven()) {
    commands.UseDefaultCommands = false;
    commands.UsePostCommands = true;
    commands.PostCommands.Command = Attributes.PostCommand.Value().Typed();
  }
}

void BackupOptions::ApplyExclusions(ConfigurationManagement::ExclusionsInfo& exclusions) const {
  ExcludeSystem.CopyTo(exclusions.ExcludeSystem);
  ExcludeHidden.CopyTo(exclusions.ExcludeHidden);
  // Both options append to one list, after the masks already there: one default mask, two from the
  // first option and one from the second make four.
  for (const TextListOption* masks : {&ExcludeMask, &ExcludeNames}) {
    if (masks->IsGiven()) {
      for (const Common::TypedText& mask : masks->Value())
        exclusions.ExclusionMasks.push_back(mask.Typed());
    }
  }
}

// Built afresh for each call. Only the first stage's credentials go in, even with several
// destinations, and the password property is left out when none was given.
Por::SharedUnit BackupOptions::MakeArchiveAccessUnit() const {
  Por::Unit context = Por::Composite();
  Dml::Client::SetAccessToken(context, Stages.front().LocationCredentials);
  if (Attributes.Password.IsGiven())
    DMS::AddArchivePasswordProperty(context, Attributes.Password.Value());
  return Por::Share(std::move(context));
}

}  // namespace CommandLine
