#include <gmock/gmock.h>

#include "data/packets/packet_serializer.h"
#include "data/schema/unit_conversion.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/trace_recorder.h"
#include "types/shapes.h"

namespace Shapes {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

const std::string SpeedFields = "<Mode>0</Mode><Value>100</Value>";
const std::string PeriodTraits =
    R"(<traits><trait  name="Is" type="StringValue">Common::Period</trait>)"
    R"(<trait  name="PrimaryKey" type="NilValue"></trait></traits>)";

template <typename T>
void ExpectWireForm(const T& value, const std::string& elements) {
  EXPECT_EQ(Elements(value), elements);
  EXPECT_TRUE(FromElements<T>(elements) == value);
}

TEST(Struct, StartsWithItsDefaults) {
  const Defaults value;

  EXPECT_EQ(value.Limits.Disk, (Speed{2, 5}));
  EXPECT_EQ(value.Limits.Every.Days, 9u);
  EXPECT_EQ(value.Limits.Network, (Speed{0, 100}));
  EXPECT_EQ(value.Present, 2u);
  EXPECT_EQ(value.Whole, (Speed{0, 100}));
  EXPECT_EQ(*value.Shared, (Speed{1, 100}));
  EXPECT_THAT(value.Days, ElementsAre(-1, 7));
  EXPECT_THAT(Elements(value), testing::StartsWith(SpeedFields + "<Limits "));
  EXPECT_THAT(Elements(value), HasSubstr(R"(<Level>5</Level><Name>a "b"</Name>)"
                                         "<ID>316E1DFB-0850-4BF9-91EB-6B80D368C870</ID>"));
  EXPECT_THAT(Elements(value), testing::EndsWith("<Largest>18446744073709551615</Largest>"
                                                 "<Share>0.5</Share><default>1</default>"));
}

TEST(Struct, CarriesAVersionOnlyWhereItChanges) {
  ExpectWireForm(Versions{},
                 R"(<Limits version="7"><Disk><Mode>2</Mode><Value>100</Value>)" +
                     IsTrait("Shapes::Speed") + R"(</Disk><Every version="1"><Days>0</Days>)" +
                     PeriodTraits + "</Every><Network>" + SpeedFields + IsTrait("Shapes::Speed") +
                     "</Network>" + IsTrait("Shapes::Limits") + R"(</Limits><Bare version="7">)" +
                     SpeedFields + R"(</Bare><Other version="3">)" + SpeedFields +
                     R"(<traits><trait  name="Is" type="StringValue">Shapes::Speed</trait>)" +
                     R"(<trait  name="Searchable" type="NilValue"></trait>)" +
                     R"(<trait  name="Measure" type="StringValue">byte</trait></traits></Other>)");
}

TEST(Struct, ReadsWhatItCanInAnyOrder) {
  const auto limits = FromElements<Limits>(
      "<Network><Value>3</Value></Network><Unknown>1</Unknown><Every><Days>4</Days></Every>");
  EXPECT_EQ(limits, (Limits{.Every = {4}, .Network = {0, 3}}));

  const auto enums = FromElements<Enums>("<Reboot>no element</Reboot><Level>4</Level>",
                                         {.Reboot = Reboot::NEEDED});
  EXPECT_EQ(enums, (Enums{Level::Errors, Reboot::NEEDED}));
}

TEST(Struct, MayHoldItsOwnKind) {
  const Node tree{1, {{2, {{3}}}, {4}}};
  EXPECT_EQ(FromElements<Node>(Elements(tree)), tree);
}

TEST(Struct, BecomesAUnitWithItsVersionAndTraits) {
  const Por::Unit unit = Por::Unit(Por::Composite{{"Days", 30u}})
                             .AddTrait("Version", std::uint64_t{1})
                             .AddTrait("Is", u"Common::Period")
                             .AddTrait("PrimaryKey");

  EXPECT_EQ(Por::Serialization::SerializeToUnit(Period{30}), unit);
  EXPECT_EQ(Por::Serialization::DeserializeFromUnit<Period>(unit).Days, 30u);
}

TEST(Enumeration, TravelsAsANumberOrAsText) {
  ExpectWireForm(Enums{Level::All, Reboot::NEEDED, Match::Matched},
                 "<Level>5</Level><Reboot><Reboot>needed</Reboot></Reboot>"
                 "<Match><Status>Matched</Status></Match>");
}

TEST(Enumeration, KeepsEscapesAndOtherScriptsInItsTexts) {
  ExpectWireForm(Quoted::AFTER, "<Quoted>after</Quoted>");
  EXPECT_THAT(Elements(Quoted::SAID), HasSubstr(R"(<Quoted>said ")"));
  EXPECT_EQ(FromElements<Quoted>(Elements(Quoted::SAID)), Quoted::SAID);
}

// A value that a peer knows and we do not is no assertion of ours: it fails nothing as it is read,
// nor as a record that passes through is written, and a test would abort at one.
TEST(Enumeration, FallsBackToNumbersOutsideItsTable) {
  const TraceRecorder trace;

  EXPECT_EQ(Elements(Reboot(-7)), "<Reboot>-7</Reboot>");
  EXPECT_THAT(trace.Lines(), ElementsAre(HasSubstr("Invalid enum value: -7")));
  EXPECT_EQ(FromElements<Reboot>("<Reboot>-7 or so</Reboot>"), Reboot(-7));
  EXPECT_EQ(FromElements<Match>("<Status>matched</Status>"), Match::Failed);
}

/// Writes the value as a request does, and gives the text of the error it fails with, if any.
std::string RefusalToSend(const Enums& value) {
  const auto out = Serialization::CreateXMLPacketSerializer();
  out->RefuseUnknownValues();
  try {
    Schema::TypeOf(value).WriteContent(*out, &value);
    return "";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x9C0008u);
    return Common::Utf16ToUtf8(error.GetText());
  }
}

std::string EnumElements(std::string_view reboot, std::string_view match) {
  return "<Level>0</Level><Reboot><Reboot>" + std::string(reboot) +
         "</Reboot></Reboot><Match><Status>" + std::string(match) + "</Status></Match>";
}

// Reboot has no fallback, and Match falls back to Failed: a name that Reboot's table lacks must
// neither pass for one of its values, nor go back to the peer as one.
TEST(Enumeration, KeepsANameOutsideItsTableAndRefusesToSendItBack) {
  const TraceRecorder quiet;
  struct Case {
    std::string_view Reboot, Match;
    std::optional<Shapes::Reboot> Read;  // none: a value that the table does not hold
    std::string_view WrittenReboot, WrittenMatch;
    std::string_view Refused;
  };
  const Case cases[] = {
      {"needed", "Matched", Reboot::NEEDED, "needed", "Matched", ""},
      {"LATER", "Matched", std::nullopt, "LATER", "Matched", "holds the value LATER of 'Reboot'"},
      {"NEEDED", "Matched", std::nullopt, "NEEDED", "Matched", "holds the value NEEDED of"},
      {"", "Matched", std::nullopt, "", "Matched", "holds the value  of 'Reboot'"},
      {"9", "Matched", Reboot(9), "9", "Matched", "holds the value 9 of 'Reboot'"},
      {"needed", "later", Reboot::NEEDED, "needed", "Failed", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.Reboot) + " " + std::string(each.Match));
    const auto read = FromElements<Enums>(EnumElements(each.Reboot, each.Match));
    if (each.Read) {
      EXPECT_EQ(read.Reboot, *each.Read);
    } else {
      EXPECT_NE(read.Reboot, Reboot::NOT_NEEDED);
      EXPECT_NE(read.Reboot, Reboot::NEEDED);
    }
    EXPECT_EQ(Elements(read), EnumElements(each.WrittenReboot, each.WrittenMatch));
    const std::string refused = RefusalToSend(read);
    if (each.Refused.empty())
      EXPECT_EQ(refused, "");
    else
      EXPECT_THAT(refused, HasSubstr(each.Refused));
  }

