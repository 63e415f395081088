#pragma once
// The keyboard, mouse buttons and first game controller as SDL reports them.
//
// SDL's own key and controller state may only be touched on the thread that
// pumps events, so the SDL window hands every event to this source on the
// game thread and the source keeps what the sampler needs in atomics: the
// sampler thread reads those and nothing of SDL. A key pressed and released
// between two samples (or two pumps) is latched, so the next sample still
// sees it once.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/Keys.h"

namespace vsk {

// The player's number (TPadButton, the cross too) of an SDL game controller
// button; -1 for the buttons it does not name.
int PadButtonOf(int sdlButton);

class TSdlKeySource final : public IKeySource {
 public:
  static constexpr int kScancodes = kScancodeCount;

  // Until a layout is read, keys go by their places on a US keyboard.
  TSdlKeySource();
  ~TSdlKeySource() override;

  void Sample(TKeySample& out) override;
  bool JoystickCaps(TJoystickCaps& out) override;
  bool ReadJoystick(TJoystickState& out) override;
  bool KeyHeld(int vk) override;

  // The user's keyboard layout, read once SDL's video is up and again when
  // it changes (game thread).
  void LoadLayout();
  // The same from any layout (a stand-in in tests).
  void SetLayout(const TKeyLayout& layout);
  // The keyboard's NumLock light, which decides what the numeric pad gives.
  void SetNumLock(bool on) { numLock_.store(on); }
  // The virtual key code the key gives now (0 for none).
  int VkOf(int scancode) const;

  // Fed by the SDL window's pump (game thread).
  void OnKey(int scancode, bool down);
  void OnMouseButton(int vk, bool down);
  void SetActive(bool active);
  // Forget every held key (the window lost the keyboard).
  void ReleaseAll();
  void OnControllerAdded(int deviceIndex);
  void OnControllerRemoved(int instanceId);
  void OnControllerButton(int button, bool down);
  // Copies the controller's axes and buttons for the sampler.
  void PollController();
  // Before SDL shuts down.
  void CloseController();

 private:
  // Bit 0: held; bit 1: went down since the last sample.
  std::array<std::atomic<uint8_t>, kScancodes> scan_{};
  // Virtual key code of each scancode on the layout, with NumLock on.
  std::array<std::atomic<uint8_t>, kScancodes> vk_{};
  std::atomic<bool> numLock_{true};
  std::array<std::atomic<uint8_t>, 3> mouse_{};
  std::atomic<bool> active_{true};
  std::atomic<bool> joyOpen_{false};
  std::atomic<int> joyX_{0}, joyY_{0};
  std::atomic<uint32_t> joyButtons_{0}, joyLatched_{0};
  void* controller_ = nullptr;  // SDL_GameController, game thread only
  int controllerId_ = -1;
};

}  // namespace vsk
