#pragma once

#include <string>

#include "data/schema/type.h"

namespace Testing {

/// Changes every part of a value, at every depth, and puts something into each container, optional
/// and pointer. Neighbouring parts get different values.
void FillWithSamples(const Schema::Type& type, void* value);

/// One line for each part of a value, taken from memory without a serializer.
std::string Describe(const Schema::Type& type, const void* value);

}  // namespace Testing
