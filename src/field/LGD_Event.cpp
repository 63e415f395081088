/*
 * Runs the events of the current map: picks each event's page, copies the page's look and movement
 * settings into the character fields, decides its moves and marks it started when its trigger
 * fires. Start only raises a flag for the main interpreter, while a parallel page's script is
 * stepped from Update. An event whose Page is null is not drawn, decides no moves and cannot
 * start. MapEvent and Page point into the map file linked through the context, so they must be
 * looked up again when that file changes.
 */
#include "field/LGD_Event.h"

#include "common/Random.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "shell/LGD_System.h"

namespace vsk {

TLcfgEventItem::TLcfgEventItem(int32_t id, TFieldContext* context) : TLcfgCharacter(id, context) {
  if (ctx_ && ctx_->Interpreters) Interpreter = ctx_->Interpreters->CreateParallel();
  // Clear comes after the interpreter is created because it empties it; it also selects the page,
  // so a new event is ready at once.
  Clear();
}

void TLcfgEventItem::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: DescribeFlag(d, Started, 0); break;
    case 102: DescribeInteger(d, PageRouteIndex, 0); break;
    case 103: DescribeFlag(d, StartedByKey, 0); break;
    case 108:
      if (Interpreter) DescribeRecord(d, Interpreter->Record());
      break;
    default: TLcfgCharacter::DescribeChunk(id, d, reading); break;
  }
}

void TLcfgEventItem::LinkMapEvent() {
  MapEvent = nullptr;
  const TLcfMap* file = ctx_ && ctx_->Map ? ctx_->Map->Links().MapFile : nullptr;
  if (file) MapEvent = file->events.Find(Id);
}

void TLcfgEventItem::Clear() {
  TLcfgCharacter::Clear();
  LinkMapEvent();
  const TLcfMap* file = ctx_ && ctx_->Map ? ctx_->Map->Links().MapFile : nullptr;
  MapId = file ? file->Id : 0;
  if (MapEvent) {
    X = MapEvent->x;
    Y = MapEvent->y;
  }
  Started = 0;
  PageRouteIndex = 0;
  StartedByKey = 0;
  // Without this, SelectPage could find the same page still set and return early, leaving the
  // character's defaults in place of the page's settings.
  Page = nullptr;
  if (Interpreter) Interpreter->Clear();
  if (!restoring_) SelectPage();
}

void TLcfgEventItem::LoadFromStream(TMemoryStream& s) {
  // A loaded game carries on as it was saved: what routes changed (facing,
  // graphic, transparency, speed), the route's place and the parallel
  // script's line all stay. The page shown is not stored; it is the one
  // whose conditions hold, taken without the changes a new page brings.
  struct TRestoring {
    bool& flag;
    explicit TRestoring(bool& f) : flag(f) { flag = true; }
    ~TRestoring() { flag = false; }
  };
  auto relink = [this] {
    if (PageRouteIndex < 0) PageRouteIndex = 0;
    LinkMapEvent();
    // With Page set here, a later SelectPage that finds the same page returns at once and leaves
    // the loaded fields alone.
    Page = QualifyingPage();
    if (!Page) ShowNoPage();
  };
  try {
    TRestoring restoring(restoring_);
    TLcfgCharacter::LoadFromStream(s);
  } catch (...) {
    // A failed read also leaves the event linked to the map file and to a qualifying page, or to
    // none, before the error travels on.
    relink();
    throw;
  }
  relink();
}

