#pragma once

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The decision that a lookup by key makes of what it found: one item, none, or several, each item
// held to the key that was asked. An item that carries another key is no answer: the service
// contradicts itself, and is not believed about the others either. A lookup that decides here
// says only how it reports the outcomes, in an AnswerErrors:
//
//     errors.Missing(asked)                   nothing answered the key
//     errors.Ambiguous(asked, found)          several answered it: list them all
//     errors.Contradicted(asked, item)        an item of another key answered it: name both
//
// Each returns the error to throw, and names what was asked. For one key, `found` may be any
// container with `empty`, `size`, `front` and iterators (a vector, a list); the decisions for
// several keys take a vector. `keyOf` gives an item's key as the service wrote it, and
// `same(itsKey, asked)` compares the two: plain equality, unless the key folds letter case or
// separators, as a path of a file system that folds them does.
//
// The answer of a call that fetches by a key is held to that key before anyone reads it, as its
// definition declares (`answers`, docs/definitions.md); what is decided here is the one item of
// what a lookup found, with the lookup's own errors. It lies this low so that the item tree, which
// the commands stand on, decides with it too.

namespace Common {

/// How one lookup reports what it cannot take. `Contradicted` is needed only where items are held
/// to their key (OneAnswer, AnswerForEach); a lookup that picks its items by the key itself needs
/// only the other two (TheOne, AtMostOne).
template <typename OnMissing, typename OnAmbiguous, typename OnContradicted = std::nullptr_t>
struct AnswerErrors {
  OnMissing Missing;
  OnAmbiguous Ambiguous;
  OnContradicted Contradicted = nullptr;
};

/// The one item found, or none. Several throw `ambiguous(asked, found)`.
template <typename Found, typename Asked, typename OnAmbiguous>
std::optional<typename Found::value_type> AtMostOne(Found found, const Asked& asked,
                                                    const OnAmbiguous& ambiguous) {
  if (found.empty())
    return std::nullopt;
  if (found.size() > 1)
    throw ambiguous(asked, std::as_const(found));
  return std::move(found.front());
}

/// The one item found. None throws `errors.Missing(asked)`, several `errors.Ambiguous`.
template <typename Found, typename Asked, typename Errors>
typename Found::value_type TheOne(Found found, const Asked& asked, const Errors& errors) {
  if (found.empty())
    throw errors.Missing(asked);
  return *AtMostOne(std::move(found), asked, errors.Ambiguous);
}

/// Throws `errors.Contradicted(asked, item)` for the first item whose key is not `asked`.
template <typename Found, typename Asked, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
void RequireKeyOfEach(const Found& found, const Asked& asked, const KeyOf& keyOf,
                      const Errors& errors, const Same& same = {}) {
  for (const auto& each : found) {
    if (!same(keyOf(each), asked))
      throw errors.Contradicted(asked, each);
  }
}

/// The one item that answers `asked`: each item is held to the key before the items are counted,
/// so that a twin of another key is refused as a contradiction, not listed as a second match.
template <typename Found, typename Asked, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
typename Found::value_type OneAnswer(Found found, const Asked& asked, const KeyOf& keyOf,
                                     const Errors& errors, const Same& same = {}) {
  RequireKeyOfEach(found, asked, keyOf, errors, same);
  return TheOne(std::move(found), asked, errors);
}

/// Throws `errors.Contradicted(asked.front(), item)` for the first item whose key is none of
/// `asked`. With nothing asked, every item passes.
template <typename Item, typename Key, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
void RequireKeyAmong(const std::vector<Item>& found, std::span<const Key> asked, const KeyOf& keyOf,
                     const Errors& errors, const Same& same = {}) {
  const auto wasAsked = [&](const Item& each) {
    for (const Key& one : asked) {
      if (same(keyOf(each), one))
        return true;
    }
    return false;
  };
  for (const Item& each : found) {
    if (!asked.empty() && !wasAsked(each))
      throw errors.Contradicted(asked.front(), each);
  }
}

/// The items of `found` whose key is `asked`, in the order found.
template <typename Item, typename Key, typename KeyOf, typename Same>
std::vector<Item> ItemsOfKey(const std::vector<Item>& found, const Key& asked, const KeyOf& keyOf,
                             const Same& same) {
  std::vector<Item> items;
  for (const Item& each : found) {
    if (same(keyOf(each), asked))
      items.push_back(each);
  }
  return items;
}

/// The items found for the keys of `asked`, in the order found, when each key has one at most: a
/// key that nothing answers has none, which is no error, and one that several items answer throws
/// `errors.Ambiguous`. An item whose key was not asked is refused as RequireKeyAmong refuses it,
/// before any key is counted.
template <typename Item, typename Key, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
std::vector<Item> AtMostOneForEach(std::vector<Item> found, std::span<const Key> asked,
                                   const KeyOf& keyOf, const Errors& errors,
                                   const Same& same = {}) {
  RequireKeyAmong(found, asked, keyOf, errors, same);
  for (const Key& one : asked) {
    AtMostOne(ItemsOfKey(found, one, keyOf, same), one, errors.Ambiguous);
  }
  return found;
}

/// The one item for each key of `asked`, in the order asked. A key that nothing answers, or that
/// several items answer, fails as OneAnswer does; an item whose key was not asked at all is
/// refused as RequireKeyAmong refuses it, before any key is counted.
template <typename Item, typename Key, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
std::vector<Item> AnswerForEach(const std::vector<Item>& found, std::span<const Key> asked,
                                const KeyOf& keyOf, const Errors& errors, const Same& same = {}) {
  RequireKeyAmong(found, asked, keyOf, errors, same);
  std::vector<Item> answers;
  answers.reserve(asked.size());
  for (const Key& one : asked) {
    answers.push_back(TheOne(ItemsOfKey(found, one, keyOf, same), one, errors));
  }
  return answers;
}

}  // namespace Common
