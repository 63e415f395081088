/*
 * Holds one shared catalogue and looks texts up in it, falling back to the English original when
 * there is no catalogue, no entry or an empty entry.
 */
#include "common/Translate.h"

namespace vsk {

namespace {
std::shared_ptr<const ITextCatalogue>& Current() {
  static std::shared_ptr<const ITextCatalogue> catalogue;
  return catalogue;
}
}  // namespace

void SetTextCatalogue(std::shared_ptr<const ITextCatalogue> catalogue) { Current() = std::move(catalogue); }

std::string Tr(std::string_view original) {
  if (const auto& catalogue = Current())
    if (const std::string* text = catalogue->Find(original); text && !text->empty()) return *text;
  return std::string(original);
}

std::string Tr(std::string_view original, std::initializer_list<std::string_view> args) {
  const std::string text = Tr(original);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "%2" gives index 1. A character below '1' wraps to a huge index, so "%0" is copied as it
    // stands, as is a % at the very end.
    const size_t n = i + 1 < text.size() ? size_t(text[i + 1] - '1') : args.size();
    if (text[i] == '%' && n < args.size()) {
      out += *(args.begin() + n);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace vsk
