// The five tape listings: what they print of the service's rows, and the patterns they send.

#include <csignal>
#include <filesystem>

#include "base/common/number_text.h"
#include "data/por/errors.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/definitions/packet_text.h"
#include "types/dml_view.h"

namespace Testing {
namespace {

using Common::Error;
using Por::Array;
using Por::Composite;
using Por::Unit;
using testing::IsEmpty;

Unit Row(const char16_t* type, Composite fields) {
  return Unit(std::move(fields))
      .AddTrait("Is", std::u16string(u"RemovableStorageManagement::Plain::") + type);
}

Unit ValueIn(Unit placeholder, Array values) {
  return std::move(placeholder).AddTrait("ValueIn", std::move(values));
}

class TapeLists : public CliTest {
protected:
  std::string Raw(const std::string& command) {
    const auto run = Halvcmd(command + " --output=raw");
    EXPECT_THAT(run, Succeeded()) << command;
    return run.Out;
  }

  /// The pattern of the last view that the command opened.
  Unit SentPattern(const std::string& command) {
    Raw(command);
    const auto specs = Model.GetSpecs();
    return specs.empty() ? Unit() : *specs.back().Pattern;
  }
};

/// The header line of a formatted table: each title in its width, two blanks apart.
std::string Header(std::initializer_list<std::pair<std::string, std::size_t>> columns) {
  std::string line;
  for (const auto& [title, width] : columns)
    line += title + std::string(width + 2 - title.size(), ' ');
  return line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
}

TEST_F(TapeLists, PrintTheirHeadersAndNoRowWhenThereIsNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"list tapes", Header({{"Label", 20},
                             {"Barcode", 20},
                             {"Location", 20},
                             {"State", 10},
                             {"Type", 10},
                             {"Description", 20},
                             {"Occupied", 20},
                             {"Free", 10},
                             {"Rewrites", 20},
                             {"Online", 20},
                             {"GUID", 36},
                             {"Pool", 10}})},
      {"list tape_pools", Header({{"Label", 20},
                                  {"Replenishable", 20},
                                  {"Rewrites", 36},
                                  {"Backup", 36},
                                  {"Full", 36},
                                  {"GUID", 36}})},
      {"list tape_drives", Header({{"Manufacturer", 20},
                                   {"Model", 20},
                                   {"Firmware", 20},
                                   {"Serial", 20},
                                   {"Available", 10},
                                   {"Device", 20},
                                   {"GUID", 36},
                                   {"Library", 20}})},
      {"list tape_libraries", Header({{"Name", 20}, {"Drives", 20}, {"Slots", 20}, {"GUID", 20}})},
      {"list tape_slots", Header({{"Name", 20},
                                  {"Barcode", 20},
                                  {"Label", 20},
                                  {"Type", 20},
                                  {"GUID", 36},
                                  {"Library", 36}})},
  };
  for (const auto& [command, header] : cases)
    EXPECT_EQ(Raw(command), "") << command;

  Model.Add(Row(u"Slot", {}));
  Model.Add(Row(u"Library", {{"ID", u"L"}, {"DisplayName", u"L"}}));
  Model.Add(Row(u"Device", {{"Type", 0u}}));
  Model.Add(Row(u"Pool", {}));
  Model.Add(Row(u"Media", {}));
  for (const auto& [command, header] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n') + 1), header) << command;
  }
}

