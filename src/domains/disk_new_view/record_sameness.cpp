/*
 * Decides whether two records are equal, going from the cheapest test to the dearest. SameRecord
 * settles null and shared pointers first, then hands the records to the overload of Same for their
 * type. A volume sends its file system back through SameRecord, and a file system is laid out as
 * text by Layout, or built into units where it holds an error.
 */
#include "domains/disk_new_view/record_sameness.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "data/schema/unit_conversion.h"
#include "data/serialize/element_names.h"
#include "data/serialize/serializer.h"

namespace DiskManagement {
namespace {

// Declared ahead because it and the overloads of Same call each other.
template <typename Record>
bool SameRecord(const std::shared_ptr<Record>& one, const std::shared_ptr<Record>& other);

bool Same(const SubDisk& one, const SubDisk& other) {
  return one == other;
}

/// A record laid out as a flat text of its elements, their kinds and their values, in the order
/// that its type writes them: two records of one type whose texts are equal are equal, without
/// their units being built. An error is not laid out: a record that holds one is compared whole.
class Layout final : public Serialization::Serializer {
  using Tag = Serialization::Tag;

public:
  // The type's Write calls back into the overrides below, so Text and HoldsError are complete once
  // the constructor ends.
  template <Schema::Generated Record>
  explicit Layout(const Record& record) {
    const Schema::CompoundType& type = Schema::TypeOf(record);
    type.Write(*this, {Serialization::ElementName::Root, type.Version, type.Traits()}, &record);
  }

  std::string Text;
  // To be checked before Text is compared, since an error leaves no trace in the text.
  bool HoldsError = false;

  void Write(const Tag& tag, bool value) override { Put(tag, 'b', &value, sizeof value); }
  void Write(const Tag& tag, std::uint8_t value) override { Put(tag, '1', &value, sizeof value); }
  void Write(const Tag& tag, std::uint16_t value) override { Put(tag, '2', &value, sizeof value); }
  void Write(const Tag& tag, std::int16_t value) override { Put(tag, '3', &value, sizeof value); }
  void Write(const Tag& tag, std::uint32_t value) override { Put(tag, '4', &value, sizeof value); }
  void Write(const Tag& tag, std::int32_t value) override { Put(tag, '5', &value, sizeof value); }
  void Write(const Tag& tag, std::uint64_t value) override { Put(tag, '6', &value, sizeof value); }
  void Write(const Tag& tag, std::int64_t value) override { Put(tag, '7', &value, sizeof value); }
  // Compared by its bytes: 0.0 and -0.0 differ here, though == calls them equal.
  void Write(const Tag& tag, double value) override { Put(tag, 'd', &value, sizeof value); }
  void Write(const Tag& tag, const Common::Guid& value) override {
    Put(tag, 'g', &value.Data1, sizeof value.Data1);
    Put(tag, 'g', &value.Data2, sizeof value.Data2);
    Put(tag, 'g', &value.Data3, sizeof value.Data3);
    Put(tag, 'g', value.Data4.data(), value.Data4.size());
  }
  void Write(const Tag&, const Common::Error&) override { HoldsError = true; }
  void Write(const Tag& tag, std::u16string_view value) override {
    Put(tag, 'u', value.data(), value.size() * sizeof(char16_t));
  }
  void Write(const Tag& tag, std::string_view value) override {
    Put(tag, 's', value.data(), value.size());
  }
  void Write(const Tag& tag, std::span<const std::uint8_t> value) override {
    Put(tag, 'y', value.data(), value.size());
  }
  // The braces keep nesting in the text, and Open keeps the tags entered so that GetCurrentTag can
  // give the innermost.
  void StartWriteMetaInfo(const Tag& tag) override {
    Open.push_back(tag);
    Text.append(tag.Name);
    Text += '{';
  }
  void FinishWriteMetaInfo(const Tag&) override {
    if (!Open.empty())
      Open.pop_back();
    Text += '}';
  }
  Tag GetCurrentTag() const override { return Open.empty() ? Tag{} : Open.back(); }

private:
  // The kind parts values with the same bytes, such as a signed and an unsigned 7. The size, in
  // bytes and ahead of the value, marks where the value ends, so it may itself hold zeros or
  // braces. It is written in the machine's own layout, which serves for comparing within one
  // process.
  void Put(const Tag& tag, char kind, const void* value, std::size_t size) {
    Text.append(tag.Name);
    Text += '\0';
    Text += kind;
    Text.append(reinterpret_cast<const char*>(&size), sizeof size);
    Text.append(static_cast<const char*>(value), size);
  }

  std::vector<Tag> Open;
};

/// A file system's errors have no ==: it is compared as it is laid out.
bool Same(const FileSystem& one, const FileSystem& other) {
  const Layout a(one);
  const Layout b(other);
  if (a.HoldsError || b.HoldsError)
    return Por::Serialization::SerializeToUnit(one) == Por::Serialization::SerializeToUnit(other);
  return a.Text == b.Text;
}

template <typename Record>
bool SameList(const std::vector<std::shared_ptr<Record>>& one,
              const std::vector<std::shared_ptr<Record>>& other) {
  // Lists of different lengths are unequal before any record is looked at; otherwise records are
  // paired by position, so the same pieces in another order do not match.
  return std::ranges::equal(one, other,
                            [](const auto& a, const auto& b) { return SameRecord(a, b); });
}

bool Same(const Volume& one, const Volume& other) {
  if (!SameRecord(one.VolumeFileSystem, other.VolumeFileSystem))
    return false;
  // The == of a volume would compare the file system by its address, and two equal ones at
  // different addresses would fail. Having been compared above, it is cleared on copies, which
  // leaves the callers' volumes untouched.
  Volume a = one;
  Volume b = other;
  a.VolumeFileSystem = b.VolumeFileSystem = nullptr;
  return a == b;
}

template <typename Record>
bool SameRecord(const std::shared_ptr<Record>& one, const std::shared_ptr<Record>& other) {
  // One pointer held by both sides is equal without a look at its fields; two nulls are equal, and
  // a null never equals a record.
  return one && other ? one == other || Same(*one, *other) : !one && !other;
}

}  // namespace

bool SamePieces(const std::vector<std::shared_ptr<SubDisk>>& one,
                const std::vector<std::shared_ptr<SubDisk>>& other) {
  return SameList(one, other);
}

bool SameVolume(const std::shared_ptr<Volume>& one, const std::shared_ptr<Volume>& other) {
  return SameRecord(one, other);
}

}  // namespace DiskManagement
