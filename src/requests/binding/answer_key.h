#pragma once

#include <string>
#include <vector>

#include "base/common/error.h"
#include "requests/binding/method.h"

// The check that a method declared with `answers` makes of its answer, before any caller reads it:
// each item answers one of the keys asked, and no key is answered by two items. A key that no item
// answers is no contradiction: what a miss means is the caller's to say, with the key it asked.
// So is a single answer (not a list) whose key fields are all empty: the service found nothing.
//
// Keys compare as the declaration says: letter for letter, or as paths. A path of a location (one
// without a '#') is read as every reader of a vault's address reads it (Common::ReadVaultAddress,
// files/uri/backup_address.h): one separator at the end means nothing, a run of them is one, dot
// segments are resolved, a host is one host in any letter case, and each name of the secure zone
// is the zone; the path's letter case counts, so that a storage that tells `/srv/Backups` from
// `/srv/backups` is never taken for the other. Any other path, such as an archive's address, is
// compared letter for letter, but that one separator at its end means nothing (unless it is the
// root of a path after a scheme, as in "smb:/").
//
// An item of a method of two keys is the item asked by both: where it answers by its second key
// alone, and its first names something else, the request asks again by that first key, and the
// two answers must be one record (see Request::ReadReply).

namespace Binding {

/// Of a method declared with two keys (`by A or B`), an item that answers a key asked by its second
/// key alone, while its first, the one that callers act on, names something else: a location found
/// by the path of its storage, whose own URI is another. It is that item only if the service,
/// asked by the first key, answers the same record; see HoldToAskedBack.
struct OtherHalf {
  /// The key asked, as it was asked.
  std::u16string Asked;
  std::u16string First;
  std::u16string Second;
};

/// Whether two texts name one storage as `as path` compares keys (KeyComparison::Path), as the
/// comment of the file says; on a Linux path `\` is no separator. For a result that names what was
/// made, such as a path, which no declaration can hold.
bool IsSamePath(std::u16string_view one, std::u16string_view other);

/// Whether `inner` lies within `outer`, as a key held by `KeyRelation::Holding` lies within the
/// item that answers it: a file within its location, a backup within its archive. Within a location
/// (one without a '#'), by the places that both name, read as the comment of the file says, in a
/// folder below it or with more after it (a query, a fragment, the locator of what lies in a
/// vault); so
/// `/srv/backups/x/../y` is within `/srv/backups`, and `/srv/backups/../other` is not. Within any
/// other key, as written: after it comes a separator (`/`, `\` but on Linux), `?` or `#`.
bool IsPathWithin(std::u16string_view inner, std::u16string_view outer);

/// Success for a method without a key. `asked` is the value of the parameter `method.Key().Asked`,
/// and `answer` that of `method.Key().Answer`. An item that answers no key asked gives
/// Code::AnswerOfAnotherKey, which names what was asked and the item's keys; a key that several
/// items answer gives Code::AnswerGivenTwice, which names the key and counts them. URIs are named
/// without the passwords that they may hold. With `otherHalves`, the items that answer by their
/// second key alone, as OtherHalf says, are added to it; with none, such an item passes.
[[nodiscard]] Common::Error HoldToKeys(const MethodDescription& method, const void* asked,
                                       const void* answer, KeyRelation relation = KeyRelation::Same,
                                       std::vector<OtherHalf>* otherHalves = nullptr);

/// The second answer of a method of two keys, asked by the first keys of `halves`, as HoldToKeys
/// found them (and has held this answer with KeyRelation::FirstKeyOnly): each must come back as
/// the record that it was, its second key the same. One that does not, or that is missing, gives
/// Code::AnswerOfAnotherKey naming the key first asked, the record answered for it and what the
/// service answered for that record's first key.
[[nodiscard]] Common::Error HoldToAskedBack(const MethodDescription& method,
                                            const std::vector<OtherHalf>& halves,
                                            const void* answer);

/// The same for a second asking that the service failed: the record first answered is not known
/// by its first key. `failure` is nested.
[[nodiscard]] Common::Error AskedBackInVain(const MethodDescription& method,
                                            const std::vector<OtherHalf>& halves,
                                            const Common::Error& failure);

/// Whether `error` is one of those of the holds of keys here, or of places (placed_answer.h): the
/// service contradicts itself, and nothing of its answer may be taken for a failure that a second
/// try, or another request, would mend.
bool IsContradictedAnswer(const Common::Error& error);

}  // namespace Binding
