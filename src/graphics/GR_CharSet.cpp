#include "graphics/GR_CharSet.h"

#include "common/Clamp.h"

namespace vsk {

namespace {

// Names ignore the case of single-byte letters only: the second byte of a
// double-byte character may be a letter's byte ("\x83\x41" and "\x83\x61"
// are two different katakana), and folding it would let two pictures share
// one sheet.
bool SameName(const std::string& a, const std::string& b, const TCodePageRules& rules) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (rules.IsLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int TLcfCharSetGraphic::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (SameName(names_[i], name, *textRules_)) return static_cast<int>(i);
  return -1;
}

int TLcfCharSetGraphic::Acquire(const std::string& name) {
  const int found = IndexOfName(name);
  if (found >= 0) {
    used_[found] = true;
    return found;
  }
  auto sheet = std::make_unique<TKivrelSheet>();
  sheet->SetSize(kSheetWidth, kSheetHeight);
  // Loaded before it joins the cache, so a picture that fails to load is not
  // left behind as a blank entry that later draws would find.
  loader_("CharSet", name, *sheet);
  names_.push_back(name);
  sheets_.push_back(std::move(sheet));
  used_.push_back(true);
  return static_cast<int>(names_.size()) - 1;
}

void TLcfCharSetGraphic::ClearUsed() { std::fill(used_.begin(), used_.end(), false); }

void TLcfCharSetGraphic::Purge() {
  size_t i = 0;
  while (i + 1 < names_.size()) {
    if (used_[i]) {
      ++i;
      continue;
    }
    if (names_.size() < static_cast<size_t>(kKeepCount)) break;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
    sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(i));
    used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TLcfCharSetGraphic::ClearAll() {
  names_.clear();
  sheets_.clear();
  used_.clear();
  Transparent = false;
  Translucency = 0;
  Grey = false;
}

TRect TLcfCharSetGraphic::FrameRect(int character, int row, int pattern) {
  const int q = pattern == 3 ? 1 : pattern;
  return Bounds((character % 4) * 72 + q * kFrameWidth, (character / 4) * 128 + row * kFrameHeight, kFrameWidth,
                kFrameHeight);
}

void TLcfCharSetGraphic::DrawCharacter(TKivrelBoard& board, int x, int y, int index, int character, int row,
                                       int pattern, int bushDepth) {
  if (index < 0 || index >= Count()) return;
  // Values from scripts and saves must not cut a frame from outside the
  // picture: a character, row or pattern out of range draws nothing.
  if (character < 0 || character > 7 || row < 0 || row > 3 || pattern < 0 || pattern > 3) return;
  TKivrelSheet& sheet = *sheets_[index];
  const TRect src = FrameRect(character, row, pattern);
  sheet.Transparent = Transparent;
  sheet.Color.SetTone(100, 100, 100, Grey ? 0 : 100, true);
  const int o = Clamp(255 - 30 * Translucency, 0, 255);
  const int h = o / 2;
  const int left = x - 12;
  const int top = y - 32;
  switch (bushDepth) {
    case 0:
      sheet.Opacity = o;
      board.Draw(left, top, sheet, src);
      break;
    case 1:
    case 2: {
      const int upper = bushDepth == 1 ? 21 : 16;
      sheet.Opacity = o;
      board.Draw(left, top, sheet, TRect{src.Left, src.Top, src.Right, src.Top + upper});
      sheet.Opacity = h;
      board.Draw(left, top + upper, sheet, TRect{src.Left, src.Top + upper, src.Right, src.Bottom});
      break;
    }
    case 3:
      sheet.Opacity = h;
      board.Draw(left, top, sheet, src);
      break;
    default:
      break;
  }
}

TRect FaceRect(int index) { return Bounds((index % 4) * 48, (index / 4) * 48, 48, 48); }

void LoadFace(TKivrelSheet& sheet, const IResourceLocator& locator, const std::string& name, int index,
              bool mirror) {
  // No face, or one that is not there, draws nothing: the window keeps
  // its own background where the face would be.
  sheet.FreeImage();
  if (name.empty()) return;
  // A face index from a script outside 0..15 would read past the picture.
  index = Clamp(index, 0, 15);
  const TRect r = FaceRect(index);
  const std::filesystem::path path = ResolvePicture(locator, "FaceSet", name);
  if (path.empty()) return;
  sheet.SetSize(48, 48);
  sheet.LoadFromFile(path, r.Left, r.Top, true);
  if (mirror) sheet.Mirror();
}

}  // namespace vsk
