// An option written without a value names nothing: a script whose variable is empty must not come
// to act on the newest backup, every file, no password or no place.

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

using EmptyValue = WithTapes;

constexpr Common::ErrorCode EmptyValueCode = 0x1510042;

std::string EmptyValueText(const std::string& option) {
  return "Value of parameter '" + option + "' is empty.";
}

struct Refusal {
  std::string Line;
  /// The option that names nothing.
  std::string Option;
};

const Refusal Refusals[] = {
    // Backups and files: left out, each option keeps its meaning (the newest, everything).
    {"delete backup --loc=/srv/vault --arc=docs --backup=", "backup"},
    {"recover file --loc=/srv/vault --arc=docs --file= --target=/tmp/r", "file"},
    {"recover file --loc=/srv/vault --arc=docs --backup= --file=/home --target=/tmp/r", "backup"},
    {"recover disk --loc=/srv/vault --arc=sys --backup= --disk=1 --target_disk=2", "backup"},
    {"recover mbr --loc=/srv/vault --arc=sys --backup= --disk=1 --target_disk=2", "backup"},
    {"recover smart_disk --loc=/srv/vault --arc=sys --backup= --disk=1 --target_disk=2", "backup"},
    {"recover lvm_structure --loc=/srv/vault --arc=sys --backup=", "backup"},
    {"recover vm --loc=/srv/vault --arc=web --backup= --vmname=web", "backup"},
    {"mount --loc=/srv/vault --arc=sys --backup= --volume=1-1 --mount_point=/mnt/sys", "backup"},
    {"mount vm --loc=/srv/vault --arc=web --backup=", "backup"},
    {"export backup --loc=/srv/vault --arc=docs --backup= --target=/mnt/o --target_arc=copy",
     "backup"},
    {"convert full --loc=/srv/vault --arc=docs --backup=", "backup"},
    {"replicate backup --loc=/srv/vault --arc=docs --backup= --target=/mnt/o", "backup"},
    {"validate backup --loc=/srv/vault --arc=docs --backup=", "backup"},
    {"list content --loc=/srv/vault --arc=docs --backup=", "backup"},
    // Passwords: an archive or a zone meant to be protected would get none.
    {"backup file --include=/etc --loc=/srv/vault --arc=docs --password=", "password"},
    {"backup disk --loc=/srv/vault --arc=sys --password=", "password"},
    {"backup disk --loc=/srv/vault --arc=sys --encryption=aes256 --password=", "password"},
    {"create hsz --disk=1 --hsz_size=4GB --password=", "password"},
    {"change archive password --loc=/srv/vault --arc=docs --new_password=", "new_password"},
    // Targets, places, names and lists that a service would have to guess.
    {"export archive --loc=/srv/vault --arc=docs --target=/mnt/o --target_arc=", "target_arc"},
    {"export backup --loc=/srv/vault --arc=docs --target=/mnt/o --target_arc=", "target_arc"},
    {"replicate backup --loc=/srv/vault --arc=docs --target=/mnt/o --target_arc=", "target_arc"},
    {"consolidate backup --loc=/srv/vault --arc=docs --backup=5E6C1A00-7D2B-4C8E-9F30-00000000000A "
     "--target_arc=",
     "target_arc"},
    {"mount --loc=/srv/vault --arc=sys --volume=1-1 --mount_point= --rw", "mount_point"},
    {"catalog delete vault --loc=", "loc"},
    {"catalog vault --loc=", "loc"},
    {"validate vault --loc=", "loc"},
    {"compact vault --service=hsn --name=", "name"},
    {"rescan tape --tapes=", "tapes"},
    {"rescan tape --tapes=T1 --loc=", "loc"},
    {"inventory tape --mode=full --slots=", "slots"},
    {"eject tape --tape=", "tape"},
    {"fallback vm --vmid=D5E6F708-293A-44B5-86D7-E8F90A1B2C3D --target_name=", "target_name"},
    // Logons, and the machines and places that they are for.
    {"add machine --service=hms --machine_address=m1 --credentials=", "credentials"},
    {"attach storagenode --service=hms --machine_address=n1 --credentials=", "credentials"},
    {"deploy vm_agent --service=hms --vsphere_address=vc --credentials=", "credentials"},
    {"deploy vm_agent --service=hms --vsphere_address= --credentials=admin,pw", "vsphere_address"},
    {"deploy vm_agent --service=hms --vsphere_address=vc --vmname=", "vmname"},
    {"deploy vm_agent --service=hms --vsphere_address=vc --vmstorage=", "vmstorage"},
    {"list export_domain_vms --rhevm=rhev --credentials= --export_domain=exp", "credentials"},
    {"list export_domain_vms --rhevm= --export_domain=exp", "rhevm"},
    {"import export_domain_vm --rhevm=rhev --export_domain= --vmname=web", "export_domain"},
    {"import export_domain_vm --rhevm=rhev --export_domain=exp --vmname=web --target_cluster=",
     "target_cluster"},
    {"import export_domain_vm --rhevm=rhev --export_domain=exp --vmname=web --target_storage=",
     "target_storage"},
    {"delete export_domain_vm --rhevm=rhev --export_domain= --vmname=web", "export_domain"},
    {"recover vm --loc=/srv/vault --arc=web --vmname=", "vmname"},
    {"recover vm --loc=/srv/vault --arc=web --vmname=web --vmstorage=", "vmstorage"},
    {"finalize vm_recovery --vmname=web --new_vmname=", "new_vmname"},
    {"mount vm --loc=/srv/vault --arc=web --target_vmname=", "target_vmname"},
    {"recover vms --loc= --backups=B1", "loc"},
    // The general options: a log that is never written, a host that is no machine.
    {"eject tape --tape=7 --log=", "log"},
    {"eject tape --tape=7 --host=", "host"},
    // Every way of writing no value.
    {"delete backup --loc=/srv/vault --arc=docs --backup=,", "backup"},
    {"delete backup --loc=/srv/vault --arc=docs --backup ''", "backup"},
    {"delete backup --loc=/srv/vault --arc=docs --backup", "backup"},
    {"delete backup --loc=/srv/vault --arc=docs -f=empty_backup.txt", "backup"},
    {"run from_xml --loc=delete_backup.xml", "backup"},
    {"run from_xml --loc=recover_file.xml", "file"},
};

