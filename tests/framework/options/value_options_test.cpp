#include "framework/options/value_options.h"

#include <string_view>
#include <type_traits>

#include "base/common/format.h"
#include "data/strings/obscurer.h"
#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/credentials_option.h"
#include "framework/options/filter_options.h"
#include "framework/options/hsz_size_option.h"
#include "framework/options/location_option.h"
#include "framework/options/overwrite_option.h"
#include "framework/options/priority_option.h"
#include "framework/options/speed_option.h"
#include "framework/options/tape_inventory_mode_option.h"
#include "tests/framework/options/read_options.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::StartsWith;

template <typename Option>
void ExpectRefused(std::initializer_list<std::string> texts) {
  for (const std::string& text : texts) {
    EXPECT_THAT(FailureOf([&] { ValueOf<Option>(text); }),
                StartsWith("0x1512020 Parameter 'x' is invalid. 0x151201F Value '" + text +
                           "' is invalid."));
  }
}

/// The number that `line` gives an option with a name of its own.
template <typename Option>
unsigned NumberOf(std::string_view line) {
  Option option;
  Read(line, option);
  return static_cast<unsigned>(option.Value());
}

TEST(YesNoOptions, EachKindTakesItsOwnWords) {
  for (const char* word : {"", "TRUE", "on", "Yes", "enabled"})
    EXPECT_TRUE(ValueOf<BoolOption>(word)) << word;
  for (const char* word : {"false", "OFF", "no", "Disabled"})
    EXPECT_FALSE(ValueOf<BoolOption>(word)) << word;
  ExpectRefused<BoolOption>({"1", "y"});

  EXPECT_TRUE(ValueOf<SwitchOption>(""));
  EXPECT_TRUE(ValueOf<SwitchOption>("ON"));
  EXPECT_FALSE(ValueOf<SwitchOption>("off"));
  ExpectRefused<SwitchOption>({"yes", "false"});

  EXPECT_TRUE(ValueOf<FlagOption>(""));
  ExpectRefused<FlagOption>({"on"});

  EXPECT_EQ(NumberOf<CataloginOption>("--cataloging=FULL"), 1u);
  EXPECT_EQ(NumberOf<CataloginOption>("--cataloging=true"), 1u);
  EXPECT_EQ(NumberOf<CataloginOption>("--cataloging=fast"), 0u);
  EXPECT_ERROR(0x1512020, NumberOf<CataloginOption>("--cataloging"));
}

TEST(YesNoOptions, TwoAreOnUnlessTurnedOff) {
  OssNumbersOption numbers;
  RecreateArchiveMetaOption meta;
  EXPECT_TRUE(numbers.IsEnabled() && meta.IsEnabled());
  Read("--oss_numbers=no --recreate_archive_meta=off", numbers, meta);
  EXPECT_FALSE(numbers.IsEnabled() || meta.IsEnabled());
}

/// What an option of this kind, named "x", makes of `line`: its failure, or "kept" and what it
/// holds.
template <typename Option>
std::string ReadingOf(std::string_view line) {
  Option option(NameOf<Option>);
  // The line and the failure as they would be of "x".
  std::string named(line);
  named.replace(0, 3, "--" + std::string(NameOf<Option>));
  std::string failure = FailureOf([&] { Read(named, option); });
  if (const std::size_t quoted = failure.find("'" + std::string(NameOf<Option>) + "'");
      quoted != failure.npos)
    failure.replace(quoted + 1, std::string_view(NameOf<Option>).size(), "x");
  return failure.empty() ? "kept " + ::testing::PrintToString(option.Value()) : failure;
}

TEST(EmptyValues, NameNothingSoEveryKindButTheKeptOnesRefusesThem) {
  const std::string refused = "0x1510042 Value of parameter 'x' is empty.";
  // As the command line, a file of parameters and an XML file write no value.
  for (const char* line : {"--x=", "--x=,", "--x \"\"", "--x"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ReadingOf<TextOption>(line), refused);
    EXPECT_EQ(ReadingOf<TextListOption>(line), refused);
    // Once read as the all-zero GUID, which a service may take for "any".
    EXPECT_EQ(ReadingOf<GuidOption>(line), refused);
    EXPECT_EQ(ReadingOf<StrictGuidListOption>(line), refused);
    EXPECT_EQ(ReadingOf<DWordOption>(line), refused);
    EXPECT_EQ(ReadingOf<SizeOption>(line), refused);
    EXPECT_EQ(ReadingOf<CompressionOption>(line), refused);
    EXPECT_EQ(ReadingOf<PasswordOption>(line), refused);
    EXPECT_EQ(ReadingOf<CredentialsOption>(line), refused);

    EXPECT_EQ(ReadingOf<SwitchOption>(line), "kept true");
    EXPECT_EQ(ReadingOf<BoolOption>(line), "kept true");
    EXPECT_EQ(ReadingOf<FlagOption>(line), "kept true");
    TextListOption filter("x", IfEmpty::Keep);
    Read(line, filter);
    EXPECT_THAT(filter.Value(), testing::IsEmpty());
  }
  // Of a group, each member is held to its own kind.
  CommonLocationOption location("loc");
  EXPECT_EQ(FailureOf([&] { Read("--loc=/srv --credentials=", location); }),
            "0x1510042 Value of parameter 'credentials' is empty.");
}

