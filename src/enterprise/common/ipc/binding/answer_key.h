#pragma once

#include "core/common/error.h"
#include "enterprise/common/ipc/binding/method.h"

// The check that a method declared with `answers` makes of its answer, before any caller reads it:
// each item answers one of the keys asked, and no key is answered by two items. A key that no item
// answers is no contradiction: what a miss means is the caller's to say, with the key it asked.
// So is a single answer (not a list) whose key fields are all empty: the service found nothing.
//
// Keys compare as the declaration says: letter for letter, or as paths, where one separator at
// the end means nothing. Letter case always counts: a storage that tells `/srv/Backups` from
// `/srv/backups` is never taken for the other, and one that folds case answers with the letters
// that it was asked with.

namespace Binding {

/// Success for a method without a key. `asked` is the value of the parameter `method.Key.Asked`,
/// and `answer` that of `method.Key.Answer`. An item that answers no key asked gives
/// Code::AnswerOfAnotherKey, which names what was asked and the item's keys; a key that several
/// items answer gives Code::AnswerGivenTwice, which names the key and counts them. URIs are named
/// without the passwords that they may hold.
[[nodiscard]] Common::Error HoldToKeys(const MethodDescription& method, const void* asked,
                                       const void* answer,
                                       KeyRelation relation = KeyRelation::Same);

/// Whether `error` is one of the two above: the service contradicts itself, and nothing of its
/// answer may be taken for a failure that a second try, or another request, would mend.
bool IsContradictedAnswer(const Common::Error& error);

}  // namespace Binding
