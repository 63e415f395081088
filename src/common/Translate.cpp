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

}  // namespace vsk
