#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vsk {

void ShowMessageBox(const std::string& caption, const std::string& text, bool graphical) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (!graphical) return;
#ifdef __EMSCRIPTEN__
  // The page shows the box itself, over the picture; a browser's own alert
  // would stop the page until it is answered.
  EM_ASM({ if (Module.showMessageBox) Module.showMessageBox(UTF8ToString($0), UTF8ToString($1)); }, caption.c_str(),
         text.c_str());
#else
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
#endif
}

}  // namespace vsk