TEST(ValueOptions, ABadElementGivesThreeErrorsAndLeavesTheOptionUnset) {
  DWordListOption disks("disk", "d");
  const Common::Error error = ErrorOf([&] { Read("-d=1,x", disks); });

  EXPECT_EQ(error.GetCode(), 0x1512020u);
  EXPECT_EQ(error.GetText(), u"Parameter 'd' is invalid.");
  EXPECT_EQ(error.GetNested().GetCode(), 0x151201Fu);
  EXPECT_EQ(error.GetNested().GetText(), u"Value 'x' is invalid.");
  EXPECT_EQ(error.GetNested().GetNested().GetCode(), 0x1510019u);
  EXPECT_ERROR(0xAC0001, disks.Value());
}

TEST(ValueOptions, AreTakenOnceUnderEitherName) {
  SpeedOption speed(MakeNameList("hdd_speed", "speed"));
  EXPECT_EQ(FailureOf([&] { Read("--speed=5 --hdd_speed=6", speed); }),
            "0x1510050 Parameter 'hdd_speed' is not recognized or not expected.");
  EXPECT_EQ(speed.Value().Value, 5u);
}

TEST(ValueOptions, NumbersAndSizesNeverWrap) {
  EXPECT_THAT(ValueOf<DWordListOption>("0x1F,1Fh,4294967295"), ElementsAre(31, 31, 4294967295));
  EXPECT_EQ(ValueOf<QWordOption>("4294967297"), 4294967297u);
  ExpectRefused<DWordOption>({"-1", "4294967297"});
  ExpectRefused<QWordOption>({"18446744073709551616"});
  // 2^64 bytes, however written, is one beyond the largest size; 2^64 - 2^11 is the largest
  // below it that a double holds.
  EXPECT_EQ(ValueOf<SizeOption>("18446744073709549568b").Count, 18446744073709549568u);
  EXPECT_EQ(ValueOf<SizeOption>("16777215tb").Count, 16777215ull << 40);
  ExpectRefused<SizeOption>({"-1gb", "5parsecs", "18446744073709551616b", "16777216tb",
                             "17592186044416mb", "18446744073709551616s"});
  ExpectRefused<VolumeListOption>({"4294967297-1"});
}

TEST(ValueOptions, OnlyTheStrictGuidOptionRefusesAMalformedText) {
  constexpr auto Id = Common::MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");
  const std::string text = "316e1dfb-0850-4BF9-91EB-6B80D368C870";
  EXPECT_EQ(ValueOf<GuidOption>(text), Id);
  EXPECT_EQ(ValueOf<StrictGuidOption>(text), Id);

  EXPECT_TRUE(ValueOf<GuidOption>('{' + text + '}').IsNull());
  ExpectRefused<StrictGuidOption>({"nightly", '{' + text + '}', text + '0', text.substr(1)});
}

TEST(KeywordOptions, GiveTheNumbersThatServicesTake) {
  unsigned number = 0;
  for (const char* word : {"none", "normal", "high", "Max"})
    EXPECT_EQ(static_cast<unsigned>(ValueOf<CompressionOption>(word)), number++);
  number = 0;
  for (const char* word : {"none", "aes128", "aes192", "AES256", "gost28147-89"})
    EXPECT_EQ(static_cast<unsigned>(ValueOf<EncryptionOption>(word)), number++);
  number = 0;
  for (const std::string word : {"11", "12", "AUTO"})
    EXPECT_EQ(NumberOf<ArchiveFormatOption>("--archive_format=" + word), number++);
  number = 2;
  for (const char* word : {"low", "normal", "HIGH"})
    EXPECT_EQ(ValueOf<PriorityOption>(word), number++);

  EXPECT_EQ(static_cast<unsigned>(ValueOf<SlicingRuleOption>("always_incremental")), 1u);
  EXPECT_EQ(NumberOf<ForensicOption>("--forensic=Kernel"), 2u);
  EXPECT_EQ(NumberOf<TapeInventoryModeOption>("--mode=FULL"), 1u);
  EXPECT_EQ(static_cast<unsigned>(GetOverwriteOption(u"never", Common::ShownValue(u"never"))), 1u);
  EXPECT_EQ(static_cast<unsigned>(GetOverwriteOption(u"older", Common::ShownValue(u"older"))), 2u);
}

