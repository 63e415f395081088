#pragma once
// vsk_demo --builtin FILE: writes the C++ source of the pictures and sounds
// compiled into the player for games that run without the run-time package
// (the demo's window skin, its second system graphic and its four interface
// sounds). The file is rewritten only when its text changes.
#include <filesystem>

namespace demo {

void WriteBuiltinAssets(const std::filesystem::path& file);

}  // namespace demo
