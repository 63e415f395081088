#pragma once
// Whether the interpreter knows a command code: it carries the command out,
// or reads the line as a marker of a block. A line of any other code is
// skipped; the data checker reports such lines to the game's author.
#include <cstdint>

namespace vsk {

bool IsKnownEventCode(int32_t code);

}  // namespace vsk