TEST(KeywordOptions, RefuseOtherWords) {
  ExpectRefused<CompressionOption>({"maximum"});
  EXPECT_EQ(FailureOf([] { ValueOf<PriorityOption>("idle"); }),
            "0x1512020 Parameter 'x' is invalid. "
            "0x151201F Value 'idle' is invalid. Valid values are 'low, normal, high'.");
  EXPECT_ERROR(0x1510019, GetOverwriteOption(u"Older", Common::ShownValue(u"Older")));
}

TEST(SpeedOption, IsAPercentageOrKilobytes) {
  using Speed = ConfigurationManagement::SpeedConfiguration;
  EXPECT_EQ(ValueOf<SpeedOption>("50"), (Speed{0, 50}));
  EXPECT_EQ(ValueOf<SpeedOption>("50.9P"), (Speed{0, 50}));
  EXPECT_EQ(ValueOf<SpeedOption>("4294967295KB"), (Speed{1, 4294967295}));
  ExpectRefused<SpeedOption>({"p", "kb", "5pp", "p50", "5mb", "-1", "4294967296kb", "NaN"});
}

TEST(HszSizeOption, IsASizeOrAllFreeSpace) {
  const auto traitsOf = [](std::string_view line) {
    HszSizeOption size;
    Read(line, size);
    return std::tuple(size.IsUnallocated(), size.HasAbsoluteSize(), size.HasSizeInSectors());
  };
  EXPECT_EQ(traitsOf(""), std::tuple(false, false, false));
  EXPECT_EQ(traitsOf("--hsz_size=UNALLOCATED"), std::tuple(true, false, false));
  EXPECT_EQ(traitsOf("--hsz_size=512bytes"), std::tuple(false, true, false));
  EXPECT_EQ(traitsOf("--hsz_size=2048s"), std::tuple(false, false, true));
}

TEST(SecretOptions, RevealOnlyWhatIsMarkedEncrypted) {
  const ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcDEF");
  const std::string obscured = Common::Utf16ToUtf8(Serialization::Obscure(u"s3cret"));
  using Common::Credentials;

  EXPECT_EQ(ValueOf<CredentialsOption>("ann"), (Credentials{u"ann", u""}));
  EXPECT_EQ(ValueOf<CredentialsOption>("ann," + obscured + ",ENCRYPTED"),
            (Credentials{u"ann", u"s3cret"}));
  EXPECT_EQ(ValueOf<PasswordOption>(obscured + ",encrypted"), u"s3cret");
  // A password is never cut at a comma: in double quotes the comma is its own.
  EXPECT_EQ(ValueOf<PasswordOption>("\"pl,ain\""), u"pl,ain");
  // The secure zone's password, which is all its credentials.
  PasswordOnlyCredentials zone;
  Read("--credentials=" + obscured + ",encrypted", zone);
  EXPECT_EQ(zone.Value(), (Credentials{u"", u"s3cret"}));
  EXPECT_EQ(FailureOf([] { ValueOf<PasswordOption>("abc,encrypted"); }),
            "0x1512020 Parameter 'password' is invalid. "
            "0x1510001 The encryption format of the password is not valid.");
}

