// TTouchKeyboard: an on-screen keyboard that types into the control holding the keyboard focus of
// its window. It never takes the focus itself, so a tap on a key leaves the focus in the edit box.
// Keys react to the left mouse button and to touch points (each finger one key press), on release
// over the key that was pressed. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/controls.h"

class BELMARIN_API TTouchKeyboard : public TWinControl {
 public:
  // What a key does when it is pressed.
  enum KeyAction {
    kaText,       // types Text (ShiftText while Shift or Caps Lock holds)
    kaBackspace,
    kaTab,
    kaEnter,
    kaShift,      // the next key typed is shifted
    kaCapsLock,   // letters stay upper case until pressed again
    kaSpace,
    kaLeft,
    kaRight,
    kaHome,
    kaEnd,
  };
  struct TouchKey {
    KeyAction action;
    std::string text;        // what the key types; its face for text keys
    std::string shift_text;  // shifted text
    std::string face;        // face of the other keys
    int row;
    float left;   // in key units from the row's left end
    float width;  // in key units
  };

  explicit TTouchKeyboard(TComponent* owner);
  ~TTouchKeyboard() override;
  const char* ClassName() const override { return "TTouchKeyboard"; }

  // The key layout by name; "Standard" (a US-style keyboard of five rows) is the only one.
  const std::string& Layout() const { return layout_; }
  // Throws Exception for a layout the keyboard does not have.
  void SetLayout(const std::string& name);
  static std::vector<std::string> Layouts();

  int KeyCount() const { return static_cast<int>(keys_.size()); }
  const TouchKey& Keys(int i) const { return keys_.at(static_cast<size_t>(i)); }
  // The key's rectangle in the control's pixels.
  TRect KeyRect(int i) const;
  // The key at a point of the control, or -1.
  int KeyAt(int x, int y) const;
  // The first key whose text or face is `name` ("q", "Shift", "Space"), or -1.
  int FindKey(const std::string& name) const;

  // Presses key i as a tap does: sends its key press and release to the focused control of the
  // keyboard's window (or of the active window when that has none).
  void PressKey(int i);
  bool ShiftOn() const { return shift_; }
  bool CapsLockOn() const { return caps_; }

  // The key held down by the mouse or a finger, drawn pressed; -1 for none.
  int PressedKey() const { return pressed_; }
  void SetPressedKey(int i);

  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 private:
  void BuildStandard();
  // What the text key types now, with Shift and Caps Lock as they stand.
  const std::string& TextNow(const TouchKey& k) const;
  std::string layout_;
  std::vector<TouchKey> keys_;
  int rows_ = 0;
  float units_ = 1;  // widest row in key units
  bool shift_ = false;
  bool caps_ = false;
  int pressed_ = -1;
};
