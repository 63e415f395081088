// Walking characters, vehicles and faces. People are built from a few
// parts (hair, head, clothes, legs) that each facing and step draws a little
// differently; faces are painted portraits of the same people.
#include "Art.h"

namespace demo {
namespace {

const TRgb kLine = Rgb(40, 28, 36);
const TRgb kEye = Rgb(40, 32, 56);

// Short has no case of its own: it takes the default hair that Spiky, Long and Bun build on. Bald
// and Cap replace that hair altogether.
enum class THair { Short, Spiky, Long, Bun, Bald, Cap };

// The tables below fill this by position, so a field added or moved in the middle shifts the
// values after it, and two swapped bools would still compile.
struct TPerson {
  TRgb skin, hair, top, bottom, shoes;
  THair style;
  bool robe = false;   // a long robe or dress hides the legs
  bool child = false;  // drawn three pixels shorter
  bool beard = false;
  TRgb trim = Rgb(232, 200, 96);
  bool sword = false;
  bool staff = false;
};

TRgb Dark(TRgb c) { return Shade(c, -25); }
TRgb Light(TRgb c) { return Shade(c, 22); }

// One frame of a person, 24 by 32 at (ox, oy): dir 0 up, 1 right, 2 down,
// 3 left; step -1, 0 or 1 (left foot, standing, right foot).
void DrawPersonFrame(TCanvas& c, int ox, int oy, const TPerson& p, int dir, int step) {
  const bool side = dir == 1 || dir == 3;
  // Only the upper body rises on a step, because legTop is taken from oy and not from top.
  const int bob = step != 0 ? -1 : 0;
  const int shrink = p.child ? 3 : 0;
  // A child starts three pixels lower but keeps the same legs, so the torso takes the loss:
  // standing, it is 10 rows for an adult (bodyTop oy + 16, legTop oy + 25) and 7 for a child.
  const int top = oy + 4 + shrink + bob;
  // Drawn facing left; facing right is the mirror image.
  TCanvas f(24, 32);
  // P and R take x within the frame but y on the sheet, and subtract oy themselves. Direct calls
  // on f must subtract it by hand, and ox comes in only at the final Blit.
  auto P = [&](int x, int y, TRgb col) { f.Plot(x, y - oy, col); };
  auto R = [&](int x, int y, int w, int h, TRgb col) { f.FillRect(x, y - oy, w, h, col); };
  (void)P;
  const int bodyTop = top + 12;
  const int legTop = oy + 25;
  // Legs and shoes.
  if (!p.robe) {
    if (side) {
      // The legs move apart or together by one pixel each: step 1 puts them at x 8 and 13, step -1
      // at 10 and 11, where they overlap. The shoe of one leg is raised on each step.
      int a = step == 0 ? 0 : 2 * step;
      R(9 - a / 2, legTop, 3, 5, p.bottom);
      R(12 + a / 2, legTop, 3, 5, Dark(p.bottom));
      R(8 - a / 2, legTop + 4 + (step < 0 ? -1 : 0), 4, 2, p.shoes);
      R(12 + a / 2, legTop + 4 + (step > 0 ? -1 : 0), 4, 2, Dark(p.shoes));
    } else {
      // A lifted leg loses its bottom row and its shoe moves up by the same pixel, so leg and shoe
      // stay joined.
      int liftL = step < 0 ? 1 : 0, liftR = step > 0 ? 1 : 0;
      R(8, legTop, 3, 5 - liftL, p.bottom);
      R(13, legTop, 3, 5 - liftR, Dark(p.bottom));
      R(8, legTop + 4 - liftL, 3, 2, p.shoes);
      R(13, legTop + 4 - liftR, 3, 2, p.shoes);
    }
  } else {
    // The hem sways with the step.
    int sway = side ? step : 0;
    R(7 + sway, legTop, 10, 5, p.bottom);
    R(7 + sway, legTop + 4, 10, 1, Dark(p.bottom));
    if (!side) {
      R(8, legTop + 5, 3, 1, p.shoes);
      R(13, legTop + 5, 3, 1, p.shoes);
    } else {
      // The side view shows one shoe, which slides twice as far as the hem: x 7, 9 or 11 for steps
      // -1, 0 and 1.
      R(9 + 2 * step, legTop + 5, 4, 1, p.shoes);
    }
  }
  // Body.
  const int bw = side ? 8 : 10, bx = side ? 8 : 7;
  // The extra row laps over the top of the legs, so no gap opens at the waist when the body bobs.
  R(bx, bodyTop, bw, legTop - bodyTop + 1, p.top);
  R(bx + bw - 2, bodyTop + 1, 2, legTop - bodyTop, Dark(p.top));
  R(bx, legTop - 2, bw, 1, p.robe ? p.trim : Dark(p.bottom));
  if (dir == 2) R(11, bodyTop, 2, 3, p.trim);  // collar
  // Arms swing opposite to the legs.
  if (side) {
    // Half the swing is just -step, so the arm stands at x 12, 11 or 10 for steps -1, 0 and 1.
    int swing = -2 * step;
    R(11 + swing / 2, bodyTop + 1, 3, 6, Dark(p.top));
    R(11 + swing / 2, bodyTop + 7, 3, 2, p.skin);
  } else {
    // Step 1 lifts the right-hand leg and lowers the left-hand arm; step -1 does the reverse.
    int l = step > 0 ? 1 : 0, r = step < 0 ? 1 : 0;
    R(5, bodyTop + 1 + l, 2, 6, Dark(p.top));
    R(17, bodyTop + 1 + r, 2, 6, Dark(p.top));
    R(5, bodyTop + 7 + l, 2, 2, p.skin);
    R(17, bodyTop + 7 + r, 2, 2, p.skin);
  }
  // Things carried.
  if (p.sword && dir != 2) {
    // The sword hangs on the back, so the front view leaves it out. It starts three rows above the
    // shoulders and is painted before the head, which covers its upper end.
    R(dir == 0 ? 15 : 15, bodyTop - 3, 2, 9, Rgb(200, 200, 216));
    R(dir == 0 ? 14 : 14, bodyTop + 2, 4, 1, Rgb(184, 144, 64));
  }
  if (p.staff) {
    // Front and back use mirrored columns, 19 and 23 - 19 = 4, so the staff stays in the same hand
    // when the person turns round.
    int sx = dir == 2 ? 19 : dir == 0 ? 4 : 6;
    R(sx, bodyTop - 4, 1, 18, Rgb(136, 88, 48));
    f.FillCircle(sx, bodyTop - 5 - oy, 1, Rgb(120, 208, 255));
  }
  // Head.
  const int hx = 12, hy = top + 6;
  // Long hair goes down before the head so that the face is painted over it. From the front it is
  // two strands, from elsewhere one block.
  if (p.style == THair::Long && dir != 2) R(7, hy, 10, 10, p.hair);
  if (p.style == THair::Long && dir == 2) {
    R(5, hy - 1, 3, 11, p.hair);
    R(16, hy - 1, 3, 11, p.hair);
  }
  f.FillEllipse(hx, hy - oy, 6, 6, p.skin);
  // Hair by facing.
  const TRgb hair = p.hair, hairDark = Dark(p.hair), hairLight = Light(p.hair);
  switch (p.style) {
    case THair::Bald:
      if (dir != 2) f.FillEllipse(hx + (side ? 2 : 0), hy - oy + 2, 5, 3, hair);
      f.Plot(hx - 2, hy - oy - 4, Light(p.skin));
      break;
    // Here the hair colour paints the cap itself. The side brim reaches left, past the face, and
    // the mirroring at the end turns it for the right view.
    case THair::Cap:
      f.FillEllipse(hx, hy - oy - 2, 6, 4, hair);
      R(hx - 6, hy - 2, 13, 2, hairDark);
      if (side) R(hx - 9, hy - 1, 4, 1, hairDark);
      if (dir == 2) R(hx - 3, hy - 1, 7, 1, hairDark);
      break;
    default: {
      // A cap of hair over the top half, and everything for the back view.
      for (int y = -6; y <= 6; ++y)
        for (int x = -6; x <= 6; ++x) {
          // The limit of 38 is a little over 6 squared, which rounds the cap: (6, 1) gives 37 and
          // stays, (6, 2) gives 40 and is skipped.
          if (x * x + y * y > 38) continue;
          bool hairHere;
          // The tests leave skin where the face goes. In side view (-3, 0) is skin and (2, 3) is
          // hair; in front view skin begins at row -2, with hair at the temples down to row 0.
          if (dir == 0) hairHere = true;
          else if (side) hairHere = y < -1 || x > 1 || (y < 1 && x > -2);
          else hairHere = y < -2 || (y < 1 && (x < -4 || x > 4));
          if (hairHere) f.Plot(hx + x, hy + y - oy, (x + y < -6) ? hairLight : hair);
        }
      // The loop sets every other pixel in the row just above the hair, x 8 to 16 in twos, and the
      // gaps between them make the spikes.
      if (p.style == THair::Spiky) {
        for (int i = -2; i <= 2; ++i) f.Plot(hx + 2 * i, hy - oy - 7, hair);
        f.Plot(hx - 5, hy - oy - 5, hair);
        f.Plot(hx + 5, hy - oy - 5, hair);
      }
      if (p.style == THair::Bun) f.FillCircle(hx + (side ? 4 : 0), hy - oy - 6, 2, hairDark);
      // Two stray pixels on the first skin row break up the straight fringe; a bun keeps it
      // smooth.
      if (dir == 2 && p.style != THair::Bun) {
        f.Plot(hx - 1, hy - oy - 2, hair);
        f.Plot(hx + 2, hy - oy - 2, hair);
      }
      break;
    }
  }
  // Face.
  if (dir == 2) {
    R(hx - 3, hy + 1, 1, 2, kEye);
    R(hx + 3, hy + 1, 1, 2, kEye);
    P(hx - 4, hy + 3, Rgb(240, 152, 144));
    P(hx + 4, hy + 3, Rgb(240, 152, 144));
    if (p.beard) {
      f.FillEllipse(hx, hy - oy + 5, 4, 3, Rgb(232, 232, 240));
      R(hx - 1, hy + 3, 3, 1, Rgb(232, 232, 240));
    }
  } else if (side) {
    R(hx - 3, hy + 1, 1, 2, kEye);
    // The nose is one skin pixel just outside the round of the head, which gives the profile a
    // bump.
    P(hx - 6, hy + 2, p.skin);
    if (p.beard) f.FillEllipse(hx - 2, hy - oy + 5, 3, 3, Rgb(232, 232, 240));
  }
  // The outline has to wait for the last part, since anything painted later would lie outside it
  // or over it. The mirrored copy for dir 1 then includes it.
  f.Outline(0, 0, 24, 32, kLine);
  c.Blit(f, 0, 0, 24, 32, ox, oy, true, dir == 1);
}

// Each person takes a block of 72 by 128, three steps across and four directions down, with four
// blocks to a row. Slot 5 starts at x (5 % 4) * 72 = 72 and y (5 / 4) * 128 = 128.
void DrawPerson(TCanvas& c, int slot, const TPerson& p) {
  const int cx = (slot % 4) * 72, cy = (slot / 4) * 128;
  static const int steps[3] = {-1, 0, 1};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) DrawPersonFrame(c, cx + 24 * col, cy + 32 * row, p, row, steps[col]);
}

// A small brown dog, nose to the side it faces.
void DrawDogFrame(TCanvas& c, int ox, int oy, int dir, int step) {
  const TRgb fur = Rgb(200, 144, 88), furDark = Rgb(152, 104, 64), belly = Rgb(240, 216, 176);
  TCanvas f(24, 32);
  // The ground line: the standing legs end here and the other parts are measured up from it.
  const int base = 28;
  if (dir == 1 || dir == 3) {
    // Drawn facing left.
    int a = step;
    // The legs move in two pairs. Step -1 spreads them to x 6, 10, 13 and 17; step 1 brings them
    // together at 8 and 15, where the lighter pair, painted later, covers the darker.
    f.FillRect(7 + a, base - 4, 2, 4, furDark);
    f.FillRect(16 - a, base - 4, 2, 4, furDark);
    f.FillRect(9 - a, base - 4, 2, 4, fur);
    f.FillRect(14 + a, base - 4, 2, 4, fur);
    f.FillEllipse(12, base - 7, 7, 3, fur);
    f.FillEllipse(12, base - 6, 5, 1, belly);
    f.FillEllipse(6, base - 11, 4, 3, fur);
    f.FillRect(1, base - 11, 3, 3, fur);
    f.Plot(1, base - 11, kEye);
    f.FillRect(7, base - 14, 3, 4, furDark);
    f.Plot(5, base - 12, kEye);
    f.Line(19, base - 8, 21, base - 12 - (step != 0 ? 1 : 0), furDark);
  } else {
    int l = step < 0 ? 1 : 0, r = step > 0 ? 1 : 0;
    f.FillEllipse(12, base - 6, 5, 4, fur);
    f.FillRect(8, base - 3 - l, 2, 3, furDark);
    f.FillRect(14, base - 3 - r, 2, 3, furDark);
    f.FillEllipse(12, base - 12, 5, 4, fur);
    f.FillRect(6, base - 15, 2, 5, furDark);
    f.FillRect(16, base - 15, 2, 5, furDark);
    // Only the front view has a face and a pale chest. From behind the tail takes their place, its
    // tip moving between x 11 and 13.
    if (dir == 2) {
      f.FillEllipse(12, base - 10, 2, 1, belly);
      f.Plot(12, base - 11, kEye);
      f.Plot(10, base - 13, kEye);
      f.Plot(14, base - 13, kEye);
      f.FillRect(10, base - 6, 4, 3, belly);
    } else {
      f.Line(12, base - 6, 12 + step, base - 10, furDark);
    }
  }
  f.Outline(0, 0, 24, 32, kLine);
  c.Blit(f, 0, 0, 24, 32, ox, oy, true, dir == 1);
}

// Draws both boat and ship; the flag gives the ship a taller mast, a second sail, a red pennant
// and, from above, a longer hull. Both steps sink the hull by one pixel, so the two differ only in
// the water line of the side view.
void DrawBoatFrame(TCanvas& c, int ox, int oy, int dir, int step, bool ship) {
  TCanvas f(24, 32);
  const TRgb wood = Rgb(168, 112, 64), woodDark = Rgb(120, 72, 40), sail = Rgb(248, 244, 224);
  const int bob = step == 0 ? 0 : 1;
  if (dir == 1 || dir == 3) {
    // Side view, bow to the left.
    int y = 22 + bob;
    f.FillPolygon({{1, y - 3}, {23, y - 3}, {20, y + 3}, {5, y + 3}}, wood);
    f.HLine(2, 22, y - 3, Light(wood));
    f.HLine(5, 20, y + 2, woodDark);
    f.VLine(12, y - (ship ? 20 : 14), y - 3, woodDark);
    f.FillPolygon({{13, y - (ship ? 19 : 13)}, {20, y - 5}, {13, y - 5}}, sail);
    if (ship) f.FillPolygon({{11, y - 17}, {4, y - 5}, {11, y - 5}}, Shade(sail, -8));
    if (ship) f.FillRect(12, y - 21, 4, 2, Rgb(208, 48, 48));
    f.HLine(0, 3, y + 3 + (step > 0), Rgb(184, 224, 248));
  } else {
    // Seen from above, bow up; the down view is the same turned round.
    const int len = ship ? 11 : 9, cy = 18 + bob;
    // Turns an offset from the middle into a row, with the bow at negative offsets. Facing down
    // flips the sign: a boat at rest has its bow at row 18 - 9 = 9 going up and 18 + 9 = 27 going
    // down.
    auto Y = [&](int dy) { return dir == 0 ? cy + dy : cy - dy; };
    f.FillPolygon({{12, Y(-len)}, {17, Y(-len + 6)}, {17, Y(len - 2)}, {15, Y(len)}, {9, Y(len)}, {7, Y(len - 2)},
                   {7, Y(-len + 6)}},
                  wood);
    f.FillPolygon({{12, Y(-len + 3)}, {15, Y(-len + 7)}, {15, Y(len - 3)}, {9, Y(len - 3)}, {9, Y(-len + 7)}},
                  woodDark);
    // Planks lie three rows apart between bow and stern: offsets -1, 2 and 5 for the boat, -3, 0,
    // 3 and 6 for the ship.
    for (int k = -len + 8; k < len - 3; k += 3) f.HLine(10, 14, Y(k), wood);
    // The sail, bellied by the wind, with its boom.
    const int sy = Y(ship ? -3 : -1);
    f.HLine(5, 19, sy, Rgb(96, 56, 32));
    // A rectangle grows downward from its top row, so Y alone can't flip it. Picking sy - 3 or sy
    // + 1 keeps the sail on the bow side of the boom, and the dark edge below goes on its far row.
    f.FillRect(6, dir == 0 ? sy - 3 : sy + 1, 13, 3, sail);
    f.HLine(6, 18, dir == 0 ? sy - 3 : sy + 3, Shade(sail, -12));
    if (ship) f.FillRect(11, Y(-len) + (dir == 0 ? -3 : 1), 3, 2, Rgb(208, 48, 48));
    // A little wake behind the stern.
    f.Plot(10, Y(len + 2), Rgb(184, 224, 248));
    f.Plot(14, Y(len + 2 + (step != 0)), Rgb(184, 224, 248));
  }
  f.Outline(0, 0, 24, 32, kLine);
  c.Blit(f, 0, 0, 24, 32, ox, oy, true, dir == 1);
}

// Unlike the boat, the airship doesn't bob; just the propeller changes with the step. Seen from
// the front or back, steps -1 and 1 give the same picture, and the two views differ only in the
// row of the propeller.
void DrawAirshipFrame(TCanvas& c, int ox, int oy, int dir, int step) {
  TCanvas f(24, 32);
  const TRgb envelope = Rgb(224, 88, 72), envDark = Rgb(168, 56, 48), envLight = Rgb(248, 144, 120);
  const TRgb hull = Rgb(152, 104, 56), brass = Rgb(232, 192, 96);
  if (dir == 1 || dir == 3) {
    f.FillEllipse(12, 9, 11, 6, envelope);
    f.FillEllipse(12, 11, 10, 3, envDark);
    f.HLine(4, 16, 6, envLight);
    f.HLine(2, 22, 9, brass);
    f.Line(6, 14, 8, 20, kLine);
    f.Line(18, 14, 16, 20, kLine);
    f.FillRect(6, 20, 13, 5, hull);
    f.HLine(6, 18, 20, brass);
    f.FillPolygon({{20, 5}, {23, 2}, {23, 12}}, envDark);
    // The propeller turns with the pattern.
    int py = 20 + step;
    f.VLine(21, py - 2, py + 2 + (step == 0 ? 1 : 0), Rgb(208, 208, 216));
  } else {
    f.FillEllipse(12, 9, 9, 8, envelope);
    f.FillEllipse(12, 12, 8, 4, envDark);
    f.VLine(12, 2, 16, envDark);
    f.FillEllipse(9, 6, 2, 2, envLight);
    f.Line(6, 15, 8, 21, kLine);
    f.Line(18, 15, 16, 21, kLine);
    f.FillRect(7, 21, 11, 5, hull);
    f.HLine(7, 17, 21, brass);
    // The half width of the blades: 5 gives a bar of 11 pixels at rest, 3 one of 7 on either step.
    int w = step == 0 ? 5 : 3;
    f.HLine(12 - w, 12 + w, dir == 0 ? 27 : 19, Rgb(208, 208, 216));
  }
  f.Outline(0, 0, 24, 32, kLine);
  c.Blit(f, 0, 0, 24, 32, ox, oy, true, dir == 1);
}

// The index is the slot in both the walking sheet and the face sheet, and it also picks the
// background pair in DrawFaces. The dog holds slot 7 in both, so another person can't simply be
// added at the end.
const TPerson kPeople[7] = {
    // Aren, the hero: a young swordsman in blue.
    {Rgb(248, 208, 168), Rgb(136, 80, 40), Rgb(56, 104, 200), Rgb(88, 72, 64), Rgb(96, 56, 32), THair::Spiky,
     false, false, false, Rgb(232, 200, 96), true, false},
    // Lysa, the lantern keeper's apprentice: robe and staff.
    {Rgb(248, 216, 184), Rgb(240, 208, 96), Rgb(136, 72, 176), Rgb(112, 56, 152), Rgb(80, 48, 64), THair::Long,
     true, false, false, Rgb(240, 216, 120), false, true},
    // Elder Tobin.
    {Rgb(232, 192, 160), Rgb(208, 208, 216), Rgb(72, 136, 88), Rgb(56, 112, 72), Rgb(96, 64, 40), THair::Bald,
     true, false, true, Rgb(224, 200, 120), false, false},
    // Mira, the baker.
    {Rgb(248, 208, 176), Rgb(160, 72, 40), Rgb(208, 64, 64), Rgb(240, 232, 216), Rgb(120, 64, 40), THair::Bun,
     true, false, false, Rgb(248, 248, 248), false, false},
    // Pip.
    {Rgb(248, 200, 160), Rgb(96, 56, 32), Rgb(232, 144, 48), Rgb(72, 88, 144), Rgb(88, 48, 32), THair::Cap,
     false, true, false, Rgb(232, 200, 96), false, false},
    // Grandma Wren.
    {Rgb(240, 208, 184), Rgb(192, 192, 208), Rgb(152, 128, 192), Rgb(120, 104, 168), Rgb(80, 64, 64), THair::Bun,
     true, false, false, Rgb(232, 224, 240), false, false},
    // Bram, the smith.
    {Rgb(216, 160, 120), Rgb(48, 40, 40), Rgb(120, 96, 80), Rgb(72, 64, 56), Rgb(56, 40, 32), THair::Short,
     false, false, true, Rgb(96, 80, 64), false, false},
};

// The people's sheet is full: those who came to Elmbrook from elsewhere
// have a sheet of their own.
// Seer Ilsa, who reads the stars below the fountain: silver hair and a
// night-blue robe with pale violet trim.
const TPerson kSeer{Rgb(236, 206, 184), Rgb(216, 216, 236), Rgb(56, 56, 128), Rgb(40, 40, 96), Rgb(56, 40, 64),
                    THair::Long, true, false, false, Rgb(200, 176, 248), false, false};
// Fenn, the lodger who keeps the cottage's beds: a ginger traveller in a
// moss-green coat and brown breeches.
const TPerson kLodger{Rgb(240, 196, 156), Rgb(200, 104, 48), Rgb(84, 124, 64), Rgb(120, 88, 56), Rgb(72, 48, 32),
                      THair::Short, false, false, false, Rgb(216, 184, 112), false, false};

// A portrait for the message window and the menus, 48 by 48.
void DrawFace(TCanvas& out, int slot, const TPerson& p, TRgb backTop, TRgb backBottom) {
  // Painted on a canvas of its own so that nothing spills into a neighbour.
  TCanvas c(48, 48);
  // Coordinates stay local to the small canvas; the slot's place on the sheet is worked out only
  // in the Blit at the end.
  const int ox = 0, oy = 0;
  c.VGradient(ox, oy, 48, 48, backTop, backBottom, 4);
  // Shoulders and neck.
  c.FillEllipse(ox + 24, oy + 52, 20, 12, p.top);
  // The shoulders and their shadow are centred at rows 52 and 54, below the last row, so just
  // their upper arcs show.
  c.FillEllipse(ox + 30, oy + 54, 14, 10, Dark(p.top));
  c.FillRect(ox + 20, oy + 34, 9, 8, Dark(p.skin));
  c.FillPolygon({{ox + 19, oy + 40}, {ox + 24, oy + 46}, {ox + 29, oy + 40}}, p.trim);
  if (p.style == THair::Long) c.FillRect(ox + 9, oy + 14, 30, 28, Dark(p.hair));
  // Head.
  c.FillEllipse(ox + 24, oy + 24, 12, 13, p.skin);
  // The shaded ellipse is mostly painted over by the next one, which is a pixel smaller than the
  // head, so a thin shadow is left at the lower right.
  c.FillEllipse(ox + 28, oy + 28, 8, 8, Shade(p.skin, -6));
  c.FillEllipse(ox + 24, oy + 24, 11, 12, p.skin);
  // Hair.
  const TRgb hair = p.hair, hairLight = Light(p.hair), hairDark = Dark(p.hair);
  switch (p.style) {
    case THair::Bald:
      c.FillEllipse(ox + 12, oy + 24, 3, 6, hair);
      c.FillEllipse(ox + 36, oy + 24, 3, 6, hair);
      c.FillEllipse(ox + 19, oy + 14, 4, 2, Light(p.skin));
      break;
    case THair::Cap:
      c.FillEllipse(ox + 24, oy + 15, 13, 8, hair);
      c.FillRect(ox + 10, oy + 17, 28, 3, hairDark);
      c.FillRect(ox + 8, oy + 19, 16, 2, hairDark);
      break;
    default:
      c.FillEllipse(ox + 24, oy + 15, 13, 9, hair);
      // Five locks of fringe, five pixels apart, whose tips end at row 22 or 24 by turns.
      for (int i = 0; i < 5; ++i)
        c.FillPolygon({{ox + 12 + 5 * i, oy + 16}, {ox + 17 + 5 * i, oy + 16}, {ox + 13 + 5 * i, oy + 22 + (i % 2) * 2}},
                      hair);
      c.Line(ox + 16, oy + 10, ox + 26, oy + 8, hairLight);
      c.Line(ox + 15, oy + 11, ox + 20, oy + 10, hairLight);
      if (p.style == THair::Spiky) {
        // Tufts sweeping up and back from the crown.
        static const int tips[5][2] = {{9, 6}, {15, 2}, {22, 0}, {30, 2}, {37, 7}};
        // Each tuft has its root near rows 10 to 12 and its tip at the table's point, shifted
        // three to the right. The ellipse after the loop covers the roots, so it must follow them.
        for (int i = 0; i < 5; ++i)
          c.FillPolygon({{ox + 12 + 6 * i, oy + 12}, {ox + 19 + 6 * i, oy + 10}, {ox + tips[i][0] + 3, oy + tips[i][1]}},
                        i % 2 ? hairLight : hair);
        c.FillEllipse(ox + 24, oy + 11, 11, 5, hair);
        c.Line(ox + 17, oy + 9, ox + 27, oy + 7, hairLight);
      }
      if (p.style == THair::Bun) {
        c.FillCircle(ox + 24, oy + 5, 5, hairDark);
        c.FillCircle(ox + 23, oy + 4, 2, hair);
      }
      if (p.style == THair::Long) {
        c.FillRect(ox + 11, oy + 16, 4, 22, hair);
        c.FillRect(ox + 33, oy + 16, 4, 22, hair);
      }
      break;
  }
  // Eyes: white, iris, pupil, a highlight.
  const TRgb iris = p.child ? Rgb(88, 56, 32) : p.beard ? Rgb(64, 96, 160) : Rgb(72, 120, 88);
  // The left edge of each five-pixel eye: 24 - 6 - 2 = 16 and 24 + 6 - 2 = 28, which centres the
  // eyes on 18 and 30, evenly about 24.
  for (int side = -1; side <= 1; side += 2) {
    int ex = ox + 24 + side * 6 - 2, ey = oy + 25;
    if (p.beard && p.style == THair::Bald) {
      // Old eyes: kind arcs under bushy brows.
      c.HLine(ex, ex + 4, ey + 1, kEye);
      c.HLine(ex - 1, ex + 5, ey - 3, Rgb(232, 232, 240));
      continue;
    }
    // The layers go from large to small, so their order matters: white, a three-pixel iris, a
    // one-pixel pupil, then the highlight on the iris. The lid line goes over the top row of the
    // white.
    c.FillRect(ex, ey - 1, 5, 5, Rgb(255, 255, 255));
    c.FillRect(ex + 1, ey - 1, 3, 5, iris);
    c.FillRect(ex + 2, ey, 1, 3, kEye);
    c.Plot(ex + 1, ey, Rgb(255, 255, 255));
    c.HLine(ex, ex + 4, ey - 2, kEye);
    c.HLine(ex, ex + 4, ey - 4, Dark(p.hair));
  }
  // Nose, mouth and cheeks.
  c.Plot(ox + 24, oy + 30, Shade(p.skin, -18));
  c.HLine(ox + 22, ox + 26, oy + 33, Rgb(176, 88, 88));
  c.Plot(ox + 21, oy + 32, Rgb(176, 88, 88));
  c.Plot(ox + 27, oy + 32, Rgb(176, 88, 88));
  c.FillRect(ox + 14, oy + 30, 3, 2, Rgb(248, 168, 160));
  c.FillRect(ox + 31, oy + 30, 3, 2, Rgb(248, 168, 160));
  if (p.beard) {
    // The beard reaches up to row 30 and covers the mouth at row 33, so the mouth is drawn again
    // on top.
    c.FillEllipse(ox + 24, oy + 36, 9, 6, p.style == THair::Bald ? Rgb(232, 232, 240) : hair);
    c.HLine(ox + 21, ox + 27, oy + 33, Rgb(144, 72, 72));
  }
  if (p.staff) {
    c.VLine(ox + 42, oy + 6, oy + 47, Rgb(136, 88, 48));
    c.FillCircle(ox + 42, oy + 6, 3, Rgb(120, 208, 255));
    c.Plot(ox + 41, oy + 5, Rgb(240, 252, 255));
  }
  if (p.sword) {
    c.Line(ox + 4, oy + 47, ox + 10, oy + 30, Rgb(200, 200, 216));
    c.FillRect(ox + 6, oy + 36, 6, 2, Rgb(184, 144, 64));
  }
  // The border comes last and covers whatever reaches the edge, such as shoulders, sword or staff.
  c.Frame(ox, oy, 48, 48, Dark(backBottom));
  out.Blit(c, 0, 0, 48, 48, (slot % 4) * 48, (slot / 4) * 48, false);
}

// Works like DrawFace, with its own canvas and the same slot layout, but with fixed colours and no
// TPerson.
void DrawDogFace(TCanvas& out, int slot) {
  TCanvas c(48, 48);
  const int ox = 0, oy = 0;
  const TRgb fur = Rgb(200, 144, 88), furDark = Rgb(152, 104, 64), belly = Rgb(240, 216, 176);
  c.VGradient(ox, oy, 48, 48, Rgb(200, 232, 200), Rgb(144, 200, 152), 4);
  c.FillEllipse(ox + 24, oy + 28, 15, 14, fur);
  c.FillEllipse(ox + 10, oy + 20, 5, 10, furDark);
  c.FillEllipse(ox + 38, oy + 20, 5, 10, furDark);
  c.FillEllipse(ox + 24, oy + 35, 8, 6, belly);
  c.FillEllipse(ox + 24, oy + 31, 3, 2, kEye);
  c.FillCircle(ox + 18, oy + 24, 2, kEye);
  c.FillCircle(ox + 30, oy + 24, 2, kEye);
  c.Plot(ox + 17, oy + 23, Rgb(255, 255, 255));
  c.Plot(ox + 29, oy + 23, Rgb(255, 255, 255));
  c.FillRect(ox + 22, oy + 38, 4, 4, Rgb(232, 96, 112));
  c.Frame(ox, oy, 48, 48, Rgb(96, 144, 104));
  out.Blit(c, 0, 0, 48, 48, (slot % 4) * 48, (slot / 4) * 48, false);
}

}  // namespace