  // A name read again is the same value, and two names are two values.
  const auto later = FromElements<Reboot>("<Reboot>LATER</Reboot>");
  EXPECT_EQ(FromElements<Reboot>("<Reboot>LATER</Reboot>"), later);
  EXPECT_NE(FromElements<Reboot>("<Reboot>OTHER</Reboot>"), later);
  EXPECT_EQ(Elements(FromElements<Reboot>("<Reboot>OTHER</Reboot>")), "<Reboot>OTHER</Reboot>");
}

TEST(Enumeration, OutsideItsTableFailsARequestNamingTheFieldAndTheValue) {
  const auto out = Serialization::CreateXMLPacketSerializer();
  out->RefuseUnknownValues();
  const Enums known{Level::All, Reboot::NEEDED, Match::Matched};
  Schema::TypeOf(known).WriteContent(*out, &known);

  const Enums unknown{Level::All, Reboot(9), Match::Matched};
  try {
    Schema::TypeOf(unknown).WriteContent(*out, &unknown);
    ADD_FAILURE() << "written";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x9C0008u);
    EXPECT_EQ(error.GetText(),
              u"Field 'Reboot' holds the value 9 of 'Reboot', which this client does not know: it "
              u"is not sent back as if it were known.");
  }
}

TEST(Holder, HasThreeForms) {
  const std::string empty =
      "<Nullable><optional_type><is_null>1</is_null></optional_type></Nullable>"
      "<Checked><checked_type><is_init>0</is_init></checked_type></Checked>"
      "<Pointer><shared_ptr><raw_ptr><ptr_mark>0</ptr_mark></raw_ptr></shared_ptr></Pointer>";
  const std::string full =
      "<Nullable><optional_type><is_null>0</is_null><value>5</value></optional_type></Nullable>"
      "<Checked><checked_type><is_init>1</is_init><value>x</value></checked_type></Checked>"
      R"(<Pointer><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark><ptr_value version="1"><Days>2</Days>)" +
      PeriodTraits + "</ptr_value></raw_ptr></shared_ptr></Pointer>";
  const Holders value{5, u"x", std::make_shared<Period>(2)};

  EXPECT_EQ(Elements(Holders{}), empty);
  EXPECT_EQ(Elements(value), full);
  EXPECT_EQ(Elements(FromElements<Holders>(full)), full);
  EXPECT_EQ(FromElements(empty, value), Holders{});
}

