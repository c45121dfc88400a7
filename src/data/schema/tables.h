#pragma once

// What a generated source needs for its tables. Nothing else includes this.

#include <cstddef>

#include "data/schema/container_type.h"
#include "data/schema/optional_type.h"
#include "data/schema/record_type.h"
