// Fuzz target: the choice of a game's code page from its text (the
// statistical guess, the clean reading that may overrule it, an ini value)
// and the reading of that text in every page the player may choose. The
// first byte says how much of the rest is the author's own text; the first
// line of the rest is also tried as the game ini's "Encoding".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/VskError.h"
#include "platform/TextCodec.h"

namespace {

void ReadIn(const vsk::TTextCodec& codec, std::string_view text) {
  const std::string utf8 = codec.ToUtf8(text);
  (void)codec.FromUtf8(utf8);
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = codec.CharLength(text, pos);
    (void)codec.DecodeChar(text.substr(pos, n));
    pos += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t ownLength = rest.size() * data[0] / 256;
  const std::string_view own = rest.substr(0, ownLength);
  const std::string_view sample = rest.substr(ownLength);
  const vsk::TCodePageGuess guess = vsk::GuessCodePage(sample, own);
  (void)vsk::PreferCleanReading(guess, rest);
  for (int page : vsk::kDetectablePages) (void)vsk::CodePageNoise(rest, page);
  try {
    const std::string iniValue(rest.substr(0, std::min(rest.find('\n'), size_t(64))));
    const vsk::TCodePageChoice choice = vsk::ChooseCodePageFrom("", iniValue, sample, own);
    (void)choice.Describe();
    ReadIn(vsk::TTextCodec(choice.Page), rest);
  } catch (const vsk::EVskError&) {
    // An ini value that names no page iconv knows is refused as the player
    // refuses it.
  }
  for (int page : vsk::kDetectablePages) ReadIn(vsk::TTextCodec(page), rest);
  return 0;
}