TEST(Holder, IsEmptiedOnlyOnceItsElementIsEntered) {
  const Holders before{5, u"x", std::make_shared<Period>(2)};

  const Holders after = FromElements(
      "<Nullable></Nullable><Checked><checked_type><is_init>1</is_init></checked_type></Checked>"
      "<Pointer><shared_ptr><raw_ptr><ptr_mark>1</ptr_mark></raw_ptr></shared_ptr></Pointer>",
      before);

  EXPECT_EQ(after, (Holders{5, std::nullopt, before.Pointer}));
}

TEST(Container, IsNamedOnTheWire) {
  ExpectWireForm(
      Containers{{{true, false}, {}}, {{1, 2}}, {{"k", 3}}, {{4, 6}, {4, 5}}, {-1, u"p"}},
      "<Nested><vector><item><list><item>1</item><item>0</item></list></item>"
      "<item><list></list></item></vector></Nested>"
      R"(<Bindings><set><item version="7"><Key>1</Key><Other>2</Other>)" +
          IsTrait("Shapes::Binding") +
          "</item></set></Bindings>"
          "<Map><map><item><first>k</first><second>3</second></item></map></Map>"
          "<Multi><multimap><item><first>4</first><second>6</second></item>"
          "<item><first>4</first><second>5</second></item></multimap></Multi>"
          "<Pair><first>-1</first><second>p</second></Pair>");
}

TEST(Container, KeepsWhatItReadBeforeABadOrForeignItem) {
  const Containers before{.Nested = {{true}}, .Map = {{"old", 1}}, .Multi = {{7, 7}}};

  const Containers after = FromElements(
      "<Nested><vector><item><list><item>0</item><other/><item>1</item></list></item>"
      "<item></item><item><list></list></item></vector></Nested>"
      "<Bindings><set><item><Key>1</Key><Other>2</Other></item>"
      "<item><Key>1</Key><Other>3</Other></item></set></Bindings>"
      "<Map><map><item><first>k</first><second>1</second></item>"
      "<item><first>k</first><second>2</second></item><item><first>half</first></item></map></Map>"
      "<Multi><map></map></Multi>",
      before);

  EXPECT_EQ(after, (Containers{{{false}, {}}, {{1, 2}}, {{"k", 1}}, {{7, 7}}}));
}

TEST(Secret, TravelsEncipheredAndMarked) {
  const ScopedObscurerKey key;
  const std::string mark = R"(<traits><trait  name="Obscured" type="NilValue"></trait></traits>)";

  ExpectWireForm(Secrets{u"open sesame", {1, 2, 3}},
                 "<Password>" + key.OpenSesame + mark + "</Password><Key>1pgT" + mark + "</Key>");
}

TEST(Family, KeepsTheKindOfEachObject) {
  const auto timed = std::make_shared<TimeAlarm>();
  timed->Once = true;
  timed->Every.Days = 3;
  const auto report = std::make_shared<Report>();
  report->Category = 13;
  const std::string elements =
      "<Alarms><list><item><Alarm><polyType>1</polyType><Once>1</Once>"
      R"(<impl><Every version="1"><Days>3</Days>)" +
      PeriodTraits +
      "</Every></impl></Alarm></item><item><Alarm></Alarm></item>"
      "<item><Alarm><polyType>8</polyType><Once>0</Once><impl></impl></Alarm></item></list></"
      "Alarms>"
      "<Settings><list><item><Setting><polyType>13</polyType><impl><Category>13</Category></impl>"
      "</Setting></item></list></Settings>";

  EXPECT_EQ(Elements(Families{{timed, nullptr, std::make_shared<BootAlarm>()}, {report}}),
            elements);
  const auto read = FromElements<Families>(elements);
  EXPECT_EQ(Elements(read), elements);
  EXPECT_EQ(dynamic_cast<const TimeAlarm&>(*read.Alarms.front()), *timed);
  EXPECT_EQ(read.Settings.front()->GetCategory(), 13u);
}

TEST(Family, ThatSkipsNeverLeavesANullEntry) {
  const auto read = FromElements<Families>(
      "<Settings><list><item><Setting><polyType>9</polyType><impl/></Setting></item>"
      "<item><Setting><polyType>6</polyType><impl/></Setting></item>"
      "<item><Setting><polyType>6</polyType></Setting></item></list></Settings>");

  ASSERT_EQ(read.Settings.size(), 1u);
  EXPECT_EQ(read.Settings.front()->GetCategory(), 6u);
}

}  // namespace
}  // namespace Shapes
