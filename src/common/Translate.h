#pragma once
// The player's own texts in the user's language: the labels and messages
// the player itself supplies, never the game's text (its vocabulary and
// names stay as the game wrote them). Every such text is written in English
// in the code and passed through `Tr`; the catalogue of the desktop's
// language (chosen once at start-up, platform/Language.h) gives its
// translation, in UTF-8. Without a catalogue, or for a text the catalogue
// lacks, the English text is the text.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace vsk {

class ITextCatalogue {
 public:
  virtual ~ITextCatalogue() = default;
  // The translation of `original`; none when the catalogue lacks it.
  virtual const std::string* Find(std::string_view original) const = 0;
};

// Installs the catalogue every later `Tr` reads (none: English). Called on
// the game thread before the other threads start, and by tests.
void SetTextCatalogue(std::shared_ptr<const ITextCatalogue> catalogue);

std::string Tr(std::string_view original);
// The same with %1, %2 ... replaced by the arguments (file names, option
// names), in whatever order the language puts them.
std::string Tr(std::string_view original, std::initializer_list<std::string_view> args);

}  // namespace vsk
