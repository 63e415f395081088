#pragma once
// Walking UTF-8 text one code point at a time (the player's own texts).
#include <string_view>

namespace vsk {

// The code point at text[pos], moving pos past it. A malformed or cut
// sequence gives U+FFFD for its first byte and moves on by one byte, so a
// broken text never stops the walk nor reads past its end.
char32_t NextCodePoint(std::string_view text, size_t& pos);

// A character drawn a full cell wide, as the double-byte characters of
// Chinese, Japanese and Korean game text are: the East Asian wide and
// full-width blocks.
bool IsWideCodePoint(char32_t code);

// How wide the player's own text draws: half-width glyphs advance 6 pixels,
// wide ones 12.
int OwnTextWidth(std::string_view text);

}  // namespace vsk
