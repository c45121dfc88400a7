#include <algorithm>

#include "base/common/number_text.h"
#include "data/schema/tables.h"
#include "definitions/types/credentials/logon.h"
#include "definitions/types/item_key/item_key.h"
#include "definitions/types/progress/progress.h"
#include "tests/definitions/type_registry/sample_values.h"
#include "tests/definitions/type_registry/scalars.h"

namespace Testing {

using namespace Schema;

namespace {

class Sampler {
public:
  void Fill(const Type& type, void* value) {
    // A type that holds its own kind is cut off at the third level.
    if (std::ranges::count(Open, &type) > 1)
      return;
    Open.push_back(&type);
    if (!VisitScalar(type, value, [this](auto& scalar) { Change(scalar); }))
      FillCompound(type, value);
    Open.pop_back();
  }

private:
  void FillCompound(const Type& type, void* value) {
    if (const auto* retagged = As<RetaggedType>(type)) {
      Fill(retagged->Original, value);
    } else if (const auto* plain = As<StructType>(type)) {
      FillFields(plain->Fields, value);
    } else if (const auto* pair = As<PairType>(type)) {
      Fill(pair->First.ValueType, pair->First.In(value));
      Fill(pair->Second.ValueType, pair->Second.In(value));
    } else if (const auto* container = As<ContainerType>(type)) {
      container->Add(value, FillerOf(container->Item));
      container->Add(value, FillerOf(container->Item));
    } else if (const auto* holder = As<HolderType>(type)) {
      holder->Set(value, FillerOf(holder->Held));
    } else if (const auto* family = As<FamilyType>(type)) {
      FillFamily(*family, value);
    } else if (const auto* enumeration = As<EnumType>(type)) {
      std::memcpy(value, &enumeration->Values.back().Number, sizeof(std::uint32_t));
    } else if (const auto* record = As<RecordType>(type)) {
      FillRecord(*record, *static_cast<Por::BaseObject*>(value));
    } else if (const auto* handWritten = As<ExternType>(type)) {
      FillExtern(handWritten->Name, value);
    } else {
      *static_cast<Por::SharedUnit*>(value) = Por::Share(Por::Composite{{"Sample", Next()}});
    }
  }

  Filler FillerOf(const Type& type) {
    return [this, &type](void* value) {
      Fill(type, value);
      return !type.IsVacant(value);
    };
  }

  void FillFields(const FieldList& fields, void* owner) {
    for (const Field& field : fields)
      Fill(field.ValueType, field.In(owner));
  }

  void FillFamily(const FamilyType& family, void* pointer) {
    const FamilyKind& kind = family.Kinds[Next() % family.Kinds.size()];
    const std::shared_ptr<Polymorph> object = kind.Create();
    FillFields(family.Fields, object.get());
    for (const Field& field : kind.Members.Fields) {
      const std::uint32_t number = object->GetPolyType();
      Fill(field.ValueType, field.In(object.get()));
      if (object->GetPolyType() != number)
        std::memcpy(field.In(object.get()), &kind.Number, sizeof kind.Number);
    }
    family.Set(pointer, object);
  }

  void FillRecord(const RecordType& type, Por::BaseObject& record) {
    Por::Unit unit = type.DefaultUnit();
    FillUnit(unit);
    unit.AddProperty("NewerThanUs", Next());
    record.SetObjectData(Por::ObjectData(std::move(unit)));
  }

  void FillUnit(Por::Unit& unit) {
    unit.RemoveTrait(Por::TraitName::Nil);
    unit.Accept([this](auto& value) { Change(value); });
  }

  void FillExtern(std::string_view name, void* value) {
    if (name == "AccessManagement::Logon")
      *static_cast<AccessManagement::Logon*>(value) = {NextText(), NextText()};
    else if (name == "Common::Credentials")
      *static_cast<Common::Credentials*>(value) = {NextText(), NextText()};
    else if (name == "Gtob::Gxt::ItemKey")
      *static_cast<Gtob::Gxt::ItemKey*>(value) =
          Gtob::Gxt::WithProjectionTag({NextText(), "sample::item"}, "sample");
    else if (name == "Core::Progress")
      FillProgress(*static_cast<Core::Progress*>(value));
  }

  void FillProgress(Core::Progress& progress) {
    progress.SetTotal(Next());
    progress.SetCurrent(Next());
    progress.SetMessage(NextText());
    progress.SetApplicationData({1, 2});
    progress.SetTimestamp(Next());
  }

  void Change(bool& value) { value = !value; }
  void Change(std::integral auto& value) { value ^= Next() % 127 + 1; }
  void Change(double& value) { value = Next() + 0.125; }
  void Change(Common::Guid& value) { value.Data1 += Next(); }
  void Change(Common::Error& value) { value = Common::Error(Next(), u"sample"); }
  void Change(std::u16string& value) { value = NextText(); }
  void Change(std::string& value) { value += "<" + std::to_string(Next()); }
  void Change(Bytes& value) { value = {0, static_cast<std::uint8_t>(Next()), 0xFF}; }
  void Change(Por::NilValue&) {}
  void Change(Por::Array& value) { value.emplace_back(Next()); }
  void Change(Por::Composite& value) {
    value.ForEach([this](Por::Name, Por::Unit& property) { FillUnit(property); });
  }

  std::uint32_t Next() { return ++Counter; }
  std::u16string NextText() { return u" é&" + Common::ToDecimalText(Next()); }

  std::uint32_t Counter = 0;
  std::vector<const Type*> Open;
};

}  // namespace

void FillWithSamples(const Type& type, void* value) {
  Sampler().Fill(type, value);
}

}  // namespace Testing
