#include "host/options/parsed_options.h"

#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

using Texts = std::vector<std::u16string>;

/// Takes the first option of its name or alias, and notes all that it is offered.
struct Taker final : OptionConsumer {
  explicit Taker(std::string_view name = {}, std::string_view alias = {})
    : Name(name), Alias(alias) {}

  bool Consume(const CommandOption& option) override {
    Offered.push_back(option.GetSpelling() + u'=' + option.GetValue() +
                      (option.IsUsed() ? u" used" : u""));
    return option.Matches(Name, Alias) && !std::exchange(Taken, true);
  }

  std::string_view Name, Alias;
  Texts Offered;
  bool Taken = false;
};

TEST(ParsedOptions, OffersEachOptionUntilItIsTakenAndAllOfThemAgainLater) {
  Testing::GivenOptions options("--b -a=1,2 3 --a --b=x");
  Taker first("B"), second("all", "a"), last, later;

  Consume(options, first, second, last);
  Consume(options, later);

  EXPECT_EQ(first.Offered, (Texts{u"b=", u"a=1,2,3", u"a=", u"b=x"}));
  EXPECT_EQ(last.Offered, (Texts{u"a=", u"b=x"}));
  EXPECT_EQ(later.Offered, (Texts{u"b= used", u"a=1,2,3 used", u"a=", u"b=x"}));
}

TEST(ParsedOptions, WithholdsOnlyTheCredentialsThatTheGeneralOptionsTook) {
  ParsedOptions options(Testing::ParseLine("c --host=h --credentials=admin --credentials=share"));
  const Testing::DefaultEnvironment environment;
  Taker host("host"), hostCredentials("credentials"), ownCredentials("credentials"), later;

  Consume(options, host, hostCredentials);
  EXPECT_TRUE(Testing::ErrorOf([&] { options.GetEnvironmentOptions(); }));
  options.SetEnvironmentOptions(environment);
  Consume(options, ownCredentials);
  Consume(options, later);

  EXPECT_EQ(&options.GetEnvironmentOptions(), &environment);
  EXPECT_EQ(later.Offered, (Texts{u"host=h used", u"credentials=share used"}));
}

}  // namespace
}  // namespace CommandLine
