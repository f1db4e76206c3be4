#pragma once

#include "SpreadsheetLimitFiles.h"

#include <span>

// Files whose cost lies where the reader's budget once did not look: deflate blocks that inflate to
// nothing (alone, and named by several directory entries), attribute names by the hundred thousand,
// number formats of millions of quotes (alone and in the widest list), and a column guess over
// headers that look alike. The limits benchmark reads each beside limitCases().
[[nodiscard]] std::span<const LimitCase> costLimitCases();