TCanvas DrawPeople() {
  TCanvas c(288, 256);
  for (int i = 0; i < 7; ++i) DrawPerson(c, i, kPeople[i]);
  static const int steps[3] = {-1, 0, 1};
  // The dog fills slot 7 by hand: 3 * 72 = 216 across and 128 down, the same place DrawPerson
  // would work out for it.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) DrawDogFrame(c, 3 * 72 + 24 * col, 128 + 32 * row, row, steps[col]);
  return c;
}

TCanvas DrawVisitors() {
  TCanvas c(288, 256);
  DrawPerson(c, 0, kSeer);
  DrawPerson(c, 1, kLodger);
  return c;
}

// Boat, ship and airship take the first three blocks of the upper half, at x 0, 72 and 144, with
// rows and steps as on the people's sheet.
TCanvas DrawVehicles() {
  TCanvas c(288, 256);
  static const int steps[3] = {-1, 0, 1};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) {
      DrawBoatFrame(c, 24 * col, 32 * row, row, steps[col], false);
      DrawBoatFrame(c, 72 + 24 * col, 32 * row, row, steps[col], true);
      DrawAirshipFrame(c, 144 + 24 * col, 32 * row, row, steps[col]);
    }
  return c;
}

TCanvas DrawFaces() {
  TCanvas c(192, 192);
  const TRgb backs[7][2] = {
      {Rgb(176, 208, 248), Rgb(112, 152, 216)}, {Rgb(224, 200, 248), Rgb(168, 136, 216)},
      {Rgb(200, 232, 200), Rgb(136, 184, 144)}, {Rgb(248, 216, 200), Rgb(216, 160, 144)},
      {Rgb(248, 232, 176), Rgb(224, 192, 112)}, {Rgb(232, 224, 248), Rgb(184, 176, 216)},
      {Rgb(224, 208, 192), Rgb(176, 152, 136)},
  };
  // People take slots 0 to 6, so backs needs an entry for each of them. The dog follows at 7, and
  // the seer at 8 opens the third row, at x 0, y 96.
  for (int i = 0; i < 7; ++i) DrawFace(c, i, kPeople[i], backs[i][0], backs[i][1]);
  DrawDogFace(c, 7);
  DrawFace(c, 8, kSeer, Rgb(88, 88, 160), Rgb(40, 40, 96));
  return c;
}

}  // namespace demo