TEST_F(TapeLists, PrintEachRowAsTheServiceHasIt) {
  Model.Add(Row(u"Media", {{"Label", u"Monday"},
                           {"Barcode", u"DAY001"},
                           {"SlotID", u"S1"},
                           {"State", 2u},
                           {"Type", 3u},
                           {"Description", u"daily"},
                           {"OccupiedSpace", std::uint64_t{5'000'000'000}},
                           {"FreeSize", 7u},
                           {"RewritesCount", 4u},
                           {"IsOnline", false},
                           {"ID", u"T1"},
                           {"PoolID", u"P1"}}));
  Model.Add(Row(u"Media", {{"State", 0u}, {"IsOnline", true}, {"Tag", 5u}}));
  Model.Add(Row(u"Pool", {{"DisplayName", u"Daily"},
                          {"Replenishable", true},
                          {"MediaRewritesCount", 4u},
                          {"PoolIDForRewritedMedia", u"P2"},
                          {"MediaBackupsCount", 9u},
                          {"PoolIDForFullMedia", u"P3"},
                          {"ID", u"P1"}}));
  Model.Add(Row(u"Pool", {{"MediaRewritesCount", 0u},
                          {"PoolIDForRewritedMedia", u"P2"},
                          {"MediaBackupsCount", 1u},
                          {"PoolIDForBackupedMedia", u"P4"}}));
  Model.Add(Row(u"Device", {{"Vendor", u"Tapeworks"},
                            {"Product", u"LT-9"},
                            {"Revision", u"3.1"},
                            {"SerialNumber", u"TW1"},
                            {"IsAvailable", true},
                            {"DevicePath", u"/dev/nst0"},
                            {"ID", u"D1"},
                            {"LibraryID", u"L1"},
                            {"Type", 0u}}));
  Model.Add(Row(u"Device", {{"Vendor", u"changer"}, {"Type", 1u}}));

  EXPECT_EQ(Raw("list tapes"),
            "Monday\tDAY001\tS1\tin use\t3\tdaily\t5000000000\t7\t4\tfalse\tT1\tP1\n"
            "\t\t\tidle\t\t\t\t\t\ttrue\t\t\n");
  EXPECT_EQ(Raw("list tape_pools"), "Daily\ttrue\t4, P2\t\tP3\tP1\n\t\t\t1, P4\t\t\n");
  EXPECT_EQ(Raw("list tape_drives"), "Tapeworks\tLT-9\t3.1\tTW1\ttrue\t/dev/nst0\tD1\tL1\n");
}

TEST_F(TapeLists, CountTheDrivesAndTheStorageAndMailSlotsOfEachLibrary) {
  const auto key = [](const char16_t* id) { return Unit(id).AddTrait("PrimaryKey"); };
  Model.Add(Row(u"Library", {{"ID", key(u"L1")}, {"DisplayName", u"rack 1"}}));
  Model.Add(Row(u"Library", {{"ID", key(u"L2")}, {"DisplayName", u"rack 2"}}));
  for (const std::uint32_t type : {0u, 0u, 1u})
    Model.Add(Row(u"Device", {{"Type", type}, {"LibraryID", Unit(u"L1").AddTrait("ForeignKey")}}));
  for (const std::uint32_t type : {0u, 1u, 2u, 2u})
    Model.Add(Row(u"Slot", {{"Type", type}, {"LibraryID", u"L1"}}));
  Model.Add(Row(u"Slot", {{"Type", 0u}, {"LibraryID", u"L2"}}));

  EXPECT_EQ(Raw("list tape_libraries"), "rack 1\t2\t3\tL1\nrack 2\t0\t1\tL2\n");

  const auto counted = [](const char16_t* type, Composite fields) {
    Unit pattern = Row(type, std::move(fields));
    pattern.Set("LibraryID", Unit(u"").AddTrait("ObjectIDPlaceholder"));
    return pattern;
  };
  Unit libraries =
      Row(u"Library",
          {{"DrivesCount", Unit().AddTrait("Count", counted(u"Device", {{"Type", 0u}}))},
           {"SlotsCount",
            Unit().AddTrait("Count", counted(u"Slot", {{"Type", ValueIn(0u, {0u, 2u})}}))}});
  EXPECT_EQ(*Model.GetSpecs().at(0).Pattern, libraries);
  // As the packet carries it; the options also tell the service our line, which moves.
  const std::string packet = Elements(Model.GetSpecs().at(0));
  EXPECT_EQ(packet.substr(0, packet.find("<Options>")),
            "<Pattern><is_empty>0</is_empty><value>"
            "VUNQDRYAAABEAHIAaQB2AGUAcwBDAG8AdQBuAHQAVQBUDQoAAABDAG8AdQBuAHQAVUNQDRIAAABMAGkA"
            "YgByAGEAcgB5AEkARABVDQAAAABUDSYAAABPAGIAagBlAGMAdABJAEQAUABsAGEAYwBlAGgAbwBsAGQA"
            "ZQByAFUARUVQDQgAAABUAHkAcABlAFUGAAAAAEVUDQQAAABJAHMAVQ1SAAAAUgBlAG0AbwB2AGEAYgBs"
            "AGUAUwB0AG8AcgBhAGcAZQBNAGEAbgBhAGcAZQBtAGUAbgB0ADoAOgBQAGwAYQBpAG4AOgA6AEQAZQB2"
            "AGkAYwBlAEVFRVANFAAAAFMAbABvAHQAcwBDAG8AdQBuAHQAVQBUDQoAAABDAG8AdQBuAHQAVUNQDRIA"
            "AABMAGkAYgByAGEAcgB5AEkARABVDQAAAABUDSYAAABPAGIAagBlAGMAdABJAEQAUABsAGEAYwBlAGgA"
            "bwBsAGQAZQByAFUARUVQDQgAAABUAHkAcABlAFUGAAAAAFQNDgAAAFYAYQBsAHUAZQBJAG4AVUFVBgAA"
            "AABFVQYCAAAARUVFVA0EAAAASQBzAFUNTgAAAFIAZQBtAG8AdgBhAGIAbABlAFMAdABvAHIAYQBnAGUA"
            "TQBhAG4AYQBnAGUAbQBlAG4AdAA6ADoAUABsAGEAaQBuADoAOgBTAGwAbwB0AEVFRVQNBAAAAEkAcwBV"
            "DVQAAABSAGUAbQBvAHYAYQBiAGwAZQBTAHQAbwByAGEAZwBlAE0AYQBuAGEAZwBlAG0AZQBuAHQAOgA6"
            "AFAAbABhAGkAbgA6ADoATABpAGIAcgBhAHIAeQBFRQ=="
            "</value></Pattern>");
}

TEST_F(TapeLists, ReadTheCountsOfALibraryAsTheyComeAndNeedItsNameAndId) {
  // The fake counts for the rows that it stores; these it leaves as they are.
  Model.Answer([](const Dml::ViewSpec&) -> std::optional<Fake::DataModel::Script> {
    return Fake::DataModel::Script{
        .Rows = {Row(u"Library", {{"ID", u"L1"}, {"DisplayName", u"a"}, {"DrivesCount", u"two"}}),
                 Row(u"Library", {{"ID", u"L2"}, {"DisplayName", u"b"}, {"SlotsCount", 7u}}),
                 Row(u"Library", {{"DisplayName", u"c"}}),
                 Row(u"Library", {{"ID", u"L4"}, {"DisplayName", u"d"}})}};
  });
  const auto run = Halvcmd("list tape_libraries --output=raw");
  EXPECT_THAT(run, FailedWith(Por::Code::PropertyNotFound));
  EXPECT_EQ(run.Out, "a\t0\t\tL1\nb\t\t7\tL2\n");
}

TEST_F(TapeLists, ShowSlotsByNameWithTheTapeThatEachHolds) {
  Model.Add(
      Row(u"Slot", {{"DisplayName", u"s3"}, {"Type", 3u}, {"ID", u"S3"}, {"LibraryID", u"L"}}));
  Model.Add(
      Row(u"Slot", {{"DisplayName", u"s1"}, {"Type", 1u}, {"ID", u"S1"}, {"MediaID", u"T1"}}));
  Model.Add(Row(u"Slot", {{"DisplayName", u"s2"}, {"Type", 2u}, {"MediaID", u""}}));
  Model.Add(Row(u"Slot", {{"DisplayName", u"s0"}, {"Type", 0u}, {"MediaID", u"T2"}}));
  Model.Add(Row(u"Media", {{"ID", u"T1"}, {"Barcode", u"B1"}, {"Label", u"one"}}));
  Model.Add(Row(u"Media", {{"ID", u"T2"}, {"Label", u"two"}}));

  EXPECT_EQ(Raw("list tape_slots"),
            "s0\t\ttwo\tstorage\t\t\n"
            "s1\tB1\tone\tdrive\tS1\t\n"
            "s2\t\t\tmail\t\t\n"
            "s3\t\t\t\tS3\tL\n");
  const auto specs = Model.GetSpecs();
  ASSERT_EQ(specs.size(), 3u);
  EXPECT_EQ(specs[0].Options->At("SortingOptions"),
            Unit(Array{Composite{{"DisplayName", Unit(u"").AddTrait("Ascending ")}}}));
  EXPECT_EQ(*specs[1].Pattern, Row(u"Media", {{"ID", u"T2"}}));
  EXPECT_EQ(*specs[2].Pattern, Row(u"Media", {{"ID", u"T1"}}));
}

TEST_F(TapeLists, FailOnAShownFieldOfAnotherKind) {
  Model.Add(Row(u"Media", {{"Label", u"first"}}));
  Model.Add(Row(u"Media", {{"Label", 5u}}));
  const auto run = Halvcmd("list tapes --output=raw");
  EXPECT_THAT(run, FailedWith(Por::Code::TypeMismatch));
  EXPECT_EQ(run.Out, "first\t\t\t\t\t\t\t\t\t\t\t\n");
}

TEST_F(TapeLists, FailWithTheReportOfASlotsTape) {
  Model.Add(Row(u"Slot", {{"DisplayName", u"s1"}, {"MediaID", u"T1"}}));
  Model.Add(Row(u"Slot", {{"DisplayName", u"s2"}, {"MediaID", u"T2"}}));
  Model.Provide([](const Dml::ViewSpec& spec) -> Array {
    if (spec.Pattern->Find("ID") && spec.Pattern->Get<std::u16string>("ID") == u"T2")
      throw Error(0x40011);
    return {};
  });
  const auto run = Halvcmd("list tape_slots --output=raw");
  EXPECT_THAT(run, FailedWith(0x40011));
  EXPECT_EQ(run.Out, "s1\t\t\t\t\t\n");
}

TEST_F(TapeLists, KeepAnIdWholeInItsColumnAndWrapWordsAtBlanks) {
  // A GUID wider than its column runs on whole, pushing the rest of its line along, so that it can
  // be copied; text breaks at its blanks only.
  Model.Add(Row(u"Media", {{"Label", u"Monday tape of the first week"},
                           {"Barcode", u"DAY001"},
                           {"SlotID", u"5A0D1B00-0000-4000-8000-0000000000B1"},
                           {"State", 0u},
                           {"IsOnline", true},
                           {"ID", u"5A0D1B00-0000-4000-8000-0000000000C1"},
                           {"PoolID", u"5A0D1B00-0000-4000-8000-0000000000D1"}}));
  const auto run = Halvcmd("list tapes");
  EXPECT_THAT(run, Succeeded());
  // After "idle", the empty cells of Type, Description, Occupied, Free and Rewrites.
  const std::string blanks(6 + 2 + 12 + 22 + 22 + 12 + 22, ' ');
  EXPECT_EQ(
      run.Out.substr(run.Out.find('\n', run.Out.find('\n') + 1) + 1),
      "Monday tape of the    DAY001                5A0D1B00-0000-4000-8000-0000000000B1  idle" +
          blanks +
          "true                  5A0D1B00-0000-4000-8000-0000000000C1  "
          "5A0D1B00-0000-4000-8000-0000000000D1\n"
          "first week\n");
}

TEST_F(TapeLists, ReadTheTapesOfSlotsOverAConnectionLoggedOnAsTheFirst) {
  const auto stock = [](Fake::DataModel& model) {
    model.Add(Row(u"Slot", {{"DisplayName", u"s1"}, {"MediaID", u"T1"}}));
    model.Add(Row(u"Slot", {{"DisplayName", u"s2"}, {"MediaID", u"T2"}}));
    model.Add(Row(u"Media", {{"ID", u"T1"}, {"Label", u"one"}}));
    model.Add(Row(u"Media", {{"ID", u"T2"}, {"Label", u"two"}}));
  };
  const std::string slots = "s1\t\tone\t\t\t\ns2\t\ttwo\t\t\t\n";
  using Ipc::Hello;
  using testing::Each;
  using testing::Field;
  using testing::SizeIs;

  ManagedMachine machine(Service);
  stock(machine.Model);
  RegisterMachines(
      Service, {{.ID = machine.Id, .Info = {.Name = u"Alpha"}, .MachineAddress = machine.Address}});
  EXPECT_EQ(Raw("list tape_slots --service=hms --address=alpha"), slots);
  EXPECT_THAT(machine.Service.GetHellos(),
              AllOf(SizeIs(2), Each(Field(&Hello::Identity, Hello::Proof::Ticket))));

  stock(Model);
  Service.RequireLogon(u"al", u"hunter2");
  const std::string host = "--host=127.0.0.1:" + std::to_string(Service.ListenOnTls());
  const std::size_t before = Service.GetHellos().size();
  EXPECT_EQ(Raw("list tape_slots " + host + " --credentials=al,hunter2"), slots);
  const auto hellos = Service.GetHellos();
  ASSERT_THAT(hellos, SizeIs(before + 2));
  for (std::size_t index = before; index < hellos.size(); ++index) {
    EXPECT_EQ(hellos[index].UserName, u"al");
    EXPECT_EQ(hellos[index].Password, u"hunter2");
  }
}

// The GUIDs of the filters, as the service lists them and in lower case. A filter takes a GUID in
// either letter case, with or without braces, and asks the service for it in both cases, since
// the service compares the texts.
#define GUID_OF(x) "5A0D1B00-0000-4000-8000-0000000000" x
#define LOWER_GUID_OF(x) "5a0d1b00-0000-4000-8000-0000000000" x
constexpr char16_t GuidA[] = u"" GUID_OF("0A"), LowerA[] = u"" LOWER_GUID_OF("0a");
constexpr char16_t GuidB[] = u"" GUID_OF("0B"), LowerB[] = u"" LOWER_GUID_OF("0b");
constexpr char16_t GuidC[] = u"" GUID_OF("0C");
constexpr char16_t GuidP[] = u"" GUID_OF("EF"), LowerP[] = u"" LOWER_GUID_OF("ef");
constexpr char16_t GuidQ[] = u"" GUID_OF("FE"), LowerQ[] = u"" LOWER_GUID_OF("fe");

TEST_F(TapeLists, SendTheirFiltersAsConditions) {
  const auto texts = [](std::initializer_list<const char16_t*> values) {
    Array array;
    for (const char16_t* value : values)
      array.emplace_back(value);
    return ValueIn(u"", std::move(array));
  };
  const auto drives = [](Composite fields) {
    fields.Set("Type", 0u);
    return Row(u"Device", std::move(fields));
  };
  const std::pair<std::string, Unit> cases[] = {
      {"list tapes", Row(u"Media", {})},
      // One GUID under three spellings is one GUID.
      {"list tapes --filter_guid=" LOWER_GUID_OF("0b") ",{" GUID_OF("0A") "}," GUID_OF(
           "0B") " --filter_pool=" GUID_OF("EF"),
       Row(u"Media",
           {{"ID", texts({GuidA, GuidB, LowerA, LowerB})}, {"PoolID", texts({GuidP, LowerP})}})},
      {"list tapes --filter_state=busy,idle,IDLE",
       Row(u"Media", {{"State", ValueIn(0u, {0u, 1u})}})},
      {"list tapes --filter_state=Idle", Row(u"Media", {{"State", ValueIn(0u, {0u})}})},
      {"list tapes --filter_state=in_use", Row(u"Media", {{"State", ValueIn(0u, {1u})}})},
      {"list tapes --filter_state=ALL,idle --filter_online=TRUE,false",
       Row(u"Media", {{"IsOnline", ValueIn(false, {false, true})}})},
      {"list tapes --filter_state=idle,all", Row(u"Media", {{"State", ValueIn(0u, {0u, 1u})}})},
      {"list tape_pools --filter_guid=" GUID_OF("FE") ",{" LOWER_GUID_OF("ef") "}",
       Row(u"Pool", {{"ID", texts({GuidP, GuidQ, LowerP, LowerQ})}})},
      // The texts in their order, the spellings of one GUID apart where those of another fall
      // between them, and a GUID without letters, whose spellings are one, asked once.
      {"list tape_pools --filter_guid=b0000000-0000-0000-0000-000000000000,"
       "10000000-0000-0000-0000-000000000000,0A000000-0000-0000-0000-000000000000",
       Row(u"Pool", {{"ID", texts({u"0A000000-0000-0000-0000-000000000000",
                                   u"0a000000-0000-0000-0000-000000000000",
                                   u"10000000-0000-0000-0000-000000000000",
                                   u"B0000000-0000-0000-0000-000000000000",
                                   u"b0000000-0000-0000-0000-000000000000"})}})},
      {"list tape_pools --filter_guid=all,P", Row(u"Pool", {})},
      {"list tape_drives", drives({})},
      // "single" is a word of its own, sent as typed.
      {"list tape_drives --filter_library=Single," LOWER_GUID_OF(
           "ef") " --filter_manufacturer=Tapeworks --filter_guid=" GUID_OF("0A") " --filter_"
                                                                                 "available=True",
       drives({{"LibraryID", texts({GuidP, LowerP, u"Single"})},
               {"DisplayName", texts({u"Tapeworks"})},
               {"ID", texts({GuidA, LowerA})},
               {"IsAvailable", ValueIn(false, {true})}})},
      {"list tape_slots --filter_library=" GUID_OF("FE") "," GUID_OF("EF") "," LOWER_GUID_OF("fe"),
       Row(u"Slot", {{"LibraryID", texts({GuidP, GuidQ, LowerP, LowerQ})}})},
  };
  for (const auto& [command, pattern] : cases)
    EXPECT_EQ(SentPattern(command), pattern) << command;

  const Unit libraries =
      SentPattern("list tape_libraries --filter_name=b,a --filter_guid={" LOWER_GUID_OF("0a") "}");
  EXPECT_EQ(libraries.At("DisplayName"), texts({u"a", u"b"}));
  EXPECT_EQ(libraries.At("ID"), texts({GuidA, LowerA}));
}

TEST_F(TapeLists, HoldTheRowsAskedForByIdToThoseIds) {
  const struct {
    std::string List;
    const char16_t* Type;
    /// The fields of a row's name and id, and the column of its id.
    const char* Name;
    std::size_t IdColumn;
    /// As refusals name the kind.
    std::string Word;
  } lists[] = {
      {"list tapes", u"Media", "Label", 10, "tape"},
      {"list tape_pools", u"Pool", "DisplayName", 5, "tape pool"},
      {"list tape_drives", u"Device", "DevicePath", 6, "tape drive"},
      {"list tape_libraries", u"Library", "DisplayName", 3, "tape library"},
  };
  for (const auto& list : lists) {
    const auto row = [&](const char16_t* name, const char16_t* id) {
      Composite fields{{list.Name, name}, {"Type", 0u}};
      if (id)
        fields.Set("ID", id);
      return Row(list.Type, std::move(fields));
    };
    const std::string word = list.Word;
    const struct {
      std::string Filter;
      /// What the service answers, whatever it was asked.
      Array Rows;
      /// The ids listed, or the refusal.
      std::vector<std::string> Ids;
      std::string Refusal;
    } cases[] = {
        {"--filter_guid=" GUID_OF("0A") "," GUID_OF("0B"),
         {row(u"b", GuidB), row(u"a", GuidA)},
         {GUID_OF("0B"), GUID_OF("0A")},
         ""},
        {"--filter_guid=" GUID_OF("0B") "," GUID_OF("0A") "," GUID_OF("0B"),
         {row(u"b", GuidB)},
         {GUID_OF("0B")},
         ""},
        // A GUID is one in either letter case, with or without braces, as typed and as answered;
        // its row shows it as the service writes it.
        {"--filter_guid={" LOWER_GUID_OF("0a") "}," GUID_OF("0B"),
         {row(u"a", LowerA), row(u"b", u"{" GUID_OF("0B") "}")},
         {LOWER_GUID_OF("0a"), "{" GUID_OF("0B") "}"},
         ""},
        {"--filter_guid=" GUID_OF("0A") "," GUID_OF("0B"),
         {row(u"a", GuidA), row(u"c", GuidC)},
         {},
         "Asked for each " + word +
             " whose ID is one of '" GUID_OF("0A") "', '" GUID_OF(
                 "0B") "', the service answered with one whose ID is '" GUID_OF("0C") "'."},
        {"--filter_guid=" GUID_OF("0A"),
         {row(u"a", u"zz")},
         {},
         "Asked for the " + word +
             " whose ID is '" GUID_OF("0A") "', the service answered with one whose ID is 'zz'."},
        {"--filter_guid=" GUID_OF("0A"),
         {row(u"a", nullptr)},
         {},
         "answered with one whose ID is ''."},
        // Twins of one GUID are twins under any two spellings.
        {"--filter_guid=" GUID_OF("0A") "," GUID_OF("0B"),
         {row(u"a", GuidA), row(u"b", GuidB), row(u"twin", LowerA)},
         {},
         "More than one " + word +
             " has the ID '" GUID_OF("0A") "': 'a' (" GUID_OF("0A") "), 'twin' (" LOWER_GUID_OF(
                 "0a") ")."},
    };
    for (const auto& [filter, rows, ids, refusal] : cases) {
      SCOPED_TRACE(list.List + " " + filter);
      Model.Answer([rows](const Dml::ViewSpec&) { return Fake::DataModel::Script{.Rows = rows}; });
      const auto run = Halvcmd(list.List + " --output=raw " + filter);
      if (refusal.empty()) {
        EXPECT_THAT(run, Succeeded());
        EXPECT_EQ(CellsOfColumn(run.Out, list.IdColumn), ids);
        continue;
      }
      EXPECT_THAT(run, FailedWith(0x1512071, refusal));
      // Nothing of a contradicted answer is shown.
      EXPECT_EQ(run.Out, "");
    }
    // Without ids asked, the rows are shown as they come, whatever their ids.
    Model.Answer([rows = Array{row(u"a", u"A"), row(u"twin", u"A")}](const Dml::ViewSpec&) {
      return Fake::DataModel::Script{.Rows = rows};
    });
    const auto run = Halvcmd(list.List + " --output=raw --filter_guid=all");
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(CellsOfColumn(run.Out, list.IdColumn), (std::vector<std::string>{"A", "A"}));
  }
}

TEST_F(TapeLists, HoldTheRowsAskedForByPoolOrLibraryToThose) {
  const auto tape = [](const char16_t* id, const char16_t* pool) {
    return Row(u"Media", {{"ID", id}, {"PoolID", pool}});
  };
  const auto slot = [](const char16_t* name, const char16_t* library) {
    Composite fields{{"DisplayName", name}, {"ID", name}};
    if (library)
      fields.Set("LibraryID", library);
    return Row(u"Slot", std::move(fields));
  };
  const auto drive = [](const char16_t* id, const char16_t* library) {
    return Row(u"Device", {{"ID", id}, {"LibraryID", library}, {"Type", 0u}});
  };
  const struct {
    std::string Command;
    Array Rows;
    /// The ids listed, or the refusal.
    std::vector<std::string> Ids;
    std::string Refusal;
  } cases[] = {
      // Many items share a pool or a library, which is one GUID however it is written.
      {"list tapes --filter_pool={" LOWER_GUID_OF("ef") "}",
       {tape(GuidB, GuidP), tape(GuidA, LowerP)},
       {GUID_OF("0B"), GUID_OF("0A")},
       ""},
      {"list tapes --filter_pool=" GUID_OF("EF"),
       {tape(GuidA, GuidP), tape(GuidB, GuidQ)},
       {},
       "Asked for each tape whose pool ID is '" GUID_OF("EF") "', the service answered with one "
                                                              "whose pool ID is '" GUID_OF(
                                                                  "FE") "'."},
      // A row of another pool is told before the twins it makes.
      {"list tapes --filter_guid=" GUID_OF("0A") "," GUID_OF("0B") " --filter_pool=" GUID_OF("EF"),
       {tape(GuidA, GuidP), tape(GuidA, GuidQ)},
       {},
       "Asked for each tape whose pool ID is '" GUID_OF("EF") "', the service answered with one "
                                                              "whose pool ID is '" GUID_OF(
                                                                  "FE") "'."},
      {"list tapes --filter_guid=" GUID_OF("0A") " --filter_pool=" GUID_OF("EF") "," GUID_OF("FE"),
       {tape(GuidA, GuidP), tape(LowerA, GuidQ)},
       {},
       "More than one tape has the ID '" GUID_OF("0A") "': '' (" GUID_OF(
           "0A") "), '' (" LOWER_GUID_OF("0a") ")."},
      {"list tape_slots --filter_library=" LOWER_GUID_OF("ef"),
       {slot(u"s1", GuidP), slot(u"s2", LowerP)},
       {"s1", "s2"},
       ""},
      {"list tape_slots --filter_library=" GUID_OF("EF"),
       {slot(u"s1", GuidP), slot(u"s2", nullptr)},
       {},
       "Asked for each tape slot whose library ID is '" GUID_OF(
           "EF") "', the service answered "
                 "with one whose library ID is ''."},
      {"list tape_drives --filter_library={" GUID_OF("EF") "}," GUID_OF("0A"),
       {drive(u"D1", LowerP), drive(u"D2", GuidQ)},
       {},
       "Asked for each tape drive whose library ID is one of '" GUID_OF("EF") "', '" GUID_OF(
           "0A") "', the service answered with one whose library ID is '" GUID_OF("FE") "'."},
      // What a single drive carries for its library is the service's to say.
      {"list tape_drives --filter_library=" GUID_OF("EF") ",Single",
       {drive(u"D1", GuidP), drive(u"D2", u"")},
       {"D1", "D2"},
       ""},
  };
  for (const auto& [command, rows, ids, refusal] : cases) {
    SCOPED_TRACE(command);
    Model.Answer([rows](const Dml::ViewSpec&) { return Fake::DataModel::Script{.Rows = rows}; });
    const auto run = Halvcmd(command + " --output=raw");
    if (refusal.empty()) {
      EXPECT_THAT(run, Succeeded());
      const std::size_t idColumn = command.starts_with("list tapes ")        ? 10
                                   : command.starts_with("list tape_drives") ? 6
                                                                             : 4;
      EXPECT_EQ(CellsOfColumn(run.Out, idColumn), ids);
      continue;
    }
    EXPECT_THAT(run, FailedWith(0x1512071, refusal));
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(TapeLists, HoldAFilteredListingOfManyRowsOutsideTheHeapAndLeaveNoFileOfIt) {
  // Far more than a listing keeps in memory while its rows wait for the end of the report.
  constexpr std::size_t Slots = 20000;
  const std::string runtime = Folder / "run";
  std::filesystem::create_directory(runtime);
  const Launch inRuntime{.Environment = {{"XDG_RUNTIME_DIR", runtime}}};
  const auto slot = [](std::size_t number, const char16_t* library) {
    // Named in the order of the numbers, as the listing sorts them by name.
    std::u16string name = Common::ToDecimalText(number + 100000);
    name[0] = u's';
    return Row(u"Slot", {{"DisplayName", name}, {"ID", name}, {"LibraryID", library}});
  };
  Array rows;
  std::vector<std::string> ids;
  for (std::size_t number = 1; number <= Slots; ++number) {
    rows.push_back(slot(number, GuidA));
    ids.push_back("s" + std::to_string(number + 100000).substr(1));
  }
  const auto answer = [&](Array answered) {
    Model.Answer([answered = std::move(answered)](const Dml::ViewSpec&) {
      return Fake::DataModel::Script{.Rows = answered};
    });
  };
  const std::string command = "list tape_slots --output=raw --filter_library=" GUID_OF("0A");
  const auto nothingLeft = [&] { return std::filesystem::is_empty(runtime); };

  answer(rows);
  const auto run = Halvcmd(command, inRuntime);
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(CellsOfColumn(run.Out, 4), ids);
  EXPECT_TRUE(nothingLeft());

  // They go from there to any output as they would have been printed, and fail as it fails; and
  // where that file takes no more, the listing fails so, and shows nothing.
  const auto withRuntime = [&](Launch launch) {
    launch.Environment = inRuntime.Environment;
    return launch;
  };
  const std::string printed = Folder / "printed";
  EXPECT_THAT(Halvcmd(command, withRuntime({.OutputFile = printed})), Succeeded());
  EXPECT_EQ(Folder.Read("printed"), run.Out);
  EXPECT_EQ(Halvcmd(command, withRuntime({.ClosedOutput = true})).Status, -SIGPIPE);
  EXPECT_THAT(Halvcmd(command, withRuntime({.OutputFile = "/dev/full"})), FailedWith(0x1520010));
  const auto unkept = Halvcmd(command, withRuntime({.FileSizeLimit = 1000}));
  EXPECT_THAT(unkept, FailedWith(0x40003, runtime));
  EXPECT_EQ(unkept.Out, "");
  EXPECT_TRUE(nothingLeft());

  // While the rows are printed, they come from a file in the runtime folder that has no name
  // there; and a signal leaves nothing behind.
  auto process = Start(command, inRuntime);
  process.AwaitOutput("s00001\t");
  bool heldInRuntime = false;
  const std::string descriptors = "/proc/" + std::to_string(process.GetId()) + "/fd";
  for (const auto& descriptor : std::filesystem::directory_iterator(descriptors)) {
    std::error_code gone;
    const std::string target = std::filesystem::read_symlink(descriptor, gone).string();
    heldInRuntime |= target.starts_with(runtime + "/") && target.ends_with(" (deleted)");
  }
  EXPECT_TRUE(heldInRuntime);
  EXPECT_TRUE(nothingLeft());
  process.Signal(SIGTERM);
  EXPECT_EQ(process.Wait().Status, -SIGTERM);
  EXPECT_TRUE(nothingLeft());

  // The last row contradicts the filter: nothing of the rows before it is shown.
  rows.push_back(slot(Slots + 1, GuidB));
  answer(rows);
  const auto refused = Halvcmd(command, inRuntime);
  EXPECT_THAT(refused, FailedWith(0x1512071,
                                  "the service answered with one whose library ID is "
                                  "'" GUID_OF("0B") "'."));
  EXPECT_EQ(refused.Out, "");
  EXPECT_TRUE(nothingLeft());
}

TEST_F(TapeLists, RefuseAFilterWithoutValueOrWithAWrongOneBeforeTheyAsk) {
  const std::string lists[] = {"list tapes --filter_pool", "list tape_pools --filter_guid",
                               "list tape_drives --filter_manufacturer",
                               "list tape_libraries --filter_name",
                               "list tape_slots --filter_library"};
  for (const std::string& command : lists) {
    const std::string option = command.substr(command.find("--") + 2);
    EXPECT_THAT(Halvcmd(command),
                FailedWith(0x1510042, "Value of parameter '" + option + "' is empty."));
  }
  EXPECT_THAT(Halvcmd("list tapes --filter_online=true,yes"),
              FailedWith(0x1510025, "Unknown value 'yes' for filter 'filter_online'."));
  EXPECT_THAT(Halvcmd("list tape_drives --filter_available=on"),
              FailedWith(0x1510025, "Unknown value 'on' for filter 'filter_available'."));
  EXPECT_THAT(Halvcmd("list tapes --filter_states=idle"), FailedWith(0x1510050));
  // Each filter of GUIDs takes nothing else, whatever the service's ids might be.
  const std::pair<std::string, std::string> notGuids[] = {
      {"list tapes --filter_guid=" GUID_OF("0A") ",DAY001L9", "DAY001L9"},
      {"list tapes --filter_pool=Weekly", "Weekly"},
      {"list tape_pools --filter_guid={" GUID_OF("0A"), "{" GUID_OF("0A")},
      {"list tape_drives --filter_guid=" GUID_OF("0A") "0", GUID_OF("0A") "0"},
      {"list tape_drives --filter_library=single,singles", "singles"},
      {"list tape_libraries --filter_guid=5A0D1B00", "5A0D1B00"},
      {"list tape_slots --filter_library=0", "0"},
  };
  for (const auto& [command, value] : notGuids) {
    const std::string option =
        command.substr(command.find("--") + 2, command.find('=') - command.find("--") - 2);
    EXPECT_THAT(
        Halvcmd(command),
        AllOf(FailedWith(0x1510025, "Unknown value '" + value + "' for filter '" + option + "'."),
              FailedWith(0x1510055, "Failed to convert string '" + value + "' to GUID.")))
        << command;
  }
  EXPECT_THAT(Model.GetSpecs(), IsEmpty());
}

}  // namespace
}  // namespace Testing
