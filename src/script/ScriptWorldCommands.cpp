// Event commands that act on the world around the party and the commands
// that hand over to another scene.
#include <cstdio>

#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"

namespace vsk {

void TScriptCommands::Inn(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  const int32_t price = l.Param(1);
  TLcfgScriptData* f = s.Top();
  s.InnPending = true;
  s.InnPrice = price;
  if (price == 0) {
    s.InnAnswer = 0;
    if (f) f->SetBranch(l.indent, 0);
    return;
  }
  s.InnAnswer = -1;
  std::string greeting, priceText, question, stay, cancel;
  // An inn set outside the two the vocabulary holds shows empty words.
  if (const TLcfVocabularyInn* inn = rt.DataBase ? rt.DataBase->vocabulary.Inn(l.Param(0)) : nullptr) {
    greeting = inn->greeting1;
    priceText = inn->greeting2;
    question = inn->greeting3;
    stay = inn->acceptCommand;
    cancel = inn->cancelCommand;
  }
  const std::string currency = rt.DataBase ? rt.DataBase->vocabulary.currency : std::string();
  rt.System.eventMessage = 1;
  TLcfMessageWindow& window = rt.MessageWindow;
  window.OpenMessage();
  // The data's words are arguments of the line, never its format.
  window.AddLine("\\$" + greeting + "\x01" + std::to_string(price) + currency + priceText);
  if (!question.empty()) window.AddLine(question);
  window.AddChoiceLine(((s.World().Gold() < price) ? "\\C[3]" : "\\C[0]") + stay);
  window.AddChoiceLine("\\C[0]" + cancel);
  window.CancelChoice = 2;
  window.SetPriceCheck(true, price);
  std::function<void(int32_t)> sink = OutcomeSink(s, l.indent);
  TLcfgBaseScripter* self = &s;
  window.AnswerSink = [self, sink](int32_t answer) {
    self->InnAnswer = answer;
    sink(answer);
  };
  s.WaitMessage = 1;
}

void TScriptCommands::WorldCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  switch (l.code) {
    case ecInn: Inn(s, l); break;
    default: break;
  }
}

void TLcfgBaseScripter::InnRest(int32_t price) {
  World().LoseGold(price);
  World().InnRest();
}

}  // namespace vsk
