/*
 * Reads the options of a file backup and turns them into plan settings and a set of items. The
 * constructor takes the options and requires at least one path, while the snapshot word is parsed
 * anew at each use. CreateSource has the target's item provider resolve the paths, gathers what is
 * found in the source, and passes the paths that found nothing on to be reported.
 */
#include "commands/backup/file/file_backup_options.h"

#include <algorithm>

#include "base/common/format.h"
#include "commands/backup/common/unresolved_items.h"
#include "domains/item_tree/sources/source_container.h"
#include "framework/host_api/item_provider.h"
#include "framework/options/location_option.h"
#include "machine_lookups/item_protocols.h"
#include "messages/options.h"
#include "messages/parameters.h"
#include "remoting/dml/access_token.h"
#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {
namespace {

/// Unlike most keywords, these are taken in lower case only.
constexpr Keyword<std::uint32_t> SnapshotModes[] = {{u"always", 0}, {u"possible", 1}, {u"none", 2}};

// An option not given is nullopt, which leaves the mode in the settings alone; `possible` gives 1,
// and an unlisted word throws.
std::optional<std::uint32_t> GetSnapshot(const TextOption& option) {
  if (!option.IsGiven())
    return std::nullopt;
  for (const auto& [word, mode] : SnapshotModes) {
    if (option.Value() == word)
      return mode;
  }
  throw Common::Error(Code::InvalidSnapshotMode,
                      Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

}  // namespace

FileBackupOptions::FileBackupOptions(OptionSource& source) {
  Consume(source, Include, Snapshot, VirtualMachine, MultiVolumeSnapshot, ArchiveFormat);
  // A list not given and an empty one are both refused, so the later code dereferences GetPaths()
  // without a check.
  if (!Include.GetPaths() || Include.GetPaths()->empty()) {
    throw Common::Error(Code::MissingArgument,
                        Format(Msg::ParameterNotProvided, Include.GetOption().GetName()));
  }
  RequireAbsolutePaths(Include.GetOption());
  if (VirtualMachine.IsSpecified())
    VirtualMachine.Validate();
}

void FileBackupOptions::ValidateSnapshot() const {
  GetSnapshot(Snapshot);
}

void FileBackupOptions::ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const {
  Gtob::Dto::SpecificProtectionParameters parameters;
  parameters.SetBackupType(u"gct::files");
  // `parameters` ends with this call, so the settings share a clone of it.
  settings.SpecificParameters = Por::Share(parameters.CloneUnit());

  // Tests the optional, not the number: `always` is mode 0 and must still be written.
  if (const auto mode = GetSnapshot(Snapshot))
    settings.BackupOptions.FileLevelBackupSnapshot.Mode = *mode;
  MultiVolumeSnapshot.CopyTo(settings.BackupOptions.Volumes.UseMultiVolumeSnapshot);
  ArchiveFormat.CopyTo(settings.BackupOptions.ArchiveFormat);
}

Gtob::Dto::ProtectionSet FileBackupOptions::CreateSource(RemoteAccess& target,
                                                         const BackupPrinter& printer) const {
  // Without credentials the access request is still made, with an empty name and password.
  const auto [userName, password] = Include.GetCredentials().value_or(Common::Credentials{});
  const Por::SharedUnit access =
      Por::Share(Dml::Client::CreateRequestWithAccessToken(Por::Composite(), {userName, password}));

  Gtob::Dto::ProtectionSet source;
  const auto include = Gtob::Backup::MakeInclusionsSourceContainer(source, access);
  const std::u16string_view protocol = VirtualMachine.IsSpecified() ? VmFileProtocol : FileProtocol;
  // The paths as typed, or with the machine's name before each where they are asked so: a line of
  // many paths is not copied to be asked.
  const std::vector<Common::TypedText> onMachine =
      VirtualMachine.IsSpecified() ? BuildItemPaths() : std::vector<Common::TypedText>();
  const std::vector<Common::TypedText>& asked =
      VirtualMachine.IsSpecified() ? onMachine : *Include.GetPaths();
  // Each path is named as the line shows it, the machine's name before it where it was asked so:
  // in the search's own texts too, so that a failure quotes it so.
  const auto showAt = [&](std::size_t index) {
    // An index into `asked` fits the option too, since BuildItemPaths keeps the number and order
    // of the paths.
    return Include.GetOption().ShownAt(index).GetText();
  };
  const auto shownAsked = [&](std::size_t index) {
    return Common::ShownValue(VirtualMachine.IsSpecified()
                                  ? VirtualMachine.ShowText().GetText() + u'/' + showAt(index)
                                  : showAt(index));
  };
  std::vector<std::size_t> unresolved;
  target.GetItemProvider()
      .ResolvePaths(asked, shownAsked, protocol, access, include, unresolved)
      .ThrowIfFailed();
  // Reached only when the search itself succeeded, so a failed search is not reported as paths
  // that found nothing.
  std::vector<std::u16string> shownUnresolved;
  for (const std::size_t index : unresolved)
    shownUnresolved.push_back(shownAsked(index).GetText());
  // Every path typed, where none found anything, which the refusal names.
  std::vector<std::u16string> shown;
  // If one of two paths is found, `shown` stays empty and `shownUnresolved` holds the other; if
  // neither is, both lists hold two, but `shown` lacks the machine's name.
  if (source.Inclusions.empty()) {
    for (std::size_t each = 0; each < asked.size(); ++each)
      shown.push_back(showAt(each));
  }
  CheckResolvedSource(source, shown, shownUnresolved, printer);
  return source;
}

std::vector<Common::TypedText> FileBackupOptions::BuildItemPaths() const {
  // Works on a copy, so that the option keeps its paths as typed. With the machine text `vm1`,
  // `C:/data` becomes `vm1/C:/data`.
  std::vector<Common::TypedText> paths = *Include.GetPaths();
  if (VirtualMachine.IsSpecified()) {
    for (Common::TypedText& path : paths)
      path = Common::TypedText(VirtualMachine.GetText() + u'/' + path.Typed());
  }
  return paths;
}

}  // namespace CommandLine::BackupCommand
