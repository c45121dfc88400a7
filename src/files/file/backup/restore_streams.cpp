#include "files/file/backup/restore_streams.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "files/file/backup/chunk_kind.h"
#include "files/file/backup/chunk_reading.h"
#include "files/file/file_error.h"

using namespace FileSystem;

namespace {

void WriteBlock(o_file& target, std::string_view block, BackupCallback* callback,
                Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  ThrowIfCanceled(callback, where);
  target.WriteChecked(block);
  target.ThrowIfFailed();
  if (callback)
    callback->OnProgress(block.size());
}

/// The head of a record. The name and then the data follow it.
struct WinntStreamHeader {
  static constexpr std::uint32_t Data = 1;
  /// Its data starts with the u64 offset at which the rest belongs.
  static constexpr std::uint32_t SparseBlock = 9;

  static std::optional<WinntStreamHeader> Read(i_file& source) {
    constexpr std::size_t SizeOffset = 8, NameSizeOffset = 16, HeadSize = 20;
    const auto head = ReadRecordHead(source, HeadSize);
    if (!head)
      return std::nullopt;
    return WinntStreamHeader{
        Common::LoadLittleEndian<std::uint32_t>(head->data()),
        Common::LoadLittleEndian<std::uint64_t>(head->data() + SizeOffset),
        Common::LoadLittleEndian<std::uint32_t>(head->data() + NameSizeOffset)};
  }

  std::uint32_t Id;
  std::uint64_t Size;
  std::uint32_t NameSize;
};

class WindowsStreamRestorer {
public:
  WindowsStreamRestorer(i_file& source, ro_file& target, BackupCallback* callback)
    : Source(source), Target(target), Callback(callback) {}

  void RestoreRecord(const WinntStreamHeader& head) {
    if (head.NameSize == 0 && head.Id == WinntStreamHeader::Data)
      return CopyBlock(0, head.Size);
    if (head.NameSize != 0 || head.Id != WinntStreamHeader::SparseBlock)
      return Skip(static_cast<std::int64_t>(head.NameSize + head.Size));

    if (head.Size < sizeof(std::uint64_t))
      throw MakeError(Code::Corrupted);
    CopyBlock(ReadNumber<std::uint64_t>(Source), head.Size - sizeof(std::uint64_t));
  }

  /// Gives a file that ends in a hole its full length.
  void Finish() {
    if (Position >= End)
      return;
    MoveTo(End - 1);
    Target.WriteChecked("", 1);
    Target.ThrowIfFailed();
  }

private:
  static constexpr std::uint64_t MaxFileSize = std::numeric_limits<std::int64_t>::max();

  void CopyBlock(std::uint64_t offset, std::uint64_t size) {
    if (offset < End || offset > MaxFileSize || size > MaxFileSize - offset)
      throw MakeError(Code::Corrupted);
    End = offset + size;
    if (size == 0)
      return;
    MoveTo(offset);
    while (Position < End) {
      const std::string_view piece = ReadPiece(End - Position);
      WriteBlock(Target, piece, Callback);
      Position += piece.size();
    }
  }

  void Skip(std::int64_t size) {
    while (size > 0)
      size -= std::ssize(ReadPiece(size));
  }

  std::string_view ReadPiece(std::uint64_t remaining) {
    ThrowIfCanceled(Callback);
    const std::size_t size = std::min(remaining, sizeof Buffer);
    Common::File::ReadExact(Source, Buffer, size);
    Source.ThrowIfFailed();
    return {Buffer, size};
  }

  void MoveTo(std::uint64_t offset) {
    if (offset > Position)
      Target.SeekCurrent(static_cast<std::int64_t>(offset - Position));
    Target.ThrowIfFailed();
    Position = offset;
  }

  i_file& Source;
  ro_file& Target;
  BackupCallback* Callback;
  std::uint64_t Position = 0;  ///< Where the target stands.
  std::uint64_t End = 0;       ///< Of the blocks so far.
  char Buffer[ContentBlockSize];
};

}  // namespace

void RestorePlainStream(i_file& source, o_file& target, BackupCallback* callback) {
  char buffer[ContentBlockSize];
  while (true) {
    ThrowIfCanceled(callback);
    const std::size_t count = source.Read(buffer, sizeof buffer);
    source.ThrowIfFailed();
    if (count == 0)
      return;
    WriteBlock(target, {buffer, count}, callback);
  }
}

void RestoreWindowsStream(i_file& source, ro_file& target, BackupCallback* callback) {
  WindowsStreamRestorer restorer(source, target, callback);
  while (const auto head = WinntStreamHeader::Read(source))
    restorer.RestoreRecord(*head);
  restorer.Finish();
}
