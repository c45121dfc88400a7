// Reads a packet from the front while its bytes are still arriving.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

/// Walks the elements of a packet in document order, holding no more of it than the child at hand
/// and the piece of bytes that came with it. Elements are either entered, which reads only their
/// start tag, or taken whole, as text that a packet reader can parse on its own.
///
/// Bytes that do not form elements, or that end inside one, throw Code::InconsistentMetaInfo. What
/// lies between two tags is passed over unchecked; a child taken whole is checked by its reader,
/// and one passed over as a whole packet's reader would check it.
class PacketStream {
public:
  /// Gives the next bytes of the packet, which may be empty, or nothing at its end. The bytes must
  /// last until the next call.
  using Source = std::function<std::optional<std::string_view>()>;

  explicit PacketStream(Source source) : Pull(std::move(source)) {}

  /// Finds the next child of the element entered last (of the document, at first), and returns
  /// true. When that element ends first, its end tag is taken, it is left, and this returns false.
  bool NextChild();

  /// The child that NextChild found.
  const std::string& ChildName() const { return Name; }

  /// Takes the start tag of the child found, and returns its version attribute, or 0.
  std::uint64_t EnterChild();

  /// Takes the child found, from its start tag to its end tag. The text lasts until the next call.
  std::string_view TakeChild();

  /// Takes the next child as TakeChild would, but only where it stands at once in the bytes at
  /// hand as `<name>`, a text without markup and `</name>`: the quick way through a long list of
  /// plain values. Otherwise it takes nothing, and NextChild reads on.
  std::optional<std::string_view> TakePlainChild(std::string_view name);

  /// Takes what is left of the element entered last, and leaves it.
  void Leave();

  /// After the root has been left: checks that nothing but comments and white space follow it.
  void Finish();

  /// How many elements have been entered and not left.
  std::size_t Depth() const { return OpenNames.size(); }

private:
  /// Makes sure that the byte at `offset` is there; false at the end of the packet.
  bool Has(std::size_t offset) { return offset < End() || Fetch(offset); }
  bool Fetch(std::size_t offset);
  /// Takes the next piece from the source; false at the end.
  bool PullPiece();
  char At(std::size_t offset);
  char Byte(std::size_t offset) const { return Data[offset - DataStart]; }
  std::size_t End() const { return DataStart + Data.size(); }
  /// The bytes from `offset` to the end of those at hand.
  std::string_view From(std::size_t offset) const { return Data.substr(offset - DataStart); }
  std::size_t Find(std::string_view what, std::size_t from);
  std::size_t Find(char what, std::size_t from);
  std::size_t FindTagEnd(std::size_t from);
  /// Passes over a comment, CDATA, a declaration or an instruction that starts at `offset`, and
  /// returns where it ends; `offset` itself if none starts there.
  std::size_t SkipMarkup(std::size_t offset);
  /// Where no offset before Position is held any more: drops what lies before it.
  void Settle();
  /// Walks on from `end` over the tags of the child being taken, `depth` of them open, while they
  /// hold no quotes and no markup and lie in the bytes at hand; returns how many are still open.
  std::size_t TakePlainTags(std::size_t& end, std::size_t depth) const;
  /// Takes the child found, which nobody reads.
  void PassOverChild();

  Source Pull;
  // Offsets count from the start of the packet. The bytes at hand are those of the piece that the
  // source gave last, borrowed while they last, or else copies, when an element began in an
  // earlier piece: then the current piece is copied a little at a time, as far as is needed.
  std::string_view Data;
  std::size_t DataStart = 0;
  bool Borrowed = false;
  std::string Copies;
  std::string_view Piece;
  std::size_t PieceStart = 0;
  /// How much of the piece has been copied; all of it, while it is borrowed.
  std::size_t PieceCopied = 0;
  /// No offset before this one is held.
  std::size_t Kept = 0;

  std::size_t Position = 0;
  /// The elements entered, from the root inwards.
  std::vector<std::string> OpenNames;
  /// The last one entered was written as <name/>.
  bool EnteredEmpty = false;

  /// The child that NextChild found: where its start tag begins and ends.
  std::size_t ChildStart = 0;
  std::size_t ChildTagEnd = 0;
  bool ChildIsEmpty = false;
  std::string Name;
  bool HasChild = false;
};

}  // namespace Serialization
