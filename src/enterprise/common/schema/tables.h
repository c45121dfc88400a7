#pragma once

// What a generated source needs for its tables. Nothing else includes this.

#include <cstddef>

#include "enterprise/common/schema/container_type.h"
#include "enterprise/common/schema/optional_type.h"
#include "enterprise/common/schema/record_type.h"
