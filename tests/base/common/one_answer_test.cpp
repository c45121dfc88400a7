/*
 * Checks the lookups that turn a list of found items into the one asked for, or into one for each
 * key, and refuse every other outcome. The error makers return a Refusal that spells out the key
 * and the items; the lookups throw it, and the tests compare its text. Items of a key that was not
 * asked are refused before missing or repeated ones are considered.
 */
#include "base/common/one_answer.h"

#include <list>
#include <string>

#include <gtest/gtest.h>

namespace Common {
namespace {

struct Item {
  std::string Key;
  int Number;
};

/// What a lookup threw: the outcome, and the text that names what it says.
struct Refusal {
  std::string What;
};

// Takes any container of items, because the lookups are tried with lists as well as vectors.
std::string Listed(const auto& items) {
  std::string text;
  for (const Item& each : items)
    text += (text.empty() ? "" : ", ") + each.Key + "#" + std::to_string(each.Number);
  return text;
}

const AnswerErrors Errors{
    .Missing = [](const std::string& asked) { return Refusal{"missing " + asked}; },
    .Ambiguous = [](const std::string& asked,
                    const auto& all) { return Refusal{"several " + asked + ": " + Listed(all)}; },
    .Contradicted =
        [](const std::string& asked, const Item& item) {
          return Refusal{"asked " + asked + ", answered " + item.Key + "#" +
                         std::to_string(item.Number)};
        }};

// The return type is spelled out so that the key is returned by reference; a deduced one would
// copy it.
const auto KeyOf = [](const Item& item) -> const std::string& { return item.Key; };

/// The number of the item taken, or what was refused.
template <typename Lookup>
std::string Outcome(Lookup lookup) {
  // Success and refusal both become text, so one comparison tells which of them happened and with
  // which items.
  try {
    return "took #" + std::to_string(lookup().Number);
  } catch (const Refusal& refusal) {
    return refusal.What;
  }
}

TEST(OneAnswer, TakesOnlyTheOneItemOfTheKeyAsked) {
  const struct {
    std::vector<Item> Found;
    std::string Expected;
  } cases[] = {
      {{{"a", 1}}, "took #1"},
      {{}, "missing a"},
      {{{"a", 1}, {"a", 2}}, "several a: a#1, a#2"},
      // A twin of another key is a contradiction, even beside the item asked, and wherever it is.
      {{{"a", 1}, {"b", 2}}, "asked a, answered b#2"},
      {{{"b", 2}, {"a", 1}}, "asked a, answered b#2"},
      {{{"b", 2}}, "asked a, answered b#2"},
      // An empty key is another key too: no answer passes for the one asked.
      {{{"", 3}}, "asked a, answered #3"},
      {{{"A", 4}}, "asked a, answered A#4"},
  };
  for (const auto& [found, expected] : cases) {
    SCOPED_TRACE(Listed(found));
    EXPECT_EQ(Outcome([&] { return OneAnswer(found, std::string("a"), KeyOf, Errors); }), expected);
  }
}

TEST(OneAnswer, ComparesKeysAsTheLookupSays) {
  // With both ends given, std::equal also fails on keys of different length, so a mere beginning
  // of a key does not match.
  const auto folded = [](const std::string& one, const std::string& other) {
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  };
  const std::vector<Item> found{{"Report.ODT", 5}};
  EXPECT_EQ(
      Outcome([&] { return OneAnswer(found, std::string("report.odt"), KeyOf, Errors, folded); }),
      "took #5");
  EXPECT_EQ(
      Outcome([&] { return OneAnswer(found, std::string("report.odf"), KeyOf, Errors, folded); }),
      "asked report.odf, answered Report.ODT#5");
}

TEST(TheOne, DecidesOneNoneOrSeveralOfAnyContainer) {
  const std::string asked = "x";
  EXPECT_EQ(Outcome([&] { return TheOne(std::list<Item>{{"x", 1}}, asked, Errors); }), "took #1");
  EXPECT_EQ(Outcome([&] { return TheOne(std::list<Item>{}, asked, Errors); }), "missing x");
  EXPECT_EQ(Outcome([&] {
              return TheOne(std::list<Item>{{"x", 1}, {"x", 2}}, asked, Errors);
            }),
            "several x: x#1, x#2");

  // Finding nothing is no error here, so only the maker for several items is passed.
  EXPECT_FALSE(AtMostOne(std::vector<Item>{}, asked, Errors.Ambiguous));
  EXPECT_EQ(AtMostOne(std::vector<Item>{{"x", 7}}, asked, Errors.Ambiguous)->Number, 7);
  EXPECT_EQ(
      Outcome([&] {
        // The dereference is never reached: three items make the call throw first.
        return *AtMostOne(std::vector<Item>{{"x", 1}, {"x", 2}, {"x", 3}}, asked, Errors.Ambiguous);
      }),
      "several x: x#1, x#2, x#3");
}

TEST(AnswerForEach, TakesOneItemForEachKeyInTheOrderAsked) {
  // Asked in the reverse of the order found, so the result shows whose order counts: #2#1 follows
  // the keys.
  const std::vector<std::string> asked{"b", "a"};
  const auto outcome = [&](const std::vector<Item>& found) {
    try {
      std::string taken;
      for (const Item& each :
           AnswerForEach(found, std::span<const std::string>(asked), KeyOf, Errors))
        taken += "#" + std::to_string(each.Number);
      return taken;
    } catch (const Refusal& refusal) {
      return refusal.What;
    }
  };
  EXPECT_EQ(outcome({{"a", 1}, {"b", 2}}), "#2#1");
  EXPECT_EQ(outcome({{"a", 1}}), "missing b");
  EXPECT_EQ(outcome({{"a", 1}, {"b", 2}, {"a", 3}}), "several a: a#1, a#3");
  // An item of a key that nobody asked is refused before any key is counted.
  EXPECT_EQ(outcome({{"a", 1}, {"c", 4}}), "asked b, answered c#4");
}

TEST(AtMostOneForEach, KeepsTheItemsFoundInTheirOrderAtMostOneAKey) {
  const std::vector<std::string> asked{"b", "a"};
  // Takes its own copy of the items, which can then be moved into the lookup.
  const auto outcome = [&](std::vector<Item> found) {
    try {
      std::string taken;
      for (const Item& each :
           AtMostOneForEach(std::move(found), std::span<const std::string>(asked), KeyOf, Errors))
        taken += "#" + std::to_string(each.Number);
      return taken;
    } catch (const Refusal& refusal) {
      return refusal.What;
    }
  };
  // The keys are asked as b, a, yet the result is #1#2, the order of the items found.
  EXPECT_EQ(outcome({{"a", 1}, {"b", 2}}), "#1#2");
  // A key that nothing answers is no error: the listing has no row of it.
  EXPECT_EQ(outcome({{"a", 1}}), "#1");
  EXPECT_EQ(outcome({}), "");
  EXPECT_EQ(outcome({{"b", 2}, {"a", 1}, {"b", 3}}), "several b: b#2, b#3");
  // The stranger wins over the two items of b. The refusal names b, the first key asked, since c
  // belongs to none.
  EXPECT_EQ(outcome({{"b", 2}, {"b", 2}, {"c", 4}}), "asked b, answered c#4");
}

}  // namespace
}  // namespace Common
