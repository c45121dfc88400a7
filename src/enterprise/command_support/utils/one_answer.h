#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

// The one decision that every lookup by key makes of what a service answered: one item, none, or
// several, each item held to the key that was asked. An item that carries another key is no
// answer: the service contradicts itself, and is not believed about the others either.
//
// `errors` says how the lookup reports each outcome; every error names what was asked:
//
//     errors.Missing(asked)                   nothing answered the key
//     errors.Contradicted(asked, item)        an item of another key answered it: name both
//     errors.Ambiguous(asked, items)          several answered it: list them all
//
// Each returns the error to throw. `keyOf` gives an item's key as the service wrote it, and `same`
// compares it with the key asked (plain equality, unless the key folds case or separators).

namespace CommandLine {

/// The one item that answers `asked`.
template <typename Item, typename Key, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
Item OneAnswer(std::vector<Item> found, const Key& asked, KeyOf keyOf, const Errors& errors,
               Same same = {}) {
  for (const Item& each : found) {
    if (!same(keyOf(each), asked))
      throw errors.Contradicted(asked, each);
  }
  if (found.empty())
    throw errors.Missing(asked);
  if (found.size() > 1)
    throw errors.Ambiguous(asked, found);
  return std::move(found.front());
}

/// The one item for each key of `asked`, in the order asked. A key that nothing answers, or that
/// several items answer, fails as OneAnswer does; an item whose key was not asked at all is
/// refused as a contradiction of the first key asked.
template <typename Item, typename Key, typename KeyOf, typename Errors,
          typename Same = std::equal_to<>>
std::vector<Item> AnswerForEach(std::vector<Item> found, std::span<const Key> asked, KeyOf keyOf,
                                const Errors& errors, Same same = {}) {
  for (const Item& each : found) {
    const auto key = keyOf(each);
    bool wasAsked = false;
    for (const Key& one : asked)
      wasAsked = wasAsked || same(key, one);
    if (!wasAsked && !asked.empty())
      throw errors.Contradicted(asked.front(), each);
  }
  std::vector<Item> answers;
  answers.reserve(asked.size());
  for (const Key& one : asked) {
    std::vector<Item> forThis;
    for (const Item& each : found) {
      if (same(keyOf(each), one))
        forThis.push_back(each);
    }
    answers.push_back(OneAnswer(std::move(forThis), one, keyOf, errors, same));
  }
  return answers;
}

}  // namespace CommandLine
