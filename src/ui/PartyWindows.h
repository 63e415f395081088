#pragma once
// The party's lists for the menu and the battle: the item list and the
// skill list, each with its help line, and the skill list's status line and
// spell-point box. They read the party and the actors and change nothing.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/GameWindows.h"

namespace vsk {

class TLcfgPartyInfo;
class TLcfgPlayerItem;

// One line of a list as it is drawn: the name, the number beside it, and
// colour 0 (usable) or 3 (not usable).
struct TListLine {
  std::string Name;
  std::string Number;
  int Colour = 0;
  bool operator==(const TListLine&) const = default;
};

// A window of fixed texts at fixed places (status lines, small boxes).
class TLcfLabelWindow : public TLcfWindow {
 public:
  struct TLabel {
    int X = 0, Y = 0, Colour = 0;
    std::string Text;
    // The player's own text (UTF-8) rather than the game's.
    bool Own = false;
    bool operator==(const TLabel&) const = default;
  };
  using TLcfWindow::TLcfWindow;
  // Replaces the texts and refreshes when they changed.
  void SetLabels(std::vector<TLabel> labels);
  const std::vector<TLabel>& Labels() const { return labels_; }
  void Refresh() override;

 private:
  std::vector<TLabel> labels_;
};

// Where the battle's item and skill lists stand: battle layout 2 (gauge)
// at y 64, the others at 160; small windows 12 lower and 12 shorter.
TRect BattleListRect(int layout, bool smallWindows);

// The condition a status line shows: the actor's top state with its colour,
// or the normal-status word in colour 0.
struct TShownCondition {
  std::string Text;
  int Colour = 0;
};
TShownCondition ShownCondition(const TLcfgPlayerItem& actor);

// A list of lines, a name with its number 120 pixels to the right (items,
// skills, what can be worn), with its help line above it.
class TLcfLineListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  virtual TListLine Line(int index) const = 0;
  void DrawItem(int x, int y, int index) override;

 protected:
  // Lays the help line out at the top of the screen and the list in two
  // columns at (x, y, width, height) with `count` lines, input on.
  void OpenWithHelp(TLcfHelpWindow& help, int x, int y, int width, int height, int count);
};

class TLcfItemWindow : public TLcfLineListWindow {
 public:
  TLcfItemWindow(TWindowContext& context, TLcfgPartyInfo& party);

  // The party's inventory, at (0, 32, 320, 208).
  void SetupMenu();
  // What `actor` may use in battle, at the battle list's place.
  void SetupBattle(TLcfgPlayerItem& actor, int layout);

  int EntryCount() const { return int(entries_.size()); }
  // Item id under the cursor; 0 past the end.
  int32_t SelectedItem() const;
  TListLine Line(int index) const override;

  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfHelpWindow Help;

 private:
  bool Usable(int32_t itemId) const;

  TLcfgPartyInfo& party_;
  TLcfgPlayerItem* actor_ = nullptr;
  std::vector<std::pair<int32_t, int32_t>> entries_;  // item id, count
};

class TLcfSkillWindow : public TLcfLineListWindow {
 public:
  explicit TLcfSkillWindow(TWindowContext& context);

  // The actor's skills with its status line above them.
  void SetupMenu(TLcfgPlayerItem& actor);
  // The actor's skills, or only those of the skill-subset command chosen
  // (battle command id; any other command lists them all).
  void SetupBattle(TLcfgPlayerItem& actor, int layout, int32_t commandId);

  int EntryCount() const { return int(skills_.size()); }
  int32_t SelectedSkill() const;
  TListLine Line(int index) const override;

  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfHelpWindow Help;
  TLcfLabelWindow Status;
  TLcfLabelWindow SpellPoints;

 private:
  void ListSkills(int32_t commandId);
  void RefreshStatus();

  TLcfgPlayerItem* actor_ = nullptr;
  std::vector<int32_t> skills_;
};

}  // namespace vsk
