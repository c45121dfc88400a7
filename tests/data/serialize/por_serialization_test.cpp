#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "data/por/errors.h"
#include "data/serialize/por/error_codes.h"
#include "data/serialize/por/por_deserializer.h"
#include "data/serialize/por/por_serializer.h"
#include "data/serialize/por/unit_serialization.h"
#include "tests/data/serialize/within.h"
#include "tests/support/errors.h"

// Each shape is written and held to a literal tree, and then read from that tree.

namespace Por::Serialization {
namespace {

using ::Serialization::Deserializer;
using ::Serialization::MetaInfoTrait;
using ::Serialization::Serializer;
using Testing::Within;

template <class T>
T Read(Deserializer& in, std::string_view name) {
  T value{};
  in.Read({name}, value);
  return value;
}

/// The unit of what `write` puts inside the elements.
Unit Written(std::initializer_list<const char*> names,
             const std::function<void(Serializer&)>& write) {
  return SerializeToUnit({"Root"},
                         [&](Serializer& out) { Within(out, names, [&] { write(out); }); });
}

void Reading(const Unit& unit, std::initializer_list<const char*> names,
             const std::function<void(Deserializer&)>& read) {
  DeserializeFromUnit(unit, [&](Deserializer& in) { Within(in, names, [&] { read(in); }); });
}

TEST(PorSerialization, ARecordIsACompositeWithTheTraitsOfItsTags) {
  static constexpr auto type = ::Serialization::MakeMetaInfo<[] {
    return std::array<::Serialization::MetaInfoText, 1>{
        {{"Is", "StringValue", "AccessManagement::Logon"}}};
  }>();
  static constexpr auto secret = ::Serialization::MakeMetaInfo<[] {
    return std::array<::Serialization::MetaInfoText, 1>{{{"Obscured"}}};
  }>();
  const Unit tree = Unit(Composite{{"UserName", u"é"},
                                   {"Password", Unit(u"x").AddTrait("Obscured")},
                                   {"Empty", Composite{}},
                                   {"Port", std::uint16_t{80}}})
                        .AddTrait("Version", std::uint64_t{1})
                        .AddTrait("Is", u"AccessManagement::Logon");

  const auto write = [](Serializer& out) {
    out.Write({"UserName"}, "é");
    out.Write({.Name = "Password", .ValueInfo = secret}, u"x");
    Within(out, {"Empty"}, [] {});
    out.Write({"Port"}, std::uint16_t{80});
  };
  EXPECT_EQ(SerializeToUnit({"Root", 1, type}, write), tree);

  Reading(tree, {}, [](Deserializer& in) {
    EXPECT_EQ(in.GetSubjectVersion(), 1u);
    EXPECT_EQ(Read<std::string>(in, "UserName"), "é");
    EXPECT_EQ(Read<std::uint16_t>(in, "Port"), 80);
    EXPECT_ERROR(Code::TypeMismatch, Read<std::uint32_t>(in, "Port"));
    EXPECT_TRUE(in.MayHaveField("Port"));
    EXPECT_FALSE(in.MayHaveField("Host"));
    Within(in, {"Empty"}, [&] { EXPECT_EQ(in.GetSubjectVersion(), 0u); });
  });
}

TEST(PorSerialization, AValueOutsideAnyElementIsTheWholeTree) {
  std::optional<Unit> tree = Unit(1);
  const auto out = CreatePORSerializer(tree);
  EXPECT_FALSE(tree);
  out->Write({"Root"}, 2.5);
  ASSERT_EQ(tree, Unit(2.5));
  EXPECT_EQ(Read<double>(*CreatePORDeserializer(*tree), "Any"), 2.5);
}

TEST(PorSerialization, AContainerIsAnArray) {
  const Unit tree = Composite{{"Items", Unit(Array{1, 2}).AddTrait("IsContainer", u"set")}};
  const auto write = [](Serializer& out) {
    out.Write({"item"}, 1);
    Within(out, {"item"}, [&] { out.Write({}, 2); });
  };
  EXPECT_EQ(Written({"Items", "set"}, write), tree);

  Reading(tree, {"Items", "set"}, [](Deserializer& in) {
    for (const int item : {1, 2}) {
      EXPECT_EQ(in.PeekNextTag().Name, "item");
      EXPECT_EQ(Read<int>(in, "item"), item);
    }
    EXPECT_EQ(in.PeekNextTag().Name, "set");
    const Common::Error error = Testing::ErrorOf([&] { Read<int>(in, "item"); });
    EXPECT_EQ(error.GetCode(), Code::CannotDeserialize);
    EXPECT_EQ(error.GetText(),
              u"POR: An error occurred while deserializing the container element. No data found "
              u"at 'Root.Items[2]'.");
  });
}

TEST(PorSerialization, APointerIsItsValueOrNil) {
  const auto pointer = [](Unit value, std::uint8_t mark) {
    return std::move(value)
        .AddTrait("IsReference", u"raw_ptr")
        .AddTrait("IsReference", u"shared_ptr")
        .AddTrait("ptr_mark", mark);
  };
  const auto writeSet = [](Serializer& out) {
    out.Write({"ptr_mark"}, std::uint8_t{1});
    Within(out, {"ptr_value"}, [&] { out.Write({"ID"}, 7); });
  };
  const auto writeNull = [](Serializer& out) { out.Write({"ptr_mark"}, std::uint8_t{0}); };
  const Unit tree = pointer(Composite{{"ID", 7}}, 1);
  EXPECT_EQ(Written({"shared_ptr", "raw_ptr"}, writeSet), tree);
  EXPECT_EQ(Written({"shared_ptr", "raw_ptr"}, writeNull), pointer({}, 0));

  Reading(tree, {"shared_ptr", "raw_ptr"}, [](Deserializer& in) {
    EXPECT_EQ(Read<std::uint8_t>(in, "ptr_mark"), 1);
    Within(in, {"ptr_value"}, [&] { EXPECT_EQ(Read<int>(in, "ID"), 7); });
  });
}

TEST(PorSerialization, AnOptionalInsideAnotherGetsAUnitOfItsOwn) {
  const Unit inner = Unit(5).AddTrait("IsOptional", u"checked_type").AddTrait("is_init", true);
  const Unit tree = Unit(Composite{{"value", inner}})
                        .AddTrait("IsRecursive")
                        .AddTrait("IsOptional", u"optional_type")
                        .AddTrait("is_null", false);
  const auto write = [](Serializer& out) {
    out.Write({"is_null"}, false);
    Within(out, {"value", "checked_type"}, [&] {
      out.Write({"is_init"}, true);
      out.Write({"value"}, 5);
    });
  };
  EXPECT_EQ(Written({"optional_type"}, write), tree);

  Reading(tree, {"optional_type", "value", "checked_type"}, [](Deserializer& in) {
    EXPECT_TRUE(Read<bool>(in, "is_init"));
    EXPECT_EQ(Read<int>(in, "value"), 5);
  });
}

TEST(PorSerialization, AClassIdAndItsObjectCollapseIntoTheObject) {
  const auto write = [](Serializer& out) {
    out.Write({"ClassID"}, 9u);
    Within(out, {"Object"}, [&] { out.Write({"ID"}, 7); });
  };
  const Unit tree = Unit(Composite{{"ID", 7}}).AddTrait("IsPolymorph", 9u);
  EXPECT_EQ(Written({}, write), tree);
  EXPECT_EQ(Written({"shared_ptr"}, write), Unit(tree).AddTrait("IsReference", u"shared_ptr"));

  Reading(tree, {}, [](Deserializer& in) {
    EXPECT_EQ(in.PeekNextTag().Name, "ClassID");
    EXPECT_EQ(in.PeekNextTag().Name, "Root");
    EXPECT_EQ(Read<std::uint32_t>(in, "ClassID"), 9u);
    Within(in, {"Object"}, [&] { EXPECT_EQ(Read<int>(in, "ID"), 7); });
  });

  const Unit uncollapsed = Written({}, [&](Serializer& out) {
    write(out);
    out.Write({"Third"}, true);
  });
  Reading(uncollapsed, {"Object"}, [](Deserializer& in) { EXPECT_EQ(Read<int>(in, "ID"), 7); });
  EXPECT_EQ(uncollapsed.Get<std::uint32_t>("ClassID"), 9u);
}

TEST(PorSerialization, FailsRatherThanDeliverAPartialTree) {
  const auto nothing = [](Serializer&) {};
  EXPECT_ERROR(Code::NullUnit, SerializeToUnit({"optional_type"}, nothing));
  EXPECT_ERROR(Code::NullUnit, Written({"Outer", "Field", "raw_ptr"}, nothing));
  EXPECT_ERROR(Code::CannotSerialize, Written({"Field", "raw_ptr", "stray"}, nothing));

  const Common::Error error = Testing::ErrorOf(
      [] { Written({"optional"}, [](Serializer& out) { out.Write({"stray"}, 1); }); });
  EXPECT_EQ(error.GetText(),
            u"POR: An error occurred while serializing optional value 'optional'. Unrecognized "
            u"node name encountered: 'stray'.");
}

TEST(PorSerialization, ReadErrorsTellWhereTheShapeDiffers) {
  const Unit pointer = Unit(1).AddTrait("IsReference", u"raw_ptr");
  const Unit tree = Composite{{"List", Array{Composite{{"P", pointer}}}}};
  const std::pair<const char*, const char*> cases[] = {
      {"Field", "the composite value. Object 'Root.List.P' is not of type 'Composite'."},
      {"vector", "the container value. Object 'Root.List.P' is not of type 'Container'."},
      {"item", "the container value. Object 'Root.List.P' is not of type 'Container'."},
      {"shared_ptr", "the pointer value. Object 'Root.List.P' is not of type 'Pointer'."},
      {"optional", "the optional value. Object 'Root.List.P' is not of type 'Optional'."},
      {"ClassID", "trait 'IsPolymorph'. Object 'Root.List.P' does not have such trait."},
  };
  Reading(tree, {"List", "vector", "item", "P", ""}, [&](Deserializer& in) {
    for (const auto& [name, text] : cases) {
      const Common::Error error = Testing::ErrorOf([&] { in.StartReadMetaInfo({name}); });
      EXPECT_EQ(error.GetCode(), Code::CannotDeserialize);
      EXPECT_EQ(Common::Utf16ToUtf8(error.GetText()),
                std::string("POR: An error occurred while deserializing ") + text);
    }
  });
}

TEST(PorSerialization, AReadErrorShowsTheUnitWithoutItsSecrets) {
  const Unit logon = Composite{{"UserName", u"admin"}, {"Password", u"hunter2"}};
  const Common::Error error = Testing::ErrorOf([&] { Reading(logon, {"Host"}, {}); });

  EXPECT_EQ(error.GetText(),
            u"POR: An error occurred while deserializing property 'Host'. Object 'Root' does not "
            u"have such property.");
  ASSERT_NE(error.GetWideProperty("Unit"), nullptr);
  const std::string dump = Common::Utf16ToUtf8(error.GetWideProperty("Unit"));
  EXPECT_THAT(dump, testing::HasSubstr("admin"));
  EXPECT_THAT(dump, testing::Not(testing::HasSubstr("hunter2")));
}

}  // namespace
}  // namespace Por::Serialization
