/*
 * Prints the text to stderr first, then optionally shows it in an SDL error box until dismissed.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace vsk {

void ShowMessageBox(const std::string& caption, const std::string& text, bool graphical) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (graphical) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace vsk
