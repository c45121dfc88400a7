// No password or credentials that these commands are given is shown, traced or logged, whether
// they succeed or their activity fails.

#include "interfaces/migration.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

class VmSecrets : public CliTest {
protected:
  VmSecrets() {
    const auto web = Archives.Add(u"ftp://al:hunter2@nas/vault",
                                  {.Type = 2, .Settings = {.Name = u"web"}}, u"hunter2");
    Archives.AddBackup(web, u"B1", {.MetaInformation = {{"vm", u"web"}}});
    Service.Handle(
        MigrationManagement::MigrationManager::GetVMInfoFromMeta,
        [](const std::u16string& meta, MigrationManagement::VMInfo& info) { info.Name = meta; });
    const auto esx = Fake::AddVmServer(Tree, u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B", u"esx1");
    Fake::AddVmOn(Tree, esx, u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", u"web");
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
};

TEST_F(VmSecrets, AreNeitherShownNorTracedNorLogged) {
  const std::string archive =
      "--loc=ftp://al:hunter2@nas/vault --credentials=al,hunter2 --arc=web --password=hunter2 ";
  const std::string host =
      " --host=127.0.0.1:" + std::to_string(Service.ListenOnTls()) + " --credentials=al,hunter2";
  const std::string lines[] = {
      "mount vm " + archive + "--vmname=web",
      "mount vm " + archive + "--backup=B1" + host,
      "umount vm --vmname=web" + host,
      "save vm_changes --vmname=web" + host,
      "delete vm --vmid=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71" + host,
      "finalize vm_recovery --vmname=web" + host,
      "finalize_vm_recovery --vmname=web --new_vmname=kept" + host,
  };
  std::string everything;
  for (const bool fail : {false, true}) {
    if (fail)
      Work.FailEach(Common::Error(0x40011, u"Cannot reach 'ftp://al:hunter2@nas/vault'."));
    const std::vector<std::string> told = RunTraced(lines, fail ? 1 : 0);
    for (std::size_t line = 0; line < told.size(); ++line) {
      EXPECT_THAT(told[line], Not(HasSubstr("hunter"))) << lines[line];
      everything += told[line];
    }
  }
  // The traces and the logs were there to be searched.
  EXPECT_THAT(everything, HasSubstr("LocationCredentials"));
  EXPECT_THAT(everything, HasSubstr("ArchivePassword"));
  EXPECT_THAT(everything, HasSubstr("ftp://al:*@nas/vault"));
  EXPECT_THAT(everything, HasSubstr("FinalizedName"));
}

}  // namespace
}  // namespace Testing
