/*
 * Keeps the state of keys, mouse buttons and one game controller in atomics, written by the event
 * handlers and PollController on the game thread and read by Sample and ReadJoystick on the
 * sampler's. Scancodes are stored raw and turned into virtual key codes only when read, through
 * the layout table and the NumLock state. Presses are latched until the next read takes them, so
 * Sample and ReadJoystick change state and each press is meant for one reader.
 */
#include "platform/KeysSdl.h"

#include <SDL.h>

namespace vsk {

static_assert(TSdlKeySource::kScancodes == SDL_NUM_SCANCODES);

namespace {

// The header holds the controller as a plain pointer so that it need not include SDL.
SDL_GameController* Pad(void* p) { return static_cast<SDL_GameController*>(p); }

}  // namespace

// Joystick button n (from 1) of the key table is bit n - 1; the controller's
// face buttons and shoulders stand in for buttons 1 to 6, the rest follow.
int PadButtonOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return kPadA;
    case SDL_CONTROLLER_BUTTON_B: return kPadB;
    case SDL_CONTROLLER_BUTTON_X: return kPadX;
    case SDL_CONTROLLER_BUTTON_Y: return kPadY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadRightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return kPadBack;
    case SDL_CONTROLLER_BUTTON_START: return kPadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kPadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kPadRightStick;
    case SDL_CONTROLLER_BUTTON_GUIDE: return kPadGuide;
    // The cross numbers start at 16, past kPadButtonCount, so callers that build button bits must
    // test that bound to leave the cross out.
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadCrossUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadCrossDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadCrossLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadCrossRight;
    default: return -1;
  }
}

TSdlKeySource::TSdlKeySource() {
  for (int sc = 0; sc < kScancodes; ++sc) vk_[sc].store(uint8_t(VkFromScancode(sc)));
}

TSdlKeySource::~TSdlKeySource() { CloseController(); }

void TSdlKeySource::LoadLayout() {
  SetLayout([](int sc) { return int(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))); });
}

void TSdlKeySource::SetLayout(const TKeyLayout& layout) {
  // The table is finished before the first store, so the sampler never meets a half-worked value
  // for a key.
  const auto table = VkTableForLayout(layout);
  for (int sc = 0; sc < kScancodes; ++sc) vk_[sc].store(table[size_t(sc)]);
}

int TSdlKeySource::VkOf(int scancode) const {
  if (scancode < 0 || scancode >= kScancodes) return 0;
  const int vk = vk_[scancode].load();
  // NumLock is applied at each lookup, so a change of the light needs no new table. With it off, a
  // stored 97 reads as 35.
  return numLock_.load() ? vk : VkWithoutNumLock(vk);
}

void TSdlKeySource::Sample(TKeySample& out) {
  out.Down.reset();
  out.Active = active_.load();
  for (int sc = 0; sc < kScancodes; ++sc) {
    // Reading and clearing the latch must be one atomic step, or a press arriving in between would
    // be lost. A held key goes from 3 to 1 and is seen again next time; a finished tap goes from 2
    // to 0 and is seen once.
    if (scan_[sc].fetch_and(1) & 3) {
      if (const int vk = VkOf(sc)) out.Down.set(size_t(vk));
    }
  }
  // The codes 1 and 2 index mouse_ directly, which is why it has three slots.
  for (int vk : {kVkLButton, kVkRButton}) {
    if (mouse_[vk].fetch_and(1) & 3) out.Down.set(vk);
  }
}

bool TSdlKeySource::KeyHeld(int vk) {
  if (vk == kVkLButton || vk == kVkRButton) return mouse_[vk].load() & 1;
  // VkOf gives 0 for a key without a code, so asking for 0 would match any such key that is held.
  if (vk <= 0) return false;
  for (int sc = 0; sc < kScancodes; ++sc) {
    if ((scan_[sc].load() & 1) && VkOf(sc) == vk) return true;
  }
  return false;
}

void TSdlKeySource::OnKey(int scancode, bool down) {
  if (scancode < 0 || scancode >= kScancodes) return;
  if (down) {
    // Sets both held and latched. The release below clears only the held bit, so a quick tap
    // leaves 2 for the next Sample.
    scan_[scancode].fetch_or(3);
  } else {
    scan_[scancode].fetch_and(2);
  }
}

void TSdlKeySource::OnMouseButton(int vk, bool down) {
  if (vk != kVkLButton && vk != kVkRButton) return;
  if (down) {
    mouse_[vk].fetch_or(3);
  } else {
    mouse_[vk].fetch_and(2);
  }
}

void TSdlKeySource::SetActive(bool active) { active_.store(active); }

// Latches go too, so a tap not yet sampled is forgotten.
void TSdlKeySource::ReleaseAll() {
  for (auto& s : scan_) s.store(0);
  for (auto& m : mouse_) m.store(0);
  joyLatched_.store(0);
}

bool TSdlKeySource::JoystickCaps(TJoystickCaps& out) {
  // A controller that is not open yet is looked for here; the loop stops at the first one that
  // opens.
  if (!controller_) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OnControllerAdded(i);
  }
  if (!controller_) return false;
  out = TJoystickCaps{-32768, 32767, -32768, 32767};
  return true;
}

bool TSdlKeySource::ReadJoystick(TJoystickState& out) {
  // The sampler tests this flag because controller_ belongs to the game thread.
  if (!joyOpen_.load()) return false;
  out.X = joyX_.load();
  out.Y = joyY_.load();
  // The exchange hands over each latched press once, while a button still held keeps coming from
  // joyButtons_.
  out.Buttons = joyButtons_.load() | joyLatched_.exchange(0);
  return true;
}

void TSdlKeySource::OnControllerAdded(int deviceIndex) {
  if (controller_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  controller_ = pad;
  // Devices are added by index but removed by instance id, so the id is kept to recognise the
  // removal.
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Polled before the flag is raised, so the first read finds real values.
  PollController();
  joyOpen_.store(true);
}

void TSdlKeySource::OnControllerRemoved(int instanceId) {
  if (controller_ && instanceId == controllerId_) CloseController();
}

void TSdlKeySource::OnControllerButton(int button, bool down) {
  const int bit = PadButtonOf(button);
  // Only presses are latched; releases show in the next poll. Start is button 7 and sets 0x80.
  if (bit >= 0 && bit < kPadButtonCount && down) joyLatched_.fetch_or(1u << bit);
}

void TSdlKeySource::PollController() {
  if (!controller_) return;
  SDL_GameController* pad = Pad(controller_);
  int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  // The pad's cross reads as the stick pushed all the way, as the cross of
  // an old joystick did.
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 32767;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
  if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 32767;
  uint32_t buttons = 0;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    const int bit = PadButtonOf(b);
    if (bit >= 0 && bit < kPadButtonCount && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) buttons |= 1u << bit;
  }
  joyX_.store(x);
  joyY_.store(y);
  joyButtons_.store(buttons);
}

void TSdlKeySource::CloseController() {
  // The flag falls first, so new reads are refused before the controller is closed. A second call
  // finds a null pointer and closes nothing.
  joyOpen_.store(false);
  if (controller_) SDL_GameControllerClose(Pad(controller_));
  controller_ = nullptr;
  controllerId_ = -1;
}

}  // namespace vsk
