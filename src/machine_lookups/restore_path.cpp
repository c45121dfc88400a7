#include "machine_lookups/restore_path.h"

#include "base/common/format.h"
#include "domains/secure_zone/strid_helper.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/space_numbering.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t OpenSource = 3;

class AsIsRestorePath final : public RestorePath {
public:
  explicit AsIsRestorePath(std::u16string item) : Item(std::move(item)) {}

  std::u16string GetPath(RemoteAccess&) const override { return Item; }

private:
  const std::u16string Item;
};

class RestoreVolumePath final : public RestorePath {
public:
  RestoreVolumePath(std::u16string item, std::u16string sliceUri, std::u16string archivePassword,
                    AccessManagement::Logon credentials, bool byNumber)
    : Item(std::move(item)),
      SliceUri(std::move(sliceUri)),
      ArchivePassword(std::move(archivePassword)),
      Credentials(std::move(credentials)),
      ByNumber(byNumber) {}

  std::u16string GetPath(RemoteAccess& target) const override {
    DiskManagement::Context open{.Code = OpenSource};
    const DiskManagement::DiskModel model =
        OpenBackupDiskView(target, SliceUri, Credentials, ArchivePassword, open);
    std::list<DiskManagement::Object> objects{{.Strid = Item}};
    Call(target, model.Request(DiskManagement::DiskManager::ResolveStrids, objects));
    const std::optional<std::uint32_t> resolved = DiskManagement::ResolvedIds(objects).front();
    if (!resolved)
      ThrowUnresolved();
    const std::uint32_t id = *resolved;

    const DiskManagement::ModelMachine& source = model.Layout(DiskManagement::Side::Source);
    if (const auto disk = source.DiskOfId(id))
      return Common::Format(u"{0}", disk->Number());

    // Dynamic volumes have no disk of their own to be named by.
    const auto space = source.SpaceOfId(id);
    if (!space || !space->IsVolume() || space->IsDynamic())
      ThrowUnresolved();
    const auto disk = space->FirstDisk();
    if (!disk)
      ThrowUnresolved();
    // The name that the listings show of it, and the recover commands take back.
    const std::u16string name = NameOn(*space, *disk, ByNumber);
    if (name.empty())
      ThrowUnresolved();
    return name;
  }

private:
  [[noreturn]] void ThrowUnresolved() const {
    throw Common::Error(Code::PathItemNotResolved, Common::Format(Msg::PathItemNotResolved, Item));
  }

  const std::u16string Item;
  const std::u16string SliceUri;
  const std::u16string ArchivePassword;
  const AccessManagement::Logon Credentials;
  const bool ByNumber;
};

}  // namespace

std::unique_ptr<RestorePath> CreateAsIsRestorePath(std::u16string item) {
  return std::make_unique<AsIsRestorePath>(std::move(item));
}

std::unique_ptr<RestorePath> CreateRestoreVolumePath(std::u16string item, std::u16string sliceUri,
                                                     std::u16string archivePassword,
                                                     AccessManagement::Logon credentials,
                                                     bool byNumber) {
  return std::make_unique<RestoreVolumePath>(std::move(item), std::move(sliceUri),
                                             std::move(archivePassword), std::move(credentials),
                                             byNumber);
}

}  // namespace CommandLine
