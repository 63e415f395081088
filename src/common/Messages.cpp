/*
 * Turns numeric message ids into the text the user sees, and into exceptions that carry it. One
 * English table feeds both: a lookup by id picks the sentence, Tr puts it in the user's language,
 * and the two raise functions wrap the result in an error type with the caller's context beside
 * it. The default pose names live here too but bypass both the table and Tr.
 */
#include "common/Messages.h"

#include <map>

#include "common/Translate.h"

namespace vsk {

namespace {

// Written in English; the catalogues give them in the user's language (the
// French catalogue has the original texts word for word).
const std::map<int, std::string>& Table() {
  // Built on the first call and kept for the rest of the run; being local to the function, it is
  // ready even if another unit's static initialisation asks for a message.
  static const std::map<int, std::string> table = {
      {65262, "Veskar 2003"},
      {65263, "The Veskar 2003 run-time package is not present or not registered"},
      {65264, "An event script refers to a weapon animation that does not exist."},
      {65265, "An event script refers to a battle pose that does not exist."},
      {65266, "An event script refers to a battle command that does not exist."},
      {65267, "An event script refers to a battler animation that does not exist."},
      {65280, "An event script refers to a common event that does not exist."},
      {65281, "An event script refers to an event that does not exist."},
      {65282, "An event script refers to an event page that does not exist."},
      {65283, "An event script refers to a terrain that does not exist."},
      {65284, "An event script refers to an item that does not exist."},
      {65285, "An event script refers to a class that does not exist."},
      {65286, "An event script refers to a map that does not exist."},
      {65287, "An event script refers to a monster group that does not exist."},
      {65288, "An event script refers to a monster that does not exist."},
      {65289, "An event script refers to a hero that does not exist."},
      {65290, "An event script refers to a skill that does not exist."},
      {65291, "An event script refers to a condition that does not exist."},
      {65292, "An event script refers to a switch that does not exist."},
      {65293, "An event script refers to a variable that does not exist."},
      {65294, "Stack overflow while calling an event."},
      {65295, "An event script refers to a \"Shigunechi\" that does not exist."},
      {65308, "You must set a start position for your party."},
      {65309, "An event script refers to a battle animation that does not exist."},
      {65310, "An event script refers to an attribute that does not exist."},
      {65311, "An event script refers to a chipset that does not exist."},
  };
  return table;
}

}  // namespace

// The translation is looked up on each call, not stored, so the text follows whichever catalogue
// is installed at that moment. An unknown id never reaches Tr.
std::string Message(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? std::string() : Tr(it->second);
}

const std::string& DefaultPoseName(int position) {
  // Data, not the player's text: a fresh set holds these names in every
  // language, as the original program's sets do.
  static const std::string names[12] = {"Inactif", "Main droite", "Main gauche", "Utilise une compétence",
                                        "Mort", "Blessé", "Mauvais statut", "En défense",
                                        "Marche à gauche", "Marche à droite", "Victoire", "Utilise un objet"};
  // The function returns a reference, so the fallback must outlive the call just as the array
  // does.
  static const std::string empty;
  return position >= 0 && position < 12 ? names[position] : empty;
}

void RaiseMessage(int id, const std::string& context) { throw EVskError(Message(id), context); }

// EReadError derives from EVskError, so a handler for the base catches both kinds, while one for
// EReadError can single out damaged data.
void RaiseReadError(int id, const std::string& context) { throw EReadError(Message(id), context); }

}  // namespace vsk
