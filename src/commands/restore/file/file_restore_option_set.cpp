#include "commands/restore/file/file_restore_option_set.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "definitions/types/vm/exclude_disks_flag.h"
#include "framework/host_api/item_provider.h"
#include "framework/options/overwrite_option.h"
#include "framework/utils/backup_paths.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "interfaces/archive.h"
#include "machine_lookups/item_protocols.h"
#include "messages/parameters.h"
#include "messages/restore_commands.h"
#include "remoting/dml/access_token.h"

namespace CommandLine::RestoreCommand {
namespace {

using Common::Error;
using FileManagement::PathListItem;
using FileManagement::PathListItemType;

constexpr std::u16string_view WholeBackupPath = u"hvfs:/slice";

/// For each path the service lists the items that lead to it, which end with the item itself: one
/// list for each path, in their order. The item must be the path asked, as the backup's file system
/// names it; the service's text of it is the one sent on. Any other answer is refused before
/// anything is sent, naming both: a folder above the file, or another item, would be recovered in
/// its place. A path asked is named as the line shows it, one answered as MaskValue shows it.
std::vector<std::u16string> ResolveInBackup(RemoteAccess& target, const ArchiveAccess& backup,
                                            const TextListOption& files) {
  std::vector<std::u16string> paths = files.TypedTexts();
  std::vector<std::vector<std::u16string>> subPaths;
  Call(target,
       ArchiveManagement::ArchiveManager::MakeResolveFileItemsRequest(
           backup.SliceUri, backup.ArchivePassword, backup.LocationCredentials, paths, subPaths));
  const auto quoted = [](const std::u16string& shown) { return u"'" + shown + u"'"; };
  if (subPaths.size() > paths.size()) {
    std::vector<std::u16string> asked;
    std::vector<std::u16string> answered;
    for (std::size_t index = 0; index < paths.size(); ++index)
      asked.push_back(quoted(files.ShownAt(index).GetText()));
    for (const auto& leading : subPaths)
      answered.push_back(quoted(MaskValue(leading.empty() ? u"" : leading.back())));
    throw Error(Code::ArchiveAnswerContradicted,
                Format(Msg::MorePathsAnswered, Utils::Join(asked), Utils::Join(answered)));
  }
  subPaths.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (subPaths[i].empty() || subPaths[i].back().empty())
      throw Error(Code::PathItemNotResolved, Format(Msg::PathItemNotResolved, files.ShownAt(i)));
    if (!Utils::IsSameBackupPath(paths[i], subPaths[i].back()))
      throw Error(
          Code::ArchiveAnswerContradicted,
          Format(Msg::PathAnsweredByAnother, files.ShownAt(i), MaskValue(subPaths[i].back())));
    paths[i] = std::move(subPaths[i].back());
  }
  return paths;
}

/// The id of the one item at "<virtual machine>/<path>": a path that two machines, or two folders,
/// answer to names neither. An item that the tree shows in two places counts once. It is named as
/// `shown`, which the line shows of it.
std::u16string ResolveFile(RemoteAccess& target, const std::u16string& name,
                           const std::u16string& shown, const AccessManagement::Logon& logon) {
  Por::Unit context = Dml::Client::CreateRequestWithAccessToken(Por::Composite(), logon);
  VM::AddExcludeDisksFlag(context);

  std::vector<Gtob::Gxt::Item> items;
  target.GetItemProvider()
      .ResolveEveryItem(name, Common::ShownValue(shown), VmFileProtocol,
                        Por::Share(std::move(context)),
                        [&items](Gtob::Gxt::Item&& item) {
                          if (std::ranges::none_of(items, [&item](const Gtob::Gxt::Item& held) {
                                return Gtob::Gxt::IsSameItem(held.ID, item.ID);
                              }))
                            items.push_back(std::move(item));
                          return false;
                        })
      .ThrowIfFailed();
  const Common::AnswerErrors errors{
      .Missing =
          [&](const std::u16string&) {
            return Error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, shown));
          },
      .Ambiguous =
          [&](const std::u16string&, const std::vector<Gtob::Gxt::Item>& all) {
            std::vector<std::u16string> ids;
            for (const Gtob::Gxt::Item& item : all)
              ids.push_back(FormatItemKey(item.ID));
            return Error(Code::InvalidArgument,
                         Format(Msg::PathNamesSeveralItems, shown, Utils::Join(ids)));
          }};
  return Common::TheOne(std::move(items), name, errors).ID.GetLocalID();
}

}  // namespace

