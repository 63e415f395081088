/*
 * Keeps the program's texts in one table keyed by id and throws the two kinds of error that carry
 * them. Both raising functions fetch their text through Message, so an id that has no entry still
 * throws, only with an empty text. The table is constant once built, and lookups hand out
 * references into it instead of copies.
 */
#include "common/Messages.h"

#include <map>

namespace vsk {

namespace {

// Built on the first call, so it is ready even when another unit's static initialiser asks for a
// message.
const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table = {
      {65262, "Veskar 2003"},
      {65263, "La RTP de Veskar 2003 n'est pas présente ou enregistrée"},
      {65264, "Un script d'évènement fait référence à une animation d'arme qui n'existe pas."},
      {65265, "Un script d'évènement fait référence à une pose de combat qui n'existe pas."},
      {65266, "Un script d'évènement fait référence à une commande de combat qui n'existe pas."},
      {65267, "Un script d'évènement fait référence à une animation de combat qui n'existe pas."},
      {65268, "Inactif"},
      {65269, "Main droite"},
      {65270, "Main gauche"},
      {65271, "Utilise une compétence"},
      {65272, "Mort"},
      {65273, "Blessé"},
      {65274, "Mauvais statut"},
      {65275, "En défense"},
      {65276, "Marche à gauche"},
      {65277, "Marche à droite"},
      {65278, "Victoire"},
      {65279, "Utilise un objet"},
      {65280, "Un script d'évènement fait référence à un évènement commun qui n'existe pas."},
      {65281, "Un script d'évènement fait référence à un évènement qui n'existe pas."},
      {65282, "Un script d'évènement fait référence à une page d'évènement qui n'existe pas."},
      {65283, "Un script d'évènement fait référence à un terrain qui n'existe pas."},
      {65284, "Un script d'évènement fait référence à un objet qui n'existe pas."},
      {65285, "Un script d'évènement fait référence à une classe qui n'existe pas."},
      {65286, "Un script d'évènement fait référence à une carte qui n'existe pas."},
      {65287, "Un script d'évènement fait référence à un groupe de monstres qui n'existe pas."},
      {65288, "Un script d'évènement fait référence à un monstre qui n'existe pas."},
      {65289, "Un script d'évènement fait référence à un héros qui n'existe pas."},
      {65290, "Un script d'évènement fait référence à une compétence qui n'existe pas."},
      {65291, "Un script d'évènement fait référence à un statut qui n'existe pas."},
      {65292, "Un script d'évènement fait référence à un interrupteur qui n'existe pas."},
      {65293, "Un script d'évènement fait référence à une variable qui n'existe pas."},
      {65294, "Débordement de pile lors de l'appel d'un évènement."},
      {65295, "Un script d'évènement fait référence à un \"Shigunechi\" qui n'existe pas."},
      {65308, "Vous devez définir une position de départ pour votre équipe."},
      {65309, "Un script d'évènement fait référence à une animation de combat qui n'existe pas."},
      {65310, "Un script d'évènement fait référence à un attribut qui n'existe pas."},
      {65311, "Un script d'évènement fait référence à un chipset qui n'existe pas."},
  };
  return table;
}

}  // namespace

// The result refers to the table or to one shared empty string, so it outlives the call. Ids 65296
// to 65307 lie in a gap of the table and give the empty string.
const std::string& Message(int id) {
  static const std::string empty;
  auto it = Table().find(id);
  return it == Table().end() ? empty : it->second;
}

// The text and the context stay apart: id 65284 with context "id 7" gives the item text from
// what() and "id 7" from Context().
void RaiseMessage(int id, const std::string& context) { throw EVskError(Message(id), context); }

// EReadError derives from EVskError, so a handler for the base catches both kinds; one that treats
// read errors differently must come before it.
void RaiseReadError(int id, const std::string& context) { throw EReadError(Message(id), context); }

}  // namespace vsk
