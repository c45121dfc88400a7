#include "base/processor/ref/ref.h"

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/common/trace.h"
#include "base/processor/ref/run_time.h"

namespace Processor {
namespace {

template <class Base>
struct Mortal final : Base {
  explicit Mortal(std::function<void()> onDeath) : OnDeath(std::move(onDeath)) {}
  ~Mortal() override { OnDeath(); }

  std::function<void()> OnDeath;
};
using Object = Mortal<RefObject>;

TEST(Ref, OnlyStrongReferencesKeepAnObjectAlive) {
  int deaths = 0;
  WeakRef<Object> weak;
  auto first = MakeRef<Object>([&] {
    ++deaths;
    EXPECT_FALSE(weak.Lock());
  });
  weak = first;
  Ref<RefObject> second = weak.Lock();
  first = {};
  EXPECT_EQ(deaths, 0);
  second = {};
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(weak.Lock());
}

TEST(Ref, AnObjectDiesOnceWhenLockRacesWithTheLastRelease) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> deaths = 0;
    auto object = MakeRef<Object>([&] { ++deaths; });
    const auto race = [](Ref<Object> strong) {
      const WeakRef<Object> weak = strong;
      strong = {};
      for (int attempt = 0; attempt < 100; ++attempt)
        weak.Lock();
    };
    std::thread other(race, object);
    race(std::move(object));
    other.join();
    EXPECT_EQ(deaths, 1);
  }
}

TEST(RunTime, ShutdownCollectsThenDestroysMetaClassesLatestFirst) {
  std::string order;
  {
    RunTime runTime;
    runTime.Register(std::make_unique<Mortal<MetaClass>>([&] { order += 'A'; }));
    runTime.Register(std::make_unique<Mortal<MetaClass>>([&] { order += 'B'; }));
    runTime.Retain(MakeRef<Object>([&] { order += '1'; }));
    runTime.Retain(MakeRef<Object>([&] {
      order += '2';
      runTime.Retain(MakeRef<Object>([&] { order += '3'; }));
    }));
  }
  EXPECT_EQ(order, "231BA");
  Common::SetTraceThreshold(Common::TraceLevel::Information);
}

TEST(RunTime, AMetaClassAnswersForItsOwnInterfaceOnly) {
  const auto object = MakeRef<Object>([] {});
  const auto& metaClass = InterfaceMetaClass<Object>::Instance();
  EXPECT_EQ(metaClass.Query(object, InterfaceMetaClass<Object>::Instance()).Get(), object.Get());
  EXPECT_FALSE(metaClass.Query(object, InterfaceMetaClass<RefObject>::Instance()));
}

}  // namespace
}  // namespace Processor