FileRestoreOptionSet::FileRestoreOptionSet(OptionSource& source) {
  Consume(source, Files, Exclude, Destination, VirtualMachine, Overwrite, RecoverSecurity,
          OriginalDate, RecoverAbsolutePath);
  // In a virtual machine the target is looked up among its files before anything is sent.
  if (VirtualMachine.GetText().empty())
    RequireAbsolutePath(Destination);
}

void FileRestoreOptionSet::RefuseExclusions() const {
  if (Exclude.IsGiven())
    throw Error(Code::UnexpectedParameter, Format(Msg::ParameterNeedsMachine, Exclude.GetName()));
}

std::list<PathListItem> FileRestoreOptionSet::PreparePaths(RemoteAccess& target,
                                                           const ArchiveAccess& backup) const {
  std::list<PathListItem> items;
  const auto add = [&](PathListItemType type, const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths)
      items.push_back({type, path});
  };
  if (RecoversWholeBackup()) {
    add(PathListItemType::PATH_EXCLUDE, Exclude.TypedTexts());
    add(PathListItemType::PATH_INCLUDE, {std::u16string(WholeBackupPath)});
  } else {
    add(PathListItemType::PATH_INCLUDE, ResolveInBackup(target, backup, Files));
    add(PathListItemType::PATH_EXCLUDE, Exclude.TypedTexts());
  }
  return items;
}

std::u16string FileRestoreOptionSet::GetDestinationPath(RemoteAccess& target) const {
  const std::u16string machine = VirtualMachine.GetText();
  if (machine.empty())
    return Destination.GetUri();
  return ResolveFile(target, machine + u'/' + Destination.GetUri(),
                     VirtualMachine.ShowText().GetText() + u'/' + Destination.ShownValue(),
                     Destination.GetLogon());
}

void FileRestoreOptionSet::FillFileRestoreParams(FileManagement::FileRestoreParams& params) const {
  params.RestoreToOriginalLocation = !Destination.IsGiven();
  params.RestoreAbsolutePaths = RecoverAbsolutePath.IsEnabled() || params.RestoreToOriginalLocation;
  params.DestinationCredentials = Destination.GetLogon();
  RecoverSecurity.CopyTo(params.RestoreSecurity);
  if (Overwrite.IsGiven())
    params.Overwrite = static_cast<FileManagement::OverwriteFiles>(
        GetOverwriteOption(Overwrite.Value().Typed(), Overwrite.Shown()));

  ConfigurationManagement::RestoreConfiguration& configuration = params.FileRestoreOptions;
  RecoverSecurity.CopyTo(configuration.FilesSecurity.PreserveSecuritySettings);
  if (OriginalDate.IsGiven())
    configuration.Additional.SetCurrentDateTime = !OriginalDate.IsEnabled();
  configuration.Additional.RestoreMountPointContent = RecoversWholeBackup();
}

Gtob::Restore::FileMapping FileRestoreOptionSet::MakeFileMapping(RemoteAccess& target) const {
  Gtob::Restore::FileMapping mapping;
  if (OriginalDate.IsGiven())
    mapping.SetUseOriginalDate(OriginalDate.IsEnabled());
  if (Overwrite.IsGiven())
    mapping.SetOverwriteExisting(static_cast<std::uint32_t>(
        GetOverwriteOption(Overwrite.Value().Typed(), Overwrite.Shown())));
  mapping.SetRestoreAbsolutePath(RecoverAbsolutePath.IsEnabled());
  if (Destination.IsGiven() || VirtualMachine.IsSpecified())
    mapping.SetTargetPath(GetDestinationPath(target));
  mapping.SetLocationCredentials(Destination.GetLogon());
  if (RecoverSecurity.IsGiven())
    mapping.SetRestoreSecurityAttributes(RecoverSecurity.IsEnabled());
  return mapping;
}

}  // namespace CommandLine::RestoreCommand
