#include "tests/support/fake_service/archives/archives.h"

#include <algorithm>
#include <mutex>

#include "interfaces/location.h"
#include "interfaces/probe.h"

namespace Fake {

using namespace ArchiveManagement;
using AccessManagement::Logon;
using Common::Error;
using Text = std::u16string;
using Texts = std::vector<Text>;

namespace {

void CheckPassword(const Text& given, const Text& expected) {
  if (given != expected)
    throw Error(Archives::WrongPasswordCode, u"The password is wrong.");
}

template <typename Entry, typename Predicate>
const Entry& Find(const std::vector<Entry>& entries, Predicate isWanted) {
  const auto found = std::ranges::find_if(entries, isWanted);
  if (found == entries.end())
    throw Error(Archives::NotFoundCode, u"There is no such archive or backup.");
  return *found;
}

void ServeLocations(FakeService& service) {
  using namespace LocationManagement;
  service.Handle(ProbeManagement::ProbeManager::CheckLocationAccess,
                 [](auto&, auto&, std::uint32_t mode, std::uint32_t& granted) { granted = mode; });
  service.Handle(LocationManager::FindLocation,
                 [](const Text& uri, auto&, bool, Location& found) { found.LocationUri = uri; });
  service.Succeed(ArchiveManager::ReindexLocation);
}

}  // namespace

class Archives::Catalog {
public:
  struct Archive {
    Text Vault;
    Text Password;
    ArchiveInfo Info;
  };

  struct Backup {
    Text ArchiveUri;
    SliceInfo Info;
  };

  void Add(Archive archive) {
    const std::scoped_lock lock(Mutex);
    AllArchives.push_back(std::move(archive));
  }

  void Add(Backup backup) {
    const std::scoped_lock lock(Mutex);
    AllBackups.push_back(std::move(backup));
  }

  void FindArchive(const Text& vault, const Text& name, const Logon&, ArchiveInfo& info) const {
    const std::scoped_lock lock(Mutex);
    const auto isWanted = [&](const Archive& archive) {
      return archive.Vault == vault && archive.Info.Settings.Name == name;
    };
    info = Find(AllArchives, isWanted).Info;
  }

  void GetArchivesInfo(const Texts& uris, const Logon&, std::vector<ArchiveInfo>& infos) const {
    const std::scoped_lock lock(Mutex);
    for (const Text& uri : uris)
      infos.push_back(GetArchive(OwnerOf(uri)).Info);
  }

  void GetSlicesUri(const Text& archiveUri, const Text& password, const Logon&,
                    const SliceFilter& filter, Texts& uris) const {
    const std::scoped_lock lock(Mutex);
    CheckPassword(password, GetArchive(archiveUri).Password);
    for (const auto& [owner, info] : AllBackups) {
      if (owner == archiveUri && (!info.IsSliceDeleted || filter.IncludeMarkedAsDeleted))
        uris.push_back(info.SliceUri);
    }
  }

  void GetSlicesInfo(const Texts& uris, const Text& password, const Logon&,
                     const GetSlicesInfoOptions&, std::vector<SliceInfo>& infos) const {
    const std::scoped_lock lock(Mutex);
    for (const Text& uri : uris) {
      const Backup& backup = Find(AllBackups, [&](auto& one) { return one.Info.SliceUri == uri; });
      CheckPassword(password, GetArchive(backup.ArchiveUri).Password);
      infos.push_back(backup.Info);
    }
  }

private:
  /// The service tells of an archive by the URI of any of its backups too.
  const Text& OwnerOf(const Text& uri) const {
    const auto backup = std::ranges::find_if(
        AllBackups, [&](const Backup& one) { return one.Info.SliceUri == uri; });
    return backup == AllBackups.end() ? uri : backup->ArchiveUri;
  }

  const Archive& GetArchive(const Text& uri) const {
    return Find(AllArchives, [&](const Archive& one) { return one.Info.ArchiveUri == uri; });
  }

  mutable std::mutex Mutex;
  std::vector<Archive> AllArchives;
  std::vector<Backup> AllBackups;
};

Archives::Archives(FakeService& service, ItemTree tree)
  : Tree(std::move(tree)), Known(std::make_shared<Catalog>()) {
  service.Handle(ArchiveManager::FindArchive, std::bind_front(&Catalog::FindArchive, Known));
  service.Handle(ArchiveManager::GetArchivesInfo,
                 std::bind_front(&Catalog::GetArchivesInfo, Known));
  service.Handle(ArchiveManager::GetSlicesUri, std::bind_front(&Catalog::GetSlicesUri, Known));
  service.Handle(ArchiveManager::GetSlicesInfo, std::bind_front(&Catalog::GetSlicesInfo, Known));
  ServeLocations(service);
}

Archives::Key Archives::Add(const Text& vault, ArchiveInfo archive, const Text& password) {
  const Key key = AddArchive(Tree, AddVault(Tree, vault), archive);
  Tree.SetGuard(key, [password](const Por::Unit& context) {
    CheckPassword(context.GetOr("ArchivePassword", Text()), password);
  });
  archive.ArchiveUri = key.GetLocalID();
  Known->Add({vault, password, std::move(archive)});
  return key;
}

Archives::Key Archives::AddBackup(const Key& archive, std::u16string_view id, SliceInfo backup) {
  const Key key = AddSlice(Tree, archive, id, backup);
  backup.SliceUri = key.GetLocalID();
  Known->Add({archive.GetLocalID(), std::move(backup)});
  return key;
}

}  // namespace Fake