TEST(SecretOptions, RefuseWhatWouldCutOrShiftTheSecret) {
  const auto cut = [](std::string name) {
    return "0x1512020 Parameter '" + name +
           "' is invalid. 0x151201F A password may be followed by nothing but ',encrypted'. Put "
           "a password that holds a comma in double quotes, as in \"pa,ss\".";
  };
  const auto empty = [](std::string name) {
    return "0x1510042 A value in the list of parameter '" + name + "' is empty.";
  };
  const struct {
    std::string Text;
    std::string Failure;
  } passwords[] = {
      {"Tr0ub4dor,&3", cut("password")},
      {"pw,encrypted,x", cut("password")},
      {",encrypted", empty("password")},
      {"pw,", empty("password")},
      {"\" \"", "0x1510042 Value of parameter 'password' is empty."},
  };
  for (const auto& [text, failure] : passwords)
    EXPECT_EQ(FailureOf([&] { ValueOf<PasswordOption>(text); }), failure) << text;
  const std::string credentials[] = {"u,p,other", "u,p,encrypted,x"};
  for (const std::string& text : credentials)
    EXPECT_EQ(FailureOf([&] { ValueOf<CredentialsOption>(text); }), cut("credentials")) << text;
  for (const std::string text : {",s3cret", "u,,encrypted", "u,", "\" \",pw"})
    EXPECT_EQ(FailureOf([&] { ValueOf<CredentialsOption>(text); }), empty("credentials")) << text;
}

TEST(FilterOptions, MatchNamesInAnyCaseOrEverything) {
  const auto matchesIdle = [](std::string_view line) {
    TextListOption option("state", IfEmpty::Keep);
    Read(line, option);
    return IsFilterMatch(ParseFilterValues(option), u"Idle");
  };
  for (const char* line : {"", "--state", "--state=running,IDLE", "--state=running,ALL"})
    EXPECT_TRUE(matchesIdle(line)) << line;
  EXPECT_FALSE(matchesIdle("--state=running,idl"));
}

TEST(FilterOptions, DatesMustExist) {
  const auto check = [](std::string_view line) {
    TextListOption option("date", IfEmpty::Keep);
    Read(line, option);
    ValidateDateOption(option);
  };
  for (const char* line : {"", "--date=1.2.2020,29.02.2020", "--date=all,soon"})
    EXPECT_ERROR(0, check(line));
  for (const char* line : {"--date=30.02.2020", "--date=ALL", "--date=1.2.2020,all"})
    EXPECT_ERROR(0x151004F, check(line));
}

}  // namespace
}  // namespace CommandLine

