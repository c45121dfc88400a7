#include <gmock/gmock.h>

#include "interfaces/archive.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace ArchiveManagement {
namespace {

using Testing::Packet;

TEST(ArchiveManager, ResolvesPathsIntoListsOfListsUnderAnObscuredPassword) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcDEF");
  std::vector<std::vector<std::u16string>> subPaths{{u"stale"}};

  const auto request = ArchiveManager::MakeResolveFileItemsRequest(
      u"s1", u"secret", {u"bob", u"pw"}, {u"/a", u"/b"}, subPaths);

  EXPECT_EQ(request->WriteRequestPacket(),
            Packet("<request_ArchiveManager_ResolveFileItems><sliceUri>s1</sliceUri>"
                   "<archivePassword>cqzmownK6b+3hv7EyLdnD+2Hs1D6j3NS7CKdTsfjQHHdiw=="
                   "</archivePassword><locationCredentials><UserName>bob</UserName>"
                   "<Password>pw</Password></locationCredentials>"
                   "<paths><vector><item>/a</item><item>/b</item></vector></paths>"
                   "</request_ArchiveManager_ResolveFileItems>"));

  const Common::Error outcome = request->ReadReplyPacket(
      Packet("<reply_ArchiveManager_ResolveFileItems><result>AQ==</result><subPaths><vector>"
             "<item><vector></vector></item>"
             "<item><vector><item>/b/1</item><item>/b/2</item></vector></item>"
             "</vector></subPaths></reply_ArchiveManager_ResolveFileItems>"));

  EXPECT_EQ(outcome.GetCode(), 0u) << outcome;
  EXPECT_EQ(subPaths, (decltype(subPaths){{}, {u"/b/1", u"/b/2"}}));
}

}  // namespace
}  // namespace ArchiveManagement
