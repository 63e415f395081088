/*
 * Works out where a picture goes inside a view and, for runs without a window, keeps a copy of the
 * last frame presented with its size and a running count.
 */
#include "platform/Window.h"

#include <algorithm>

namespace vsk {

TViewRect ScaledRect(int viewWidth, int viewHeight, int width, int height, TScaling scaling) {
  if (width <= 0 || height <= 0 || viewWidth <= 0 || viewHeight <= 0) return {0, 0, std::max(viewWidth, 0), std::max(viewHeight, 0)};
  int w = viewWidth, h = viewHeight;
  if (scaling == TScaling::kSharp) {
    // Integer division gives whole multiples: a 640x480 picture in a 1920x1080 view takes min(3,
    // 2) = 2, so 1280x960 with borders of 320 and 60.
    const int k = std::max(1, std::min(viewWidth / width, viewHeight / height));
    w = width * k;
    h = height * k;
  } else if (scaling == TScaling::kSmooth) {
    // 64-bit: a view of any size times a picture of any size.
    if (int64_t(viewWidth) * height <= int64_t(viewHeight) * width) {
      h = int(int64_t(viewWidth) * height / width);
    } else {
      w = int(int64_t(viewHeight) * width / height);
    }
  }
  const int left = (viewWidth - w) / 2, top = (viewHeight - h) / 2;
  return {left, top, left + w, top + h};
}

void THeadlessPresenter::Present(const uint16_t* pixels, int width, int height) {
  last_.assign(pixels, pixels + static_cast<size_t>(width) * height);
  width_ = width;
  height_ = height;
  ++presents_;
}

}  // namespace vsk
