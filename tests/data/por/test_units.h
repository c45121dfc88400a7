#pragma once

#include <gtest/gtest.h>

#include "data/por/dump.h"
#include "data/por/unit.h"
#include "tests/support/errors.h"

namespace Por {

inline Unit With(Unit unit, Name trait, Unit value = {}) {
  return std::move(unit).AddTrait(trait, std::move(value));
}

}  // namespace Por

/// Expects the statement to throw an error with this code and this text.
#define EXPECT_POR_ERROR(statement, code, text)                        \
  do {                                                                 \
    const Common::Error thrown = Testing::ErrorOf([&] { statement; }); \
    EXPECT_EQ(thrown.GetCode(), Common::ErrorCode{code});              \
    EXPECT_EQ(Common::Utf16ToUtf8(thrown.GetText()), text);            \
  } while (false)
