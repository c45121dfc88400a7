#include "types/first_use.h"

#include <future>
#include <latch>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/definitions/packet_text.h"

namespace FirstUse {
namespace {

// A source builds what its rows name (the unnamed descriptions of its containers and optionals,
// and the tables of its links) the first time that one of them is seen. No other test uses this
// domain, so the threads below race to be that first one.
TEST(FirstUse, BuildsWhatRowsNameOnceForEveryThread) {
  const Batch batch{{{1}, {2}}, 3u};
  const std::string elements =
      R"(<Items><vector><item version="1"><Number>1</Number>)" +
      Testing::IsTrait("FirstUse::Item") + R"(</item><item version="1"><Number>2</Number>)" +
      Testing::IsTrait("FirstUse::Item") +
      "</item></vector></Items><Count><optional_type><is_null>0</is_null><value>3</value>"
      "</optional_type></Count>";

  constexpr int Threads = 8;
  std::latch start(Threads);
  std::vector<std::future<std::string>> written;
  for (int i = 0; i < Threads; ++i)
    written.push_back(std::async(std::launch::async, [&, i] {
      start.arrive_and_wait();
      if (i % 2 == 0)
        return Testing::Elements(batch);
      return Testing::Elements(Testing::FromElements<Batch>(elements));
    }));

  for (auto& each : written)
    EXPECT_EQ(each.get(), elements);
}

}  // namespace
}  // namespace FirstUse
