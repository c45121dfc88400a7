#include "base/common/fingerprint_set.h"

#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

namespace Common {
namespace {

FingerprintSet::Part BytesOf(std::u16string_view text) {
  return std::as_bytes(std::span(text));
}

TEST(FingerprintSet, KnowsEachItemAgainAndTakesNoOtherForIt) {
  // Items that differ only where a part ends, in the last bytes of a word of eight, or in their
  // length; and, at every length up to three words, a text and that text with one unit changed.
  std::vector<std::vector<std::u16string>> items = {
      {u"ab", u"c"}, {u"a", u"bc"}, {u"abc", u""}, {u"", u"abc"}, {u"abc"}, {}, {u""}, {u"", u""}};
  for (std::size_t length = 1; length <= 12; ++length) {
    const std::u16string text(length, u'a');
    items.push_back({text});
    for (std::size_t place = 0; place < length; ++place) {
      std::u16string changed = text;
      changed[place] = u'b';
      items.push_back({changed});
    }
  }
  const auto add = [](FingerprintSet& set, const std::vector<std::u16string>& item) {
    switch (item.size()) {
      case 0:
        return set.Add(FingerprintSet::Of({}));
      case 1:
        return set.Add(FingerprintSet::Of({BytesOf(item[0])}));
      default:
        return set.Add(FingerprintSet::Of({BytesOf(item[0]), BytesOf(item[1])}));
    }
  };
  FingerprintSet set;
  for (const auto& item : items)
    EXPECT_TRUE(add(set, item)) << testing::PrintToString(item);
  for (const auto& item : items)
    EXPECT_FALSE(add(set, item)) << testing::PrintToString(item);
}

TEST(FingerprintSet, HoldsAFolderOfManyFilesAsItGrows) {
  // Long keys alike but for their numbers, as a backup's files are: every one is new once and
  // known ever after, also while the shards grow.
  constexpr int Files = 100'000;
  const std::u16string folder = u"/srv/vault#arl:/vault/machine/docs/B1//home/user/file-";
  FingerprintSet set;
  const auto add = [&](int number) {
    const std::string digits = std::to_string(number);
    const std::u16string path = folder + std::u16string(digits.begin(), digits.end());
    return set.Add(FingerprintSet::Of({BytesOf(u"gtob::file"), BytesOf(path)}));
  };
  for (int number = 0; number < Files; ++number) {
    ASSERT_TRUE(add(number)) << number;
    if (number % 1000 == 0) {
      ASSERT_FALSE(add(number / 2)) << number;
    }
  }
  for (int number = 0; number < Files; number += 7)
    ASSERT_FALSE(add(number)) << number;
}

}  // namespace
}  // namespace Common
