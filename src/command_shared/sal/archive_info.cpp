#include "command_shared/sal/archive_info.h"

#include <algorithm>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "base/workers/interruption.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/reindex_archive.h"
#include "files/file/file_error.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/trace_utils.h"
#include "interfaces/archive.h"
#include "interfaces/probe.h"
#include "messages/sal.h"
#include "remoting/dml/access_token.h"
#include "requests/access/unanswered.h"

namespace CommandLine {
namespace {

using namespace ArchiveManagement;
using AccessManagement::Logon;
using Common::Error;

constexpr std::uint32_t ReindexAccessMode = 1;
/// A storage node keeps the indexes of its vaults by itself.
constexpr std::u16string_view ManagedVaultScheme = u"bsp";
/// A failure to reindex that does not keep the archive from being used.
constexpr Common::ErrorCode HarmlessReindexFailure = FileSystem::Code::NotSupported;

/// An answer that cannot be read leaves its fields empty, and must not pass for a URI.
std::u16string RequireUri(const std::u16string& uri) {
  if (uri.empty())
    throw Error(Code::NoArchiveInformation, Msg::CannotGetArchiveInformation);
  return uri;
}

bool HasAccess(RemoteAccess& target, const ArchiveAddress& archive) {
  std::uint32_t granted = 0;
  const Error failure = ProbeManagement::ProbeManager_Proxy(target.GetAccessPoint())
                            .CheckLocationAccess(archive.LocationUri, archive.Credentials,
                                                 ReindexAccessMode, granted);
  if (Binding::IsUnanswered(failure))
    throw failure;
  return !failure && granted;
}

Tol::CommandMessage MakeReindexMessage(const ArchiveAddress& archive) {
  DMS::ReindexArchiveCommand::NameSpecifiedRequest request;
  request.SetLocationUri(archive.LocationUri);
  request.SetLocationCredentials(archive.Credentials);
  request.SetArchiveName(archive.Name);
  request.SetArchivePassword(archive.Password);

  Tol::CommandMessage message = DMS::MakeReindexArchiveMessage(request);
  message.Environment = Por::Share(MakeTraceTagUnit());
  return message;
}

/// The URIs, for an error that lists them, without the passwords that they may hold.
template <typename Each, typename Uri>
std::u16string ListUris(const std::vector<Each>& all, Uri uriOf) {
  std::u16string list;
  for (const Each& each : all) {
    if (!list.empty())
      list += u", ";
    list += Common::MaskAddressPassword(uriOf(each));
  }
  return list;
}

/// The description of each listed backup, and of no other: a backup that the description leaves
/// out would pass for one that the archive does not hold (so that deleting "all the others" would
/// delete it too), and one that it adds is not the archive's.
void RequireListedBackups(const std::u16string& archiveUri, std::vector<std::u16string> listed,
                          const std::vector<SliceInfo>& described) {
  std::vector<std::u16string> uris;
  for (const SliceInfo& slice : described)
    uris.push_back(RequireUri(slice.SliceUri));
  std::ranges::sort(listed);
  std::ranges::sort(uris);
  if (listed == uris)
    return;
  const auto same = [](const std::u16string& uri) { return uri; };
  throw Error(
      Code::ArchiveAnswerContradicted,
      Common::Format(Msg::BackupsDescribedOtherwise, Common::MaskAddressPassword(archiveUri),
                     ListUris(listed, same), ListUris(uris, same)));
}

std::vector<SliceInfo> RequestSlices(RemoteAccess& target, const std::u16string& archiveUri,
                                     const std::u16string& password, const Logon& credentials) {
  const SliceFilter filter{.IncludeMarkedAsDeleted = true};
  std::vector<std::u16string> uris;
  Call(target,
       ArchiveManager::MakeGetSlicesUriRequest(archiveUri, password, credentials, filter, uris));
  if (uris.empty())
    return {};

  const GetSlicesInfoOptions options{.IncludeAdditionalInformation = false};
  std::vector<SliceInfo> slices;
  Call(target,
       ArchiveManager::MakeGetSlicesInfoRequest(uris, password, credentials, options, slices));
  RequireListedBackups(archiveUri, std::move(uris), slices);
  return slices;
}

std::u16string UriOf(const Gtob::Gxt::Item& archive) {
  return archive.ID.GetLocalID();
}

}  // namespace

ArchiveInfo RequestArchiveInfo(RemoteAccess& target, const std::u16string& uri,
                               const AccessManagement::Logon& credentials, ArchiveNamed named) {
  const std::vector uris{uri};
  std::vector<ArchiveInfo> archives;
  auto request = ArchiveManager::MakeGetArchivesInfoRequest(uris, credentials, archives);
  if (named == ArchiveNamed::ByABackup)
    request->HoldItemsAs(Binding::KeyRelation::Holding);
  Call(target, std::move(request));
  if (archives.empty())
    throw Error(Code::NoArchiveInformation, Msg::CannotGetArchiveInformation);
  return std::move(archives.front());
}

Gtob::Gxt::Item FindArchiveItem(RemoteAccess& target, const ArchiveAddress& archive,
                                const Por::SharedUnit& context) {
  std::vector<Gtob::Gxt::Item> found;
  // An empty name is no archive's, whatever a service would answer to it.
  if (archive.Name.empty())
    throw MakeArchiveListError({}, archive.ShownName, ShowLocation(archive));
  const Error failure = target.GetItemProvider().FindChildrenByName(
      DMS::MakeVaultItemKey(archive.LocationUri), archive.Name, context,
      [&found](Gtob::Gxt::Item item) {
        found.push_back(std::move(item));
        return false;
      });
  if (failure)
    throw MakeArchiveListError(failure, archive.ShownName, ShowLocation(archive));
  // A child given for the name is held to the name, as the vault's children are found by it: one
  // of another name, letter case included, is no answer, and a service that gives it is not
  // believed about the others. Each names the archive as the line shows the name asked.
  const std::u16string& shown = archive.ShownName;
  const Common::AnswerErrors errors{
      .Missing =
          [&](const std::u16string&) {
            return MakeArchiveListError({}, shown, ShowLocation(archive));
          },
      .Ambiguous =
          [&](const std::u16string&, const std::vector<Gtob::Gxt::Item>& all) {
            return Error(Code::ArchiveNameAmbiguous,
                         Common::Format(Msg::ArchiveNameAmbiguous, shown,
                                        Common::MaskAddressPassword(archive.LocationUri),
                                        ListUris(all, UriOf)));
          },
      .Contradicted =
          [&](const std::u16string&, const Gtob::Gxt::Item& child) {
            return Error(
                Code::ArchiveAnswerContradicted,
                Common::Format(Msg::ArchiveOfAnotherName, shown,
                               Common::MaskAddressPassword(archive.LocationUri), child.PathElement,
                               Common::MaskAddressPassword(UriOf(child))));
          }};
  return Common::OneAnswer(
      std::move(found), archive.Name,
      [](const Gtob::Gxt::Item& child) -> const std::u16string& { return child.PathElement; },
      errors);
}

Gtob::Gxt::Item FindArchiveItem(RemoteAccess& target, const ArchiveAddress& archive,
                                Reindexing reindexing, const Por::SharedUnit& context) {
  if (reindexing == Reindexing::First) {
    if (const Error failure = ReindexArchive(target, archive))
      throw MakeArchiveListError(failure, archive.ShownName, ShowLocation(archive));
  }
  return FindArchiveItem(target, archive, context);
}

std::u16string RequestArchiveUri(RemoteAccess& target, const ArchiveAddress& archive) {
  Por::Unit context = Por::Composite();
  if (archive.Credentials != Logon{})
    Dml::Client::SetAccessToken(context, archive.Credentials);
  return RequireUri(
      FindArchiveItem(target, archive, Por::Share(std::move(context))).ID.GetLocalID());
}

std::vector<std::u16string> GetArchiveSliceUris(RemoteAccess& target, const ArchiveAddress& archive,
                                                Reindexing reindexing) {
  if (reindexing == Reindexing::First)
    ReindexArchive(target, archive).ThrowIfFailed();
  return GetArchiveSliceUris(target, RequestArchiveUri(target, archive), archive.Password,
                             archive.Credentials);
}

std::vector<std::u16string> GetArchiveSliceUris(RemoteAccess& target,
                                                const std::u16string& archiveUri,
                                                const std::u16string& password,
                                                const Logon& credentials) {
  std::vector<SliceInfo> slices =
      RequestSlices(target, RequireUri(archiveUri), password, credentials);
  std::ranges::stable_sort(slices, {}, &SliceInfo::CreationTime);
  std::vector<std::u16string> uris;
  uris.reserve(slices.size());
  for (const SliceInfo& slice : slices)
    uris.push_back(RequireUri(slice.SliceUri));
  return uris;
}

Error ReindexArchive(RemoteAccess& target, const ArchiveAddress& archive) {
  if (!HasAccess(target, archive) || archive.LocationUri.starts_with(ManagedVaultScheme))
    return {};

  /// Silent, but for whether the reindex was seen to succeed.
  class Reindexed final : public JobExecutionHandlerBase {
  public:
    void OnCompleted() override { Succeeded = true; }
    bool Succeeded = false;
  } reindexed;
  // It only readies the archive to be read: once it has succeeded, the command's work is as done
  // as it was before, and a listing that follows ends at an interrupt as any would.
  const bool workDone = Workers::Interruption::IsWorkDone();
  const Error result =
      target.GetRequestTarget().ExecutePreparatoryMessage(MakeReindexMessage(archive), reindexed);
  Workers::Interruption::SetWorkDone(workDone);
  if (result.Find(HarmlessReindexFailure))
    return {};
  // A step that succeeded fails only for an interrupt that came: the error says what the step did.
  if (result && reindexed.Succeeded)
    return Error(result.GetCode(), Common::Format(Msg::ArchiveReindexedThenInterrupted,
                                                  archive.ShownName, ShowLocation(archive)))
        .SetNested(result);
  return result;
}

std::u16string ShowLocation(const ArchiveAddress& archive) {
  if (!archive.ShownLocation.empty())
    return archive.ShownLocation;
  return Common::MaskAddressPassword(archive.LocationUri);
}

Common::Error MakeArchiveListError(const Common::Error& failure, std::u16string_view shownName,
                                   std::u16string_view shownLocation, Common::ErrorLocation where) {
  const auto text = Common::Format(Msg::ArchiveNotFound, shownName, shownLocation);
  const Common::Error cause = failure ? failure : Common::Error(Code::ArchiveNotFound, text, where);
  return Common::Error(Code::CannotListArchives, Msg::CannotListArchives, where).SetNested(cause);
}

}  // namespace CommandLine