// Only conditions whose flag is set are tested, so a page without flags qualifies. Without a
// system, switches count as off and variables as 0. The item, actor and timer tests use ctx_
// unchecked and rely on QualifyingPage having ruled out null.
bool TLcfgEventItem::PageQualifies(const TLcfEventPageItem& page) const {
  const TLcfEventCondition& c = page.condition;
  const TLcfgSystem* system = ctx_ ? ctx_->System : nullptr;
  if ((c.flags & TLcfEventCondition::kSwitchA) && !(system && system->GetSwitch(c.switchA))) return false;
  if ((c.flags & TLcfEventCondition::kSwitchB) && !(system && system->GetSwitch(c.switchB))) return false;
  if (c.flags & TLcfEventCondition::kVariable) {
    const int32_t v = system ? system->GetVariable(c.variableId) : 0;
    if (!CompareVariable(c.compareOperator, v, c.variableValue)) return false;
  }
  if ((c.flags & TLcfEventCondition::kItem) && !(ctx_->ItemCount && ctx_->ItemCount(c.itemId) >= 1)) return false;
  if ((c.flags & TLcfEventCondition::kActor) && !(ctx_->ActorInParty && ctx_->ActorInParty(c.actorId)))
    return false;
  // Frames are cut to whole seconds: 659 frames count as 10 and meet a limit of 10, while 660
  // count as 11 and do not.
  auto seconds = [&](int timer) { return ctx_->TimerFrames ? ctx_->TimerFrames(timer) / 60 : 0; };
  if ((c.flags & TLcfEventCondition::kTimer) && !(seconds(1) <= c.timerSeconds)) return false;
  if ((c.flags & TLcfEventCondition::kTimer2) && !(seconds(2) <= c.timer2Seconds)) return false;
  return true;
}

const TLcfEventPageItem* TLcfgEventItem::QualifyingPage() const {
  if (!MapEvent || !ctx_) return nullptr;
  // The search runs from the last page down, so the first match is the one to show; the loop form
  // also copes with an index that is unsigned and a count of zero.
  for (size_t i = MapEvent->pages.Count(); i-- > 0;) {
    const TLcfEventPageItem* page = MapEvent->pages.Items(i);
    if (PageQualifies(*page)) return page;
  }
  return nullptr;
}

void TLcfgEventItem::ShowNoPage() {
  Started = 0;
  Paused = 0;
  Page = nullptr;
  Through = 1;
}

void TLcfgEventItem::SelectPage() {
  const TLcfEventPageItem* chosen = QualifyingPage();
  if (!chosen) {
    ShowNoPage();
    return;
  }
  if (chosen == Page) return;
  const TLcfEventPageItem* old = Page;
  Page = chosen;
  Started = 0;
  Paused = 0;
  graphicName_ = chosen->graphicName;
  GraphicIndex = chosen->graphicIndex;
  const uint8_t direction = chosen->direction <= 3 ? chosen->direction : 2;
  // The comparison is between the two pages, not with the event's present direction, so switching
  // between pages set up alike keeps the way it has turned. An event in mid-step keeps its
  // Direction until a later move changes it.
  if (RemainingStep == 0 && (!old || old->direction != chosen->direction || old->pattern != chosen->pattern))
    Direction = Facing = direction;
  if (chosen->animationType == 4 || chosen->animationType == 5)
    AnimFrame = static_cast<int32_t>(FloorMod(chosen->pattern, 4));
  Transparency = chosen->translucent ? 3 : 0;
  MoveFrequency = Clamp(chosen->moveFrequency, 1, 8);
  SetLayer(chosen->layer);
  OverlapForbidden = chosen->overlapForbidden;
  AnimType = chosen->animationType;
  DirectionFix = AnimType == 2 || AnimType == 3 || AnimType == 4;
  if (DirectionFix) Facing = direction;
  MoveSpeed = Clamp(chosen->moveSpeed, 1, 6);
  const int32_t wait = FrequencyWait(MoveFrequency);
  // Type 1 varies its pause: with a wait of 100, a draw of 0 gives 60 and a draw of 2 gives 100.
  if (chosen->moveType == 1)
    MaxStopCount = (GameRandom().Range(0, 3) + 3) * wait / 5;
  else if (chosen->moveType == 6)
    MaxStopCount = wait / 2;
  else
    MaxStopCount = wait;
  // Pages that share the same route continue it from where it stood.
  if (!old || !old->moveRoute.SameRoute(chosen->moveRoute)) PageRouteIndex = 0;
  // Takes back the 1 that ShowNoPage may have set.
  Through = RouteThrough;
  // The old page's script must not run on; Update starts the new one once it finds the interpreter
  // idle.
  if (Interpreter) Interpreter->Clear();
}

