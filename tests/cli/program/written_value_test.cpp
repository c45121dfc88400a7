// A value is read as it was written. Tried as a script whose variables came out empty or blank
// would, no value moves into the place of another, no secret is other than the one written, and
// nothing that nobody named is sent.

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

using WrittenValue = WithTapes;

constexpr Common::ErrorCode EmptyValueCode = 0x1510042;
constexpr Common::ErrorCode InvalidValueCode = 0x151201F;
constexpr Common::ErrorCode UnexpectedCode = 0x1510050;
constexpr Common::ErrorCode NamedTwiceCode = 0x1510019;

const std::string Guid = "5E6C1A00-7D2B-4C8E-9F30-00000000000A";
const std::string Mount = "mount --loc=/srv/vault --arc=sys --volume=1-1,1-2 ";
const std::string BackUp = "backup file --include=/etc --loc=/srv/vault --arc=docs ";

std::string MemberEmpty(const std::string& option) {
  return "A value in the list of parameter '" + option + "' is empty.";
}

std::string ValueEmpty(const std::string& option) {
  return "Value of parameter '" + option + "' is empty.";
}

const std::string SecretCut =
    "A password may be followed by nothing but ',encrypted'. Put a "
    "password that holds a comma in double quotes, as in \"pa,ss\".";

struct Refusal {
  std::string Line;
  Common::ErrorCode Code;
  std::string Text;
};

