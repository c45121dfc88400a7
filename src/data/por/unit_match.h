#pragma once

#include "data/por/unit.h"

// Evaluating query patterns.

namespace Por::Util {

/// Whether the pattern selects the source.
///
/// A bare Nil pattern selects everything; any other demands its own kind. A composite demands each
/// of its properties, and ignores further ones. Any other unit without traits demands its value.
/// Each trait of a pattern is a condition, whose operand is the trait's value:
///
///   AnyValue                                always holds
///   EqualValue                              the source has the operand's value
///   Less, LessEqual, Greater, GreaterEqual  by the order of units, within one kind
///   Between                                 from the operand's "From" to its "To", both included
///   In, ValueIn                             the operand holds the source, or its value
///   IncludedInArray, ValueIncludedInArray   the source holds the operand, or its value
///   HasIntersection                         the two arrays share a value
///   Like                                    "%" is any text, "_" any character, "" everything
///   DirectRelative                          the source begins with the operand
///   Is, PrimaryKey, ForeignKey, Source      the source has that trait, with the operand's value
///   Not, Or                                 the operand is a pattern, or an array of them; an
///                                           empty "Or" holds
///
/// Throws Code::InvalidPattern for any other trait, and for an operand of the wrong form.
bool MatchPattern(const Unit& source, const Unit& pattern);

}  // namespace Por::Util
