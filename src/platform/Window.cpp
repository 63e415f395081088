/*
 * Keeps a copy of each presented picture, so LastFrame stays valid after the caller's buffer is
 * gone.
 */
#include "platform/Window.h"

namespace vsk {

void THeadlessPresenter::Present(const uint16_t* pixels, int width, int height) {
  last_.assign(pixels, pixels + static_cast<size_t>(width) * height);
  width_ = width;
  height_ = height;
  ++presents_;
}

}  // namespace vsk
