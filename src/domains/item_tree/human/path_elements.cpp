/*
 * Turns a typed path into elements and compares them, in order, with the names offered to the
 * matcher. The path is split once, when the matcher is built. From then on only Position changes,
 * and only forward, so a consumed element is never compared again.
 */
#include "domains/item_tree/human/path_elements.h"

#include "base/common/text_conversion.h"
#include "base/common/token_parser.h"

namespace Gtob::Human {

namespace {

constexpr std::u16string_view RootElement = u"/";
constexpr std::u16string_view RootElementMarker = u"///";

void AppendPathElements(std::u16string_view piece, std::vector<std::u16string>& elements) {
  for (std::u16string& element : Core::SplitByTokens(piece, {.Tokens = {u"/", u"\\"}})) {
    if (!element.empty())
      elements.push_back(std::move(element));
  }
}

bool ElementsEqual(std::u16string_view left, std::u16string_view right, bool caseSensitive) {
  if (caseSensitive)
    return left == right;
  std::u16string lowerLeft(left);
  std::u16string lowerRight(right);
  return Common::ToLowerInPlace(lowerLeft) && Common::ToLowerInPlace(lowerRight) &&
         lowerLeft == lowerRight;
}

}  // namespace

std::vector<std::u16string> SplitPath(std::u16string_view path) {
  const std::vector<std::u16string> pieces = Core::SplitByDelimiter(path, RootElementMarker);
  std::vector<std::u16string> elements;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Each piece after the first followed a "///". For "vm1///etc" the pieces are "vm1" and "etc",
    // and "/" goes in between them.
    if (i > 0 || path.starts_with(RootElement))
      elements.emplace_back(RootElement);
    AppendPathElements(pieces[i], elements);
  }
  return elements;
}

bool PathElementsMatcher::Match(std::u16string_view name, bool caseSensitive) {
  // Keeps Elements[Position] below in range, also for an empty path, which has no elements and so
  // is complete from the start.
  if (IsComplete())
    return false;
  // Lets a name that itself holds a slash match: for the path "a/b", an item named "a/b" moves
  // Position from 0 to 2.
  if (Position == 0 && ElementsEqual(name, Path, caseSensitive)) {
    Position = Elements.size();
    return true;
  }
  if (!ElementsEqual(name, Elements[Position], caseSensitive))
    return false;
  ++Position;
  return true;
}

}  // namespace Gtob::Human