const Refusal Refusals[] = {
    // Members left empty would move the others into their places.
    {Mount + "--mount_point=,/mnt/b", EmptyValueCode, MemberEmpty("mount_point")},
    {Mount + "--mount_point=/mnt/a,", EmptyValueCode, MemberEmpty("mount_point")},
    {Mount + "--letter=,F", EmptyValueCode, MemberEmpty("letter")},
    {Mount.substr(0, Mount.size() - 1) + ",,1-3 --mount_point=/mnt/a", EmptyValueCode,
     MemberEmpty("volume")},
    {"add machine --service=hms --machine_address=m1 --credentials=,s3cret", EmptyValueCode,
     MemberEmpty("credentials")},
    {"add machine --service=hms --machine_address=m1 --credentials=u,,encrypted", EmptyValueCode,
     MemberEmpty("credentials")},
    {"deploy vm_agent --service=hms --vsphere_address=vc --credentials=admin,pw "
     "--vmconnection_credentials=,pw",
     EmptyValueCode, MemberEmpty("vmconnection_credentials")},
    {BackUp + "--password=,encrypted", EmptyValueCode, MemberEmpty("password")},
    {"recover vms --loc=/srv/vault --backups=B1,,B2", EmptyValueCode, MemberEmpty("backups")},
    {"delete backup --loc=/srv/vault --arc=docs --backup=," + Guid, EmptyValueCode,
     MemberEmpty("backup")},
    // Members beyond their places would be dropped, or taken for a part of a password.
    {"create tape_pool --name=p --rewrites=5,E1,D1", InvalidValueCode,
     "Parameter 'rewrites' takes 2 values, separated by commas."},
    {"edit tape_pool --id=P1 --backups=5", InvalidValueCode,
     "Parameter 'backups' takes 2 values, separated by commas."},
    {BackUp + "'--password=Tr0ub4dor,&3'", InvalidValueCode, SecretCut},
    {BackUp + "--password=pw,encrypted,x", InvalidValueCode, SecretCut},
    {"create hsz --disk=1 --hsz_size=4GB --password=pa,ss", InvalidValueCode, SecretCut},
    {"change archive password --loc=/srv/vault --arc=docs --new_password=pa,ss", InvalidValueCode,
     SecretCut},
    {"add machine --service=hms --machine_address=m1 --credentials=u,pa,ss", InvalidValueCode,
     SecretCut},
    // Blanks name nothing, as no value does: a space, a tab, a no-break space, an ideographic
    // space.
    {"backup file --include=/etc '--loc= ' --arc=docs", EmptyValueCode, ValueEmpty("loc")},
    {"backup file --include=/etc --loc=/srv/vault '--arc=\t'", EmptyValueCode, ValueEmpty("arc")},
    {"export archive --loc=/srv/vault --arc=docs --target=/mnt/o --target_arc=\u00A0",
     EmptyValueCode, ValueEmpty("target_arc")},
    {"replicate backup --loc=/srv/vault --arc=docs --target=/mnt/o '--target_arc= '",
     EmptyValueCode, ValueEmpty("target_arc")},
    {"consolidate backup --loc=/srv/vault --arc=docs --backup=" + Guid + " '--target_arc= '",
     EmptyValueCode, ValueEmpty("target_arc")},
    {"recover vm --loc=/srv/vault --arc=web --vmname=\u3000", EmptyValueCode, ValueEmpty("vmname")},
    {"finalize vm_recovery --vmname=web '--new_vmname=  '", EmptyValueCode,
     ValueEmpty("new_vmname")},
    {"compact vault --service=hsn '--name= '", EmptyValueCode, ValueEmpty("name")},
    {"catalog delete vault '--loc= '", EmptyValueCode, ValueEmpty("loc")},
    {"delete export_domain_vm '--rhevm= ' --export_domain=exp --vmname=web", EmptyValueCode,
     ValueEmpty("rhevm")},
    {"add machine --service=hms --machine_address=m1 '--credentials= '", EmptyValueCode,
     ValueEmpty("credentials")},
    {"add machine --service=hms --machine_address=m1 '--credentials=al, '", EmptyValueCode,
     MemberEmpty("credentials")},
    {"inventory tape --mode=full '--slots= '", EmptyValueCode, ValueEmpty("slots")},
    {BackUp + "'--password= '", EmptyValueCode, ValueEmpty("password")},
    {"change archive password --loc=/srv/vault --arc=docs '--new_password= '", EmptyValueCode,
     ValueEmpty("new_password")},
    {"create hsz --disk=1 --hsz_size=4GB '--password=\t'", EmptyValueCode, ValueEmpty("password")},
    {"create tape_pool '--name= '", EmptyValueCode, ValueEmpty("name")},
    // One item named twice would be acted on twice, or two things put in one place.
    {"delete backup --loc=/srv/vault --arc=docs --backup=B1,B1", NamedTwiceCode,
     "Parameter 'backup' names 'B1' more than once."},
    {"export backup --loc=/srv/vault --arc=docs --backup=B1,B2,B1 --target=/mnt/o "
     "--target_arc=copy",
     NamedTwiceCode, "Parameter 'backup' names 'B1' more than once."},
    {"recover vms --loc=/srv/vault --backups=B1,B1", NamedTwiceCode,
     "Parameter 'backups' names 'B1' more than once."},
    {Mount + "--mount_point=/mnt/b,/mnt/b", NamedTwiceCode,
     "Parameter 'mount_point' names '/mnt/b' more than once."},
    // A place is one however it is spelt: as the system reads a path, or a drive letter.
    {Mount + "--mount_point=/mnt/b,/mnt//a/../b/.", NamedTwiceCode,
     "Parameter 'mount_point' names one place more than once: '/mnt/b' and '/mnt//a/../b/.'."},
    {Mount + "--letter=E,e:", NamedTwiceCode,
     "Parameter 'letter' names one place more than once: 'E' and 'e:'."},
    {"mount --loc=/srv/vault --arc=sys --volume=1-1,1-1", NamedTwiceCode,
     "Parameter 'volume' names '1-1' more than once."},
    {"recover file --loc=/srv/vault --arc=docs --file=/etc,/home,/etc --target=/tmp/r",
     NamedTwiceCode, "Parameter 'file' names '/etc' more than once."},
    {"rescan tape --tapes=T1,T1", NamedTwiceCode, "Parameter 'tapes' names 'T1' more than once."},
    {"inventory tape --mode=full --slots=3,3", NamedTwiceCode,
     "Parameter 'slots' names '3' more than once."},
    {"backup disk --loc=/srv/vault --arc=sys --disk=1,1", NamedTwiceCode,
     "Parameter 'disk' names '1' more than once."},
    // A GUID names one item in either letter case.
    {"create tape_pool --name=p --tapes=" + Guid + ",5e6c1a00-7d2b-4c8e-9f30-00000000000a",
     NamedTwiceCode, "Parameter 'tapes' names '5e6c1a00-7d2b-4c8e-9f30-00000000000a' more"},
    // An option given twice.
    {"delete backup --loc=/srv/vault --arc=docs --backup=B1 --backup=B2", UnexpectedCode,
     "Parameter 'backup' is given twice."},
    {"delete backup --loc=/srv/a --loc=/srv/b --arc=docs --backup=B1", UnexpectedCode,
     "Parameter 'loc' is given twice."},
    {"list vaults --output=raw --output=raw", UnexpectedCode, "Parameter 'output' is given twice."},
};

