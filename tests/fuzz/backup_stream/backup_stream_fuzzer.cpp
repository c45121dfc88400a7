// The input is a run of entries, which are restored into one folder:
//
//     entry = field(name) { kind:u8 field(payload) } 00        field = size:u8 bytes

#include "base/common/text_conversion.h"
#include "files/file/backup/unix_record.h"
#include "files/file/native_name.h"
#include "tests/fuzz/backup_stream/sandbox.h"
#include "tests/fuzz/support/target.h"
#include "tests/support/file/chunk_stream.h"

using namespace Fuzz;

namespace {

constexpr std::size_t MaxEntries = 8;

struct Entry {
  std::u16string Name;
  Chunks Stream;
};

std::string_view Take(std::string_view& input, std::size_t size) {
  const std::string_view taken = input.substr(0, size);
  input.remove_prefix(taken.size());
  return taken;
}

std::uint8_t TakeByte(std::string_view& input) {
  return input.empty() ? 0 : Take(input, 1).front();
}

std::string_view TakeField(std::string_view& input) {
  return Take(input, TakeByte(input));
}

/// Points the target of a link into the sandbox.
void ConfineRecord(std::string& payload, Sandbox& sandbox) {
  buf_ifile chunk{std::string_view(payload)};
  auto record = UnlessRefused([&] { return UnixRecord::Read(chunk); });
  if (!record || record->Type != entry_type::SymbolicLink)
    return;
  record->LinkTarget = sandbox.Confine(record->LinkTarget);
  payload = record->ToBytes();

  buf_ifile written{std::string_view(payload)};
  Require(UnixRecord::Read(written).LinkTarget == record->LinkTarget, "a link reads back");
}

Entry TakeEntry(std::string_view& input, Sandbox& sandbox) {
  Entry entry{sandbox.Confine(FromNativeName(TakeField(input)))};
  while (const std::uint8_t kind = TakeByte(input)) {
    std::string& payload = entry.Stream.emplace_back(kind, TakeField(input)).second;
    if (BackupChunkKind{kind} == BackupChunkKind::UnixRecord)
      ConfineRecord(payload, sandbox);
  }
  return entry;
}

/// Nothing for an entry that cannot be read, and for a huge sparse file.
std::optional<Chunks> BackUpContent(rio_dir& dir, std::u16string_view name) {
  RecordingSink sink;
  RecordingCallback callback;
  callback.CancelAfterBlocks = 4;
  if (name.empty() || BackUp(dir, name, {&sink, &callback}))
    return std::nullopt;
  // Reading a directory or a link does not keep its times.
  std::erase_if(sink.Written, [](const auto& chunk) {
    return chunk.first == static_cast<int>(BackupChunkKind::Times);
  });
  return std::move(sink.Written);
}

void CheckCopy(rio_dir& dir, std::u16string_view name) {
  const auto original = BackUpContent(dir, name);
  if (!original || dir.GetIterator(u"copy"))
    return dir.ClearError();
  dir.ClearError();
  if (!Restore(dir, u"copy", *original))
    Require(BackUpContent(dir, u"copy") == original, "a restored backup equals its original");
}

}  // namespace

void Fuzz::TestOneInput(std::string_view input) {
  TolerateAssertions();  // An unknown type of entry fails one.
  static Sandbox sandbox;
  RecordingCallback callback;
  callback.Answer = input.size() % 2 ? SecurityAnswer::Ignore : SecurityAnswer::Fail;

  sandbox.Run([&](rio_dir& target) {
    for (std::size_t i = 0; i < MaxEntries && !input.empty(); ++i) {
      const Entry entry = TakeEntry(input, sandbox);
      if (!Restore(target, entry.Name, entry.Stream, &callback) && input.empty())
        CheckCopy(target, entry.Name);
    }
  });
}