TEST_F(EmptyValue, IsRefusedForWhatNamesAnythingBeforeAnythingIsSent) {
  Folder.Write("empty_backup.txt", "--backup=\"\"\n");
  Folder.Write("delete_backup.xml",
               R"(<c value="delete backup" version="11"><loc value="/srv/vault"/>)"
               R"(<arc value="docs"/><backup/></c>)");
  Folder.Write("recover_file.xml",
               R"(<c value="recover file" version="11"><loc value="/srv/vault"/>)"
               R"(<arc value="docs"/><file value=""/><target value="/tmp/r"/></c>)");

  for (const auto& [line, option] : Refusals) {
    EXPECT_THAT(Halvcmd(line), FailedWith(EmptyValueCode, EmptyValueText(option))) << line;
    EXPECT_THAT(Service.GetHellos(), IsEmpty()) << line;
  }
  EXPECT_THAT(Service.GetMessages(), IsEmpty());
}

TEST_F(EmptyValue, KeepsItsMeaningForSwitchesDescriptionsLabelsFiltersAndTheOutput) {
  // A switch without a value is on.
  const auto progress = Halvcmd("eject tape --tape=7 --description= --progress=");
  EXPECT_EQ(progress.Status, 0) << progress.Err;
  EXPECT_THAT(progress.Err, HasSubstr("100%"));
  for (const std::string line : {"edit tape --tape=T1 --label=Monday --description= --output=",
                                 "create tape_pool --name=spare --tapes= --replenishable="})
    EXPECT_THAT(Halvcmd(line), Succeeded()) << line;
  // One message each, but for the blank description that edit tape sends: no tapes to move send
  // nothing of their own.
  EXPECT_THAT(Work.GetMessages(), SizeIs(4));
}

}  // namespace
}  // namespace Testing
