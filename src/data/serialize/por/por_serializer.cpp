/*
 * Turns a sequence of element starts, values and element ends into one unit. A stack holds the
 * open elements, each with a node that collects its children; closing an element makes its unit
 * and hands it to the parent, or to the target if there is none. What an ordinary element becomes
 * is left open until its first child, or its close, shows whether it has named children or is just
 * one value.
 */
#include "data/serialize/por/por_serializer.h"

#include "base/common/safe_assert.h"
#include "base/common/text_conversion.h"
#include "data/serialize/por/error_codes.h"
#include "data/serialize/por/meta_info_traits.h"
#include "data/serialize/por/processing_node.h"
#include "messages/serialization.h"

namespace Por::Serialization {
namespace {

using ::Serialization::Tag;

class PORSerializer final : public PorAwareSerializer {
public:
  explicit PORSerializer(std::optional<Unit>& target) : Target(target) { Target.reset(); }

  void Write(const Tag& tag, bool value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::uint8_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::uint16_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::int16_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::uint32_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::int32_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::uint64_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::int64_t value) override { AddValue(tag, value); }
  void Write(const Tag& tag, double value) override { AddValue(tag, value); }
  void Write(const Tag& tag, const Common::Guid& value) override { AddValue(tag, value); }
  void Write(const Tag& tag, const Common::Error& value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::u16string_view value) override { AddValue(tag, value); }
  void Write(const Tag& tag, std::string_view value) override {
    AddValue(tag, Common::Utf8ToUtf16(value));
  }
  void Write(const Tag& tag, std::span<const std::uint8_t> value) override {
    AddValue(tag, Blob(value.begin(), value.end()));
  }
  void WriteUnit(const Tag& tag, const Unit* unit) override {
    AddValue(tag, unit ? Unit(*unit) : Unit().AddTrait(TraitName::IsEmpty));
  }

  void StartWriteMetaInfo(const Tag& tag) override {
    std::unique_ptr<ProcessingNode> structural = MakeStructuralNode(tag.Name);
    // The parent must be settled before the child is pushed, as the decision concerns the top of
    // the stack. A structural child is its parent's whole content: a property "Names" around a
    // "vector" becomes the array itself.
    DecidePendingElement(structural != nullptr);
    Open.push_back({tag, std::move(structural)});
  }

  void FinishWriteMetaInfo(const Tag&) override {
    SAFE_ASSERT(!Open.empty());
    if (Open.empty())
      return;
    // An element still pending at its close had no children and becomes an empty composite.
    DecidePendingElement(false);
    // Popped before its unit is made, so that Deliver finds the parent on top and a failed close
    // still leaves the stack balanced.
    const OpenElement closing = std::move(Open.back());
    Open.pop_back();
    if (Open.empty())
      std::exchange(FirstFailure, {}).ThrowIfFailed();
    try {
      Deliver(closing.Descriptor, closing.Node->Finalize());
    } catch (const Common::Error& error) {
      // Only the first failure is kept. The outermost element has no parent left to report it, so
      // its own failure is just thrown.
      if (!FirstFailure && !Open.empty())
        FirstFailure = error;
      throw;
    }
  }

  Tag GetCurrentTag() const override { return Open.empty() ? Tag{} : Open.back().Descriptor; }

private:
  struct OpenElement {
    Tag Descriptor;
    /// Null while the element is pending: its first child decides what it becomes.
    std::unique_ptr<ProcessingNode> Node;
  };

  void DecidePendingElement(bool childIsWholeContent) {
    if (Open.empty() || Open.back().Node)
      return;
    OpenElement& pending = Open.back();
    pending.Node =
        childIsWholeContent ? MakeBridgeNode(pending.Descriptor.Name) : MakeCompositeNode();
  }

  void AddValue(const Tag& tag, Unit unit) {
    // A value without a name is the whole content of its element; a named one makes a pending
    // element a composite.
    DecidePendingElement(tag.Name.empty());
    Deliver(tag, std::move(unit));
  }

  void Deliver(const Tag& tag, Unit unit) {
    // Zero stands for no version and leaves no trait, so a reader falls back on its default.
    if (tag.Version != 0)
      unit.AddTrait(TraitName::Version, tag.Version);
    AddMetaInfoTraits(unit, tag.TypeInfo);
    AddMetaInfoTraits(unit, tag.ValueInfo);
    // If an element is open, its node exists by now, because the arrival of a child settles a
    // pending parent first.
    if (Open.empty())
      Target = std::move(unit);
    else
      Open.back().Node->Process(tag.Name, std::move(unit));
  }

  std::optional<Unit>& Target;
  std::vector<OpenElement> Open;
  /// Scopes only trace a failure to close, so it is kept for the outermost element to report.
  Common::Error FirstFailure;
};

}  // namespace

std::unique_ptr<PorAwareSerializer> CreatePORSerializer(std::optional<Unit>& target) {
  return std::make_unique<PORSerializer>(target);
}

}  // namespace Por::Serialization
