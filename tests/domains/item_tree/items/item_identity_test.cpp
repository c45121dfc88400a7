#include "domains/item_tree/items/item_identity.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"

namespace Gtob::Gxt {
namespace {

// A vault's item is named by the vault's address, read as an address: the secure zone by each of
// its names, a folder with or without a separator at its end. Any other item's id, and an id that
// reads as no address, is compared letter for letter.
TEST(ItemIdentity, NamesAVaultByItsAddressAndAnyOtherItemByItsId) {
  const std::pair<const char16_t*, const char16_t*> same[] = {
      {u"velt:/hsz", u"hsz"},
      {u"velt:hsz/", u"hvfs:/local?velt:/hsz"},
      {u"./hsz", u"velt:///hsz"},
      {u"/srv/vault", u"/srv/vault/"},
      {u"smb://NAS/share", u"smb://nas/share"},
  };
  for (const auto& [one, other] : same) {
    EXPECT_TRUE(IsSameItem({one, "dms:vault"}, {other, "dms:vault"}))
        << Common::Utf16ToUtf8(one) << " and " << Common::Utf16ToUtf8(other);
    EXPECT_FALSE(IsSameItem({one, "dms:archive"}, {other, "dms:archive"}))
        << Common::Utf16ToUtf8(one) << " and " << Common::Utf16ToUtf8(other);
  }
  const std::pair<const char16_t*, const char16_t*> other[] = {
      {u"velt:/hsz", u"/hsz"},      {u"hsz", u"hsz2"},
      {u"velt:/hsz", u"velt:/HSZ"}, {u"/srv/vault", u"/srv/Vault"},
      {u"hsz", u"hvfs:/local?hsz"}, {u"velt:<", u"velt:<<"},
  };
  for (const auto& [one, two] : other)
    EXPECT_FALSE(IsSameItem({one, "dms:vault"}, {two, "dms:vault"}))
        << Common::Utf16ToUtf8(one) << " and " << Common::Utf16ToUtf8(two);
  EXPECT_TRUE(IsSameItem({u"velt:<", "dms:vault"}, {u"velt:<", "dms:vault"}));
  EXPECT_FALSE(IsSameItem({u"hsz", "dms:vault"}, {u"hsz", "dms:archive"}));
}

}  // namespace
}  // namespace Gtob::Gxt
