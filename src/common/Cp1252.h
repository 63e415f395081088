#pragma once
// Game text is kept as bytes in the game's code page; this turns it into
// UTF-8 at the edges that need Unicode (JSON dumps, reports on stderr).
#include <string>

namespace vsk {

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, as the system's own conversion does, so nothing is lost.
std::string Cp1252ToUtf8(const std::string& bytes);

}  // namespace vsk
