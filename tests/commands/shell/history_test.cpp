#include "commands/shell/history.h"

#include <gtest/gtest.h>

#include "base/common/text_conversion.h"
#include "framework/utils/command_tree.h"

namespace CommandLine {
namespace {

struct OneItemStore final : StateStore {
  std::shared_ptr<StateItem> Get(std::string_view) const override { return Item; }
  void Put(std::string_view, std::shared_ptr<StateItem> item) override { Item = std::move(item); }

  std::shared_ptr<StateItem> Item;
};

TEST(History, OutlivesItsConsoleAndKeepsNoPassword) {
  OneItemStore store;
  for (const auto line :
       {uR"(list  vaults --loc="/srv/a b")", u"", uR"(c --credentials="u,a b" -v)",
        u"c --new_password hunter", u"c --loc=ftp://u:hunter@h",
        u"c --arc=a \u200F--password=hunter x--password hunter",
        u"c --include=/a x--pasword=hunter pasword=hunter /a=password=hunter"})
    GetHistory(store, "history")->Append(line);

  EXPECT_EQ(
      GetHistory(store, "history")->GetLines(),
      (std::vector<std::u16string>{
          uR"(list  vaults --loc="/srv/a b")", u"", u"c --credentials=* -v", u"c --new_password *",
          u"c --loc=ftp://u:*@h", u"c --arc=a \u200F--password=* * *", u"c --include=/a x* * *"}));

  // A line that a command read, as its parser placed its words: as typed where every word shows
  // so, else as the command's line shows.
  Por::Unit command;
  command.Set(CommandTree::RawCommand, u"c --loc=/v --pasword=*");
  GetHistory(store, "history")->Append(u"c  --loc=/v", command);
  command.Set(CommandTree::ShownWords, Por::Array{std::uint64_t{2}, u"--pasword=*"});
  GetHistory(store, "history")->Append(u"c --loc=/v --pasword=hunter", command);
  const std::vector<std::u16string> lines = GetHistory(store, "history")->GetLines();
  EXPECT_EQ(lines[lines.size() - 2], u"c  --loc=/v");
  EXPECT_EQ(lines.back(), u"c --loc=/v --pasword=*");

  store.Item = std::make_shared<StateItem>();
  EXPECT_EQ(GetHistory(store, "history"), nullptr);
}

// Nor a password behind a dash of any width inside a value, nor one that follows a secret's name
// in a list, its first value or a further one.
TEST(History, KeepsNoPasswordBehindAnyDashNorAfterASecretsNameInAList) {
  OneItemStore store;
  const std::u16string_view lines[] = {
      u"list backups --loc=/v --arc=x\u2014password=hunter",
      u"list backups --loc=/v --arc=\u2212\u2212new_password:hunter",
      u"list backups --loc=/v --arc=x\uFF0Dcredentials\uFF1Ahunter",
      u"list backups --loc=/v --arc=\u2010recovery_password=hunter --output=raw",
      u"backup file --include=/etc /home PASSWORD:hunter",
      u"backup file --include new_password hunter",
      u"backup file --include=/etc,new_password hunter",
  };
  for (const std::u16string_view line : lines) {
    GetHistory(store, "history")->Append(line);
    EXPECT_EQ(GetHistory(store, "history")->GetLines().back().find(u"hunter"), std::u16string::npos)
        << Common::Utf16ToUtf8(line);
  }
}

}  // namespace
}  // namespace CommandLine
