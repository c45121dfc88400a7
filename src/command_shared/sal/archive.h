#pragma once

#include <functional>
#include <string_view>

#include "base/common/shown_text.h"
#include "base/common/shown_value.h"
#include "command_shared/sal/slice_info.h"
#include "framework/host_api/remote_access.h"

namespace Sal {

/// A backup that was found in its archive.
class Slice {
public:
  explicit Slice(Gtob::Gxt::Item item) : Source(std::move(item)) {}

  const Gtob::Gxt::ItemKey& GetKey() const { return Source.ID; }
  SliceInfo GetInfo() const { return CreateSliceInfo(Source); }

private:
  Gtob::Gxt::Item Source;
};

/// An archive that Vault::GetArchive has found. It needs its target to live, but not its vault.
/// Every call asks the service anew, and throws its failure.
class Archive {
public:
  /// `query` is the context in which the archive's children are asked for.
  Archive(CommandLine::RemoteAccess& target, Gtob::Gxt::ItemKey key, Por::SharedUnit query)
    : Target(target), Key(std::move(key)), Query(std::move(query)) {}

  const Gtob::Gxt::ItemKey& GetKey() const { return Key; }

  /// The one backup with the id, in exactly this letter case. Throws Code::BackupNotFound for none,
  /// and Code::ArchiveAnswerContradicted for two, or for one that the service describes as another.
  /// A refusal of two quotes the id as `shown`, and the backups' addresses that the service
  /// answered as `line` shows a service's text.
  Slice GetSlice(std::u16string_view id, const Common::ShownValue& shown,
                 const Common::ShownLine& line) const;

  /// Hands over every backup, in the service's order.
  void GetSlices(const std::function<void(const SliceInfo&)>& consume) const;

private:
  void Browse(const Gtob::Gxt::ItemConsumer& consumer) const;

  CommandLine::RemoteAccess& Target;
  Gtob::Gxt::ItemKey Key;
  Por::SharedUnit Query;
};

}  // namespace Sal