namespace CommandLine {
namespace {

using namespace Testing;
using testing::StartsWith;

/// Whether a message can quote a value of this type.
template <typename Argument>
constexpr bool Quotes = requires(const Argument& argument) {
  Common::Format(u"'{0}'", argument);
};

// A message quotes what the line shows of a value: one that quotes a text option's value as typed,
// the request's, does not compile.
static_assert(Quotes<Common::ShownValue>);
static_assert(!Quotes<decltype(std::declval<const TextOption&>().Value())>);
static_assert(!Quotes<Common::TypedText>);
// Nor does one that quotes a list's member as typed, of a text list or of a list of patterns.
static_assert(!Quotes<decltype(std::declval<const TextListOption&>().Value()[0])>);
static_assert(!Quotes<decltype(std::declval<const DiskPatternListOption&>().Value().front())>);
static_assert(!Quotes<decltype(std::declval<const FixedListOption&>().Value()[0])>);
// Nor does one that quotes a value held with its shown form, by the pair whole: it quotes the
// shown form by its name.
static_assert(!Quotes<decltype(std::declval<const TextListOption&>().TypedAt(0))>);
static_assert(!Quotes<decltype(std::declval<const TextOption&>().Typed())>);
static_assert(Quotes<decltype(std::declval<const Common::TypedValue&>().Shown())>);
static_assert(!std::is_convertible_v<const Common::TypedValue&, const Common::ShownValue&>);
static_assert(!std::is_convertible_v<const Common::TypedValue&, std::u16string_view>);
// Nor does one that takes the typed text as a plain text first, by a view, a string or a pointer,
// or passes it for a shown one: a TypedText turns into none of them, not even by a cast, nor binds
// to a function's plain text. It gives its text only by the name that says it is the one typed,
// and by that name alone the same quote compiles, so the checks above and below are not empty.
template <typename Text>
constexpr bool QuotesAs = requires(const TextOption& option) {
  Common::Format(u"'{0}'", Text(option.Value()));
};
template <typename Text>
constexpr bool QuotesTypedAs = requires(const TextOption& option) {
  Common::Format(u"'{0}'", Text(option.Value().Typed()));
};
static_assert(QuotesTypedAs<std::u16string_view> && QuotesTypedAs<Common::ShownValue>);
static_assert(!QuotesAs<std::u16string_view>);
static_assert(!QuotesAs<std::u16string>);
static_assert(!QuotesAs<const char16_t*>);
static_assert(!QuotesAs<Common::ShownValue>);
static_assert(!std::is_convertible_v<const Common::TypedText&, const std::u16string&>);
static_assert(!std::is_convertible_v<const Common::TypedText&, std::u16string_view>);
static_assert(!std::is_convertible_v<const Common::TypedText&, const char16_t*>);
static_assert(std::is_same_v<decltype(std::declval<const TextOption&>().Value().Typed()),
                             const std::u16string&>);

// Each value, and each member of a list, shows as its own place in the line shows it: a member
// written alike at another place shows as that place does, and the request takes the text typed.
TEST(ShownValues, AreThoseOfTheirPlacesInTheLine) {
  TextOption text("x");
  Read("--x=docs--password=pw", text);
  EXPECT_EQ(text.Value(), u"docs--password=pw");
  EXPECT_EQ(text.Shown().GetText(), u"docs--password=*");

  TextListOption list("x", Repeats::Allow);
  Read("--x=/c,/b--password=pw,/c", list);
  EXPECT_EQ(list.TypedTexts(), (std::vector<std::u16string>{u"/c", u"/b--password=pw", u"/c"}));
  std::vector<std::u16string> shown;
  for (std::size_t index = 0; index < list.Value().size(); ++index)
    shown.push_back(list.ShownAt(index).GetText());
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"/c", u"/b--password=*", u"*"}));
  // Held with its shown form, a value is still each of the two: the one typed and its place's.
  EXPECT_EQ(text.Typed().Typed(), u"docs--password=pw");
  EXPECT_EQ(text.Typed().Shown().GetText(), u"docs--password=*");
  const std::vector<Common::TypedValue> pairs = list.TypedValues().value();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[2].Typed(), u"/c");
  EXPECT_EQ(pairs[2].Shown().GetText(), u"*");
  EXPECT_FALSE(TextListOption("y").TypedValues());

  // A variable's text, one member of a list however it reads, shows as the rule for a value shows
  // it, where the line shows the variable's name.
  const ScopedVariable given("GIVEN", "a,x--password=pw");
  TextOption variable("x");
  TextListOption members("y");
  Read("--x=%GIVEN% --y=%GIVEN%", variable, members);
  EXPECT_EQ(variable.Value(), u"a,x--password=pw");
  EXPECT_EQ(variable.Shown().GetText(), u"a,x--password=*");
  EXPECT_EQ(members.TypedTexts(), (std::vector<std::u16string>{u"a,x--password=pw"}));
  EXPECT_EQ(members.ShownAt(0).GetText(), u"a,x--password=*");

  // A reader's refusal quotes the value as the line shows it, each cause of it too.
  DWordOption number("x");
  const std::string refusal = FailureOf([&] { Read("--x=1--password=pw", number); });
  EXPECT_THAT(refusal, testing::AllOf(StartsWith("0x1512020 Parameter 'x' is invalid. 0x151201F "
                                                 "Value '1--password=*' is invalid."),
                                      testing::Not(testing::HasSubstr("=pw"))));

  // So does a converter's, of a value and of a list's member, where its cause quotes the value
  // without quotes around it.
  const auto refused = [](auto option, const char* line) {
    return FailureOf([&] { Read(line, option); });
  };
  for (const std::string& text : {refused(DiskOption("x"), "--x=Disk+1--password=pw"),
                                  refused(DiskListOption("x"), "--x=1,Disk+1--password=pw"),
                                  refused(DWordListOption("x"), "--x=1,2--password=pw"),
                                  refused(SizeOption("x"), "--x=1qb--password=pw"),
                                  refused(StrictGuidListOption("x"), "--x=g--password=pw")}) {
    EXPECT_THAT(text, testing::AllOf(testing::HasSubstr("--password=*"),
                                     testing::Not(testing::HasSubstr("=pw"))));
  }

  // A volume's alias is any text: messages write it as the line shows it, the request as typed.
  VolumeListOption volumes("x");
  Read("--x=C,x--password=pw", volumes);
  EXPECT_EQ(volumes.Value()[1].Text, u"x--password=pw");
  EXPECT_EQ(VolumeVariantToText(volumes.Value()[1]), u"x--password=*");
  EXPECT_EQ(VolumeVariantToText(volumes.Value()[0]), u"C");

  TextOption plain("x");
  Read("--x=/srv/données", plain);
  EXPECT_EQ(plain.Shown().GetText(), u"/srv/données");
  EXPECT_EQ(TextOption("x").Shown().GetText(), u"");
}

}  // namespace
}  // namespace CommandLine