int32_t TLcfgEventItem::PageId() const { return Page ? Page->Id : 0; }
int32_t TLcfgEventItem::Trigger() const { return Page ? Page->trigger : int32_t(kTriggerNone); }

bool TLcfgEventItem::PageHasScript() const {
  if (!Page) return false;
  const TLcfEventScriptList& script = Page->script;
  return script.Count() > 1 || (script.Count() == 1 && script.Line(0).code != 0);
}

// Calling this again is harmless while Started is set. Paused then keeps DecideMove from moving
// the event by its page, though a forced route still runs.
void TLcfgEventItem::Start() {
  if (!Active || Started || !PageHasScript()) return;
  Started = 1;
  Paused = 1;
  const int32_t t = Trigger();
  if (t <= kTriggerEventTouch && !DirectionFix && Page->animationType != 5 && ctx_->Leader)
    Facing = static_cast<uint8_t>(DirectionToward(ctx_->Leader->X, ctx_->Leader->Y));
}

// Serves events above or below the party, which can share its cell; CheckTouchAhead serves those
// on the party's own layer.
void TLcfgEventItem::CheckTouchOnCell() {
  const TLcfgCharacter* leader = ctx_ ? ctx_->Leader : nullptr;
  if (!leader || ctx_->MainRunning()) return;
  if (X == leader->X && Y == leader->Y && layer_ != kLayerSame && Trigger() == kTriggerEventTouch &&
      !leader->RouteForced) {
    StopCount = 0;
    Start();
    StartedByKey = 0;
  }
}

void TLcfgEventItem::CheckTouchAhead() {
  const TLcfgCharacter* leader = ctx_ ? ctx_->Leader : nullptr;
  if (!leader || ctx_->MainRunning()) return;
  const int32_t ax = WrapX(X + DirectionDx(Direction)), ay = WrapY(Y + DirectionDy(Direction));
  if (ax == leader->X && ay == leader->Y && layer_ == kLayerSame && Trigger() == kTriggerEventTouch) {
    StopCount = 0;
    Start();
    StartedByKey = 0;
  }
}

void TLcfgEventItem::Move(int32_t direction) {
  TLcfgCharacter::Move(direction);
  // No remaining step means none began, possibly because the leader stands in the way.
  if (RemainingStep == 0) CheckTouchAhead();
}

