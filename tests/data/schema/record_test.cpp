#include <future>

#include <gmock/gmock.h>

#include "tests/support/definitions/packet_text.h"
#include "types/shapes.h"

namespace Shapes::Plain {
namespace {

using Por::Composite;
using Por::Unit;

constexpr auto Id = Common::MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870");

TEST(Record, IsDescribedWithItsBasesTraitsAndPlaceholders) {
  const Unit expected =
      Unit(Composite{{"ID", Unit(Common::Guid()).AddTrait("Nil").AddTrait("PrimaryKey")},
                     {"Password", Unit(u"").AddTrait("Nil").AddTrait("Obscured")},
                     {"Size", Unit(std::uint64_t{3}).AddTrait("Nil").AddTrait("Measure", u"byte")},
                     {"Level", std::uint16_t{4}}})
          .AddTrait("Is", u"Shapes::Plain::Base")
          .AddTrait("Is", u"Shapes::Renamed")
          .AddTrait("Is", u"Other");

  auto elsewhere = std::async(std::launch::async, [] { return &Derived::DefaultUnit(); });
  const Derived record;

  EXPECT_EQ(record.CloneUnit(), expected);
  EXPECT_EQ(&record.DefaultValue(), elsewhere.get());
  EXPECT_EQ(record.GetLevel(), Level::Errors);
}

TEST(Record, StoresOtherTypesSerialized) {
  Stored record;
  EXPECT_EQ(record.Branch().At("Names"), Unit(Por::Array()).AddTrait("Nil"));
  EXPECT_EQ(record.Branch().At("Sizes"),
            Unit(Por::Array()).AddTrait("Nil").AddTrait("IsContainer", u"vector"));
  EXPECT_EQ(record.Branch().At("Options"), Unit().AddTrait("Nil"));
  EXPECT_EQ(record.GetSpeed(), (Speed{1, 100}));
  EXPECT_EQ(record.GetItems(), nullptr);

  Base item;
  item.SetID(Id);
  record.SetSpeed({2, 50});
  record.SetNames({"é"});
  record.SetItems(std::make_shared<std::optional<std::vector<Base>>>(std::vector{item}));
  record.SetOptions(Por::SharedUnit());

  EXPECT_EQ(record.Branch().At("Speed"), Unit(Composite{{"Mode", 2u}, {"Value", 50u}})
                                             .AddTrait("Version", std::uint64_t{7})
                                             .AddTrait("Is", u"Shapes::Speed"));
  EXPECT_EQ(record.Branch().At("Names"), Unit(Por::Array{u"é"}).AddTrait("IsContainer", u"vector"));
  EXPECT_EQ(record.GetItems()->value().at(0).GetID(), Id);
  EXPECT_EQ(record.GetOptions(), Unit(Composite()));
}

TEST(Record, InAStructHasNoTreeUntilItIsGivenOne) {
  Envelope envelope;
  EXPECT_EQ(Testing::Elements(envelope), "<Record><is_empty>1</is_empty></Record>");

  envelope.Record = Derived();
  envelope.Record.SetID(Id);
  const auto read = Testing::FromElements<Envelope>(Testing::Elements(envelope));

  EXPECT_EQ(read.Record.CloneUnit(), envelope.Record.CloneUnit());
  EXPECT_EQ(&read.Record.DefaultValue(), &Base::DefaultUnit());
}

}  // namespace
}  // namespace Shapes::Plain