TEST_F(WrittenValue, WhatWouldShiftCutRepeatOrNameNothingIsRefusedBeforeAnythingIsSent) {
  for (const auto& [line, code, text] : Refusals) {
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
    EXPECT_THAT(Service.GetHellos(), IsEmpty()) << line;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(WrittenValue, IsReadSoThroughEveryWayIn) {
  const std::string line = Mount + "--mount_point=,/mnt/b";
  Folder.Write("params.txt", "--volume=1-1,1-2\n--mount_point=,/mnt/b\n");
  Folder.Write("batch.txt", line + "\n");
  Folder.Write("mount.xml", R"(<c value="mount" version="11"><loc value="/srv/vault"/>)"
                            R"(<arc value="sys"/><volume value="1-1,1-2"/>)"
                            R"(<mount_point value=",/mnt/b"/></c>)");
  const auto refused = FailedWith(EmptyValueCode, MemberEmpty("mount_point"));
  EXPECT_THAT(Halvcmd("mount --loc=/srv/vault --arc=sys -f=params.txt"), refused);
  EXPECT_THAT(Halvcmd("run from_xml --loc=mount.xml"), refused);

  // A batch and the console report the failed command and go on.
  const auto batch = Halvcmd("run batch --loc=batch.txt");
  EXPECT_EQ(batch.Status, 0);
  EXPECT_THAT(batch.Err, HasSubstr(MemberEmpty("mount_point")));
  const auto console = Halvcmd("console", {.Input = line + "\nexit\n"});
  EXPECT_EQ(console.Status, 0);
  EXPECT_THAT(console.Err, HasSubstr(MemberEmpty("mount_point")));

  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

TEST_F(WrittenValue, KeptKindsTakeABlankAsTheirEmptyValue) {
  // An empty label and description are made blank; a blank pool of tapes moves none.
  EXPECT_THAT(Halvcmd("edit tape --tape=T1 --label= '--description= '"), Succeeded());
  const auto changes = Work.GetMessages();
  ASSERT_THAT(changes, SizeIs(2));
  EXPECT_EQ(changes[0].Argument->Get<std::u16string>("Label"), u"");
  EXPECT_EQ(changes[1].Argument->Get<std::u16string>("Description"), u"");
  EXPECT_THAT(Halvcmd("create tape_pool --name=spare '--tapes= ' --replenishable="), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(3));
  EXPECT_EQ(Halvcmd("eject tape --tape=7 '--description= ' '--progress= '").Status, 0);
  // Where a filter given no values is refused, a blank one is too.
  EXPECT_THAT(Halvcmd("list tapes '--filter_state= '"),
              FailedWith(EmptyValueCode, ValueEmpty("filter_state")));
  // A kept list that is empty in part would move what follows, and is refused as any list is.
  EXPECT_THAT(Halvcmd("create tape_pool --name=spare --tapes=T1,"),
              FailedWith(EmptyValueCode, MemberEmpty("tapes")));
  EXPECT_THAT(Work.GetMessages(), SizeIs(4));
}

}  // namespace
}  // namespace Testing
