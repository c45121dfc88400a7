#pragma once

#include "base/common/one_answer.h"

// The one decision of one item, none or several, under the names by which the commands use it.

namespace CommandLine {

using Common::AnswerErrors;
using Common::AnswerForEach;
using Common::AtMostOne;
using Common::AtMostOneForEach;
using Common::OneAnswer;
using Common::RequireKeyAmong;
using Common::RequireKeyOfEach;
using Common::TheOne;

}  // namespace CommandLine
