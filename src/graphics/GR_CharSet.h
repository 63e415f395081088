#pragma once
// The character-set pictures of the current map, cached by name, and the one
// drawing operation that cuts a walking frame out of a picture and draws it
// standing on its feet: translucent, greyed or sunk in a bush.
#include <memory>
#include <string>
#include <vector>

#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"
#include "platform/TextCodec.h"

namespace vsk {

class IResourceLocator;

class TLcfCharSetGraphic {
 public:
  static constexpr int kSheetWidth = 288;
  static constexpr int kSheetHeight = 256;
  static constexpr int kFrameWidth = 24;
  static constexpr int kFrameHeight = 32;
  // Trimming never drops a picture while fewer than this many are cached.
  static constexpr int kKeepCount = 20;

  explicit TLcfCharSetGraphic(TSheetLoader loader) : loader_(std::move(loader)) {}
  TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
  TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

  // The game's code page, whose lead bytes name matching steps over.
  void SetTextRules(const TCodePageRules& rules) { textRules_ = &rules; }

  int Acquire(const std::string& name);
  int IndexOfName(const std::string& name) const;
  TKivrelSheet& SheetAt(int index) { return *sheets_.at(index); }
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& NameAt(int index) const { return names_.at(index); }
  bool UsedAt(int index) const { return used_.at(index); }
  void ClearUsed();
  void Purge();
  void ClearAll();

  // X is the character's horizontal centre and Y the line below its feet.
  void DrawCharacter(TKivrelBoard& board, int x, int y, int index, int character, int row, int pattern,
                     int bushDepth);

  // Upper left corner of a frame in a character-set picture.
  static TRect FrameRect(int character, int row, int pattern);

  bool Transparent = false;
  int Translucency = 0;  // 0..8
  bool Grey = false;

 private:
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<TKivrelSheet>> sheets_;
  std::vector<bool> used_;
  TSheetLoader loader_;
  const TCodePageRules* textRules_ = &CodePageRules(1252);
};

// Face i (0..15) of a face-set picture into a 48 by 48 sheet; with no name,
// or a picture missing under --no-rtp, the sheet is left empty (0 by 0, so
// it draws nothing). `mirror` turns a message face the other way.
void LoadFace(TKivrelSheet& sheet, const IResourceLocator& locator, const std::string& name, int index,
              bool mirror = false);
TRect FaceRect(int index);

}  // namespace vsk