void TLcfgEventItem::DecideMove() {
  if (!Page) return;
  // The forced route goes first and runs even while the event is paused or the main interpreter is
  // busy; the page's own movement below must pass those tests.
  RunRoute(ForcedRoute, RouteIndex, true);
  if (Trigger() == kTriggerAutostart) {
    Start();
    StartedByKey = 0;
  }
  if (RemainingStep > 0) return;
  CheckTouchOnCell();
  if (!Page || Paused || RouteForced || Page->moveType == 0 || StopCount < MaxStopCount) return;
  const bool keepEvents = ctx_->System && ctx_->System->messageKeepEvents;
  if (ctx_->MainRunning() && !keepEvents) return;
  const uint8_t direction = Direction, facing = Facing;
  const int32_t wait = FrequencyWait(MoveFrequency);
  const int moveType = Page->moveType;
  switch (moveType) {
    case 1: {
      // Draws of 5 to 7 keep the direction. From 8 up the move is skipped and StopCount restarts
      // at a random point below MaxStopCount, so the next try comes after part of the wait.
      const int r = GameRandom().Range(0, 9);
      if (r <= 1) TurnLeft();
      else if (r <= 3) TurnRight();
      else if (r == 4) TurnAround();
      else if (r >= 8) {
        StopCount = GameRandom().Range(0, MaxStopCount - 1);
        return;
      }
      Move(Direction);
      break;
    }
    case 2:
    case 3: {
      const bool vertical = moveType == 2;
      if (vertical && Direction != 0 && Direction != 2) Direction = 2;
      if (!vertical && Direction != 1 && Direction != 3) Direction = 1;
      Move(Direction);
      // The line walker turns back only after being blocked for a while: with a wait of 40, once
      // StopCount reaches 60.
      if (RemainingStep == 0 && StopCount >= wait + 20) {
        TurnAround();
        Move(Direction);
      }
      break;
    }
    case 4:
    case 5:
      // Away from the screen the event wanders at random; near it, a draw of 1 keeps the direction
      // and 2 or more heads toward or away from the leader.
      if (!IsNearScreen()) {
        RandomDirection();
      } else {
        const int r = GameRandom().Range(0, 9);
        if (r == 0) RandomDirection();
        else if (r >= 2) moveType == 4 ? FaceHero() : FaceAwayFromHero();
      }
      Move(Direction);
      break;
    case 6:
      // The route returns before the blocked-step handling below, which serves types 1 to 5.
      RunRoute(Page->moveRoute, PageRouteIndex, false);
      return;
    default:
      return;
  }
  if (RemainingStep == 0) {
    // A blocked event keeps StopCount and so tries again on the next call, until the count reaches
    // wait + 60 (100 for a wait of 40) or the attempt started its script.
    if (Started || StopCount >= wait + 60) {
      StopCount = 0;
    } else {
      // Undoes the turn of a failed try, so that repeated tries do not make the event spin on the
      // spot.
      Direction = direction;
      if (!DirectionFix) Facing = facing;
    }
  } else {
    MaxStopCount = moveType == 1 ? (GameRandom().Range(0, 3) + 3) * wait / 5 : wait;
  }
}

void TLcfgEventItem::UpdateFacing() {
  if (Page && Page->animationType != 5) TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  // The parallel script runs with the event's own update, once a frame
  // however often others update the event first.
  if (Active && !Processed && Page && Page->trigger == kTriggerParallel && Interpreter) {
    // A finished script is begun again, so a parallel page repeats for as long as it is shown.
    if (!Interpreter->IsRunning()) Interpreter->Begin(Id, Page->script);
    Interpreter->RunParallel();
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TKivrelBoard& board) {
  if (Page) TLcfgCharacter::Draw(board);
}

// Only the ids come from map. Each new event takes its place and page from the map file linked in
// the context, so that link must already point to the same map.
void TLcfgEvent::Rebuild(const TLcfMap& map) {
  TCatalog::Clear();
  for (const TLcfEventItem& e : map.events) items_.push_back(CreateItem(e.Id));
}

void TLcfgEvent::LoadFromStream(TMemoryStream& s) {
  // Stored events belong to the map file as it was saved; after the map
  // was edited they stay as the fresh map built them.
  const TLcfgParty* party = ctx_ ? ctx_->Party : nullptr;
  const TLcfMap* file = ctx_ && ctx_->Map ? ctx_->Map->Links().MapFile : nullptr;
  // The party's MapSaveCount must be in place before this runs. On a mismatch nothing is read from
  // s.
  if (party && file && party->MapSaveCount != file->saveCount) return;
  TCatalog::LoadFromStream(s);
}

void TLcfgEvent::RefreshPages() {
  // Events whose page stays the same are left untouched, so this can be called after any change to
  // a condition.
  for (size_t i = 0; i < TCatalog::Count(); ++i) Items(i)->SelectPage();
}

bool TLcfgEvent::AnyStarted() const {
  for (const TLcfgEventItem& e : *this)
    if (e.Started) return true;
  return false;
}

}  // namespace vsk
