#pragma once
// A modal message box with one OK button. The text always goes to stderr as
// well; the box itself appears only when a display is available.
#include <string>

namespace vsk {

// `caption` and `text` are UTF-8.
void ShowMessageBox(const std::string& caption, const std::string& text, bool graphical);

}  // namespace vsk
