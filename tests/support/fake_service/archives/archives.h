#pragma once

#include <memory>
#include <string>

#include "interfaces/archive.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Fake {

/// Archives and backups that a fake service both shows in its item tree and describes through the
/// calls by which a command resolves a backup. Each key's local id is the URI of what was added.
///
///     Archives archives(service, tree);
///     const auto docs = archives.Add(u"/srv/vault", {.Type = 1, .Settings = {.Name = u"docs"}});
///     const auto backup = archives.AddBackup(docs, u"B1", {.CreationTime = 1700000000});
///     AddSliceFile(tree, backup, u"/etc/fstab", 512, 1690000000);
///
/// Every location exists, grants access and can be reindexed. The message that reindexes one
/// archive is an activity, and so is left to Activities. Safe on any thread; copies share one
/// state, and the service keeps one of its own.
class Archives {
public:
  using Key = ItemTree::Key;

  static constexpr Common::ErrorCode NotFoundCode = 0x40011;
  static constexpr Common::ErrorCode WrongPasswordCode = 0x40014;

  Archives(FakeService& service, ItemTree tree);

  /// Its backups are refused to whoever gives another password.
  Key Add(const std::u16string& vault, ArchiveManagement::ArchiveInfo archive,
          const std::u16string& password = {});

  /// Backups are served in the order in which they were added.
  Key AddBackup(const Key& archive, std::u16string_view id,
                ArchiveManagement::SliceInfo backup = {});

private:
  class Catalog;

  ItemTree Tree;
  std::shared_ptr<Catalog> Known;
};

}  // namespace Fake
