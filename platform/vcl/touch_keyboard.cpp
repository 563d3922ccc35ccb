// The on-screen keyboard: its key layout, drawing, and the key events it sends to the focused
// control.
#include "platform/vcl/touch_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/vcl/layout_value.h"

namespace {

// Widget of the keyboard: never takes the focus; mouse and touch presses go to the keyboard.
class KeyboardWidget : public QWidget {
 public:
  explicit KeyboardWidget(TTouchKeyboard* keyboard) : keyboard_(keyboard) {
    setFocusPolicy(Qt::NoFocus);
    // Without this attribute Qt would turn touches into mouse events, and Touch could not follow
    // several fingers at once.
    setAttribute(Qt::WA_AcceptTouchEvents);
  }
  // Called by the keyboard's destructor; the handlers test keyboard_ and do nothing once it is
  // null.
  void Detach() { keyboard_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!keyboard_) return;
    QPainter painter(this);
    keyboard_->Paint(painter);
  }

  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    if (!keyboard_ || e->button() != Qt::LeftButton || !keyboard_->EnabledInParents()) return;
    QPoint p = e->position().toPoint();
    // KeyAt gives -1 for a press in a gap, and then neither the moves nor the release do anything
    // more with it.
    mouse_key_ = keyboard_->KeyAt(p.x(), p.y());
    keyboard_->SetPressedKey(mouse_key_);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    e->accept();
    if (!keyboard_ || mouse_key_ < 0) return;
    QPoint p = e->position().toPoint();
    // Drawn pressed only while the pointer stays on the key it went down on.
    keyboard_->SetPressedKey(keyboard_->KeyAt(p.x(), p.y()) == mouse_key_ ? mouse_key_ : -1);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (!keyboard_ || e->button() != Qt::LeftButton) return;
    QPoint p = e->position().toPoint();
    int key = mouse_key_;
    // The held key is forgotten before PressKey runs, because PressKey delivers key events at once
    // and their handlers run inside this call.
    mouse_key_ = -1;
    keyboard_->SetPressedKey(-1);
    // The enabled state is tested again here, since the control may have been disabled while the
    // button was down.
    if (key >= 0 && keyboard_->KeyAt(p.x(), p.y()) == key && keyboard_->EnabledInParents())
      keyboard_->PressKey(key);
  }

  // Qt sends this event in place of the second press of a double click. If it were not passed on,
  // mouse_key_ would still be -1 and the second release would type nothing.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // A quick second tap types the key again.
    mousePressEvent(e);
  }

  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        Touch(static_cast<QTouchEvent*>(e));
        return true;  // accepted: Qt makes no mouse events of these touches
      case QEvent::TouchCancel:
        // A cancelled touch types nothing: with the map emptied, no finger has a key left to
        // release.
        touch_keys_.clear();
        if (keyboard_) keyboard_->SetPressedKey(-1);
        return true;
      default:
        return QWidget::event(e);
    }
  }

 private:
  // Presses and releases are paired by point id, so fingers can overlap and each types its own
  // key. Moves are ignored; where the finger lifts decides whether the key is typed.
  void Touch(QTouchEvent* e) {
    e->accept();
    if (!keyboard_) return;
    for (const QEventPoint& point : e->points()) {
      QPoint p = point.position().toPoint();
      int id = point.id();
      if (point.state() == QEventPoint::Pressed) {
        if (!keyboard_->EnabledInParents()) continue;
        touch_keys_[id] = keyboard_->KeyAt(p.x(), p.y());
        keyboard_->SetPressedKey(touch_keys_[id]);
      } else if (point.state() == QEventPoint::Released) {
        auto it = touch_keys_.find(id);
        // No entry means the press came while the keyboard was disabled, so its release is dropped
        // too.
        if (it == touch_keys_.end()) continue;
        int key = it->second;
        touch_keys_.erase(it);
        // Only one key is drawn pressed, the one touched last. Lifting an earlier finger must not
        // clear the mark of a later one.
        if (keyboard_->PressedKey() == key) keyboard_->SetPressedKey(-1);
        if (key >= 0 && keyboard_->KeyAt(p.x(), p.y()) == key && keyboard_->EnabledInParents())
          keyboard_->PressKey(key);
      }
    }
  }

  // Not owned; null after Detach.
  TTouchKeyboard* keyboard_;
  int mouse_key_ = -1;
  std::map<int, int> touch_keys_;  // touch point id -> key pressed by it
};

constexpr int kGap = 3;  // pixels between keys and around the rows

QColor Q(TColor c) {
  // System colours must be resolved before the channels are split: clBtnFace (0xFF00000F) taken as
  // it stands would give red 15, green 0, blue 0.
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool IsLetter(const std::string& s) {
  return s.size() == 1 && s[0] >= 'a' && s[0] <= 'z';
}

}  // namespace

TTouchKeyboard::TTouchKeyboard(TComponent* owner) : TWinControl(owner) {
  InitWidget(new KeyboardWidget(this));
  color_ = RGB(48, 48, 48);
  width_ = 750;
  height_ = 200;
  SetLayout("Standard");
}

TTouchKeyboard::~TTouchKeyboard() {
  if (auto* w = dynamic_cast<KeyboardWidget*>(widget_)) w->Detach();
}

std::vector<std::string> TTouchKeyboard::Layouts() { return {"Standard"}; }

void TTouchKeyboard::SetLayout(const std::string& name) {
  // Thrown before anything is changed, so the previous layout stays in use.
  if (name != "Standard") throw Exception("Unknown keyboard layout " + name);
  layout_ = name;
  BuildStandard();
  Invalidate();
}

void TTouchKeyboard::BuildStandard() {
  keys_.clear();
  // The pressed key is an index into the list just cleared. Shift and Caps Lock are kept.
  pressed_ = -1;
  float x = 0;
  int row = 0;
  // Both helpers place a key at x and move x on by its width, so the order of the calls below is
  // the order of the keys from left to right.
  auto text = [&](const char* t, const char* s, float w = 1) {
    keys_.push_back({kaText, t, s, "", row, x, w});
    x += w;
  };
  auto action = [&](KeyAction a, const char* face, float w) {
    keys_.push_back({a, a == kaSpace ? " " : "", "", face, row, x, w});
    x += w;
  };
  // One key per lower-case letter, typing its capital when shifted.
  auto letters = [&](const char* row_letters) {
    for (const char* c = row_letters; *c; ++c) {
      char t[2] = {*c, 0}, s[2] = {static_cast<char>(*c - 'a' + 'A'), 0};
      text(t, s);
    }
  };
  // Must also follow the last row: it takes the row's width into units_ and raises the count that
  // becomes rows_.
  auto next_row = [&] {
    units_ = std::max(units_, x);
    ++row;
    x = 0;
  };
  units_ = 0;
  const char* digits = "1234567890";
  const char* shifted_digits = "!@#$%^&*()";
  text("`", "~");
  for (int i = 0; i < 10; ++i) {
    char t[2] = {digits[i], 0}, s[2] = {shifted_digits[i], 0};
    text(t, s);
  }
  text("-", "_");
  text("=", "+");
  action(kaBackspace, "Bksp", 2);
  next_row();
  action(kaTab, "Tab", 1.5f);
  letters("qwertyuiop");
  text("[", "{");
  text("]", "}");
  text("\\", "|", 1.5f);
  next_row();
  action(kaCapsLock, "Caps", 1.75f);
  letters("asdfghjkl");
  text(";", ":");
  text("'", "\"");
  action(kaEnter, "Enter", 2.25f);
  next_row();
  action(kaShift, "Shift", 2.25f);
  letters("zxcvbnm");
  text(",", "<");
  text(".", ">");
  text("/", "?");
  action(kaShift, "Shift", 2.75f);
  next_row();
  action(kaHome, "Home", 1.5f);
  action(kaSpace, "Space", 9);
  action(kaLeft, "\u2190", 1.5f);
  action(kaRight, "\u2192", 1.5f);
  action(kaEnd, "End", 1.5f);
  next_row();
  rows_ = row;
}

// Adjacent keys round the same boundary, and the left and top edges add kGap, so the gap stays
// even. At 750 x 200 with 15 units and 5 rows, a unit is 747 / 15 = 49.8 pixels: key 0 spans 3 to
// 50 and key 1 starts at 53. In a tiny control a key still keeps one pixel each way.
TRect TTouchKeyboard::KeyRect(int i) const {
  const TouchKey& k = Keys(i);
  float unit = (width_ - kGap) / units_;
  float row_height = static_cast<float>(height_ - kGap) / static_cast<float>(rows_);
  int left = kGap + static_cast<int>(std::lround(k.left * unit));
  int right = static_cast<int>(std::lround((k.left + k.width) * unit));
  int top = kGap + static_cast<int>(std::lround(k.row * row_height));
  int bottom = static_cast<int>(std::lround((k.row + 1) * row_height));
  return TRect{left, top, std::max(left + 1, right), std::max(top + 1, bottom)};
}

int TTouchKeyboard::KeyAt(int x, int y) const {
  for (int i = 0; i < KeyCount(); ++i) {
    TRect r = KeyRect(i);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

// Shifted text is not searched: "q" is found, "Q" is not. "Shift" gives the left one of the two.
int TTouchKeyboard::FindKey(const std::string& name) const {
  for (int i = 0; i < KeyCount(); ++i)
    if ((keys_[i].action == kaText && keys_[i].text == name) || keys_[i].face == name) return i;
  return -1;
}

void TTouchKeyboard::SetPressedKey(int i) {
  // Mouse moves call this repeatedly; only a change repaints.
  if (i == pressed_) return;
  pressed_ = i;
  Invalidate();
}

// Caps Lock shifts letters only; Shift shifts every key and flips Caps Lock's letters back.
const std::string& TTouchKeyboard::TextNow(const TouchKey& k) const {
  // With both on, "q" types "q" while "1" types "!".
  bool shifted = IsLetter(k.text) ? (shift_ != caps_) : shift_;
  return shifted ? k.shift_text : k.text;
}

void TTouchKeyboard::PressKey(int i) {
  // An index out of range is ignored here, whereas Keys throws.
  if (i < 0 || i >= KeyCount()) return;
  const TouchKey& k = keys_[static_cast<size_t>(i)];
  if (k.action == kaShift) {
    // Shift and Caps Lock only change state here and send no key event; a second tap on Shift
    // takes it back.
    shift_ = !shift_;
    Invalidate();
    return;
  }
  if (k.action == kaCapsLock) {
    caps_ = !caps_;
    Invalidate();
    return;
  }
  int key = 0;
  QString text;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  switch (k.action) {
    case kaText: {
      const std::string& t = TextNow(k);
      text = QString::fromUtf8(t.c_str());
      char c = k.text[0];
      // A letter has the same key code in either case: "q" gives Key_A + 16. Other keys use the
      // character typed, so a shifted "1" gives the code of "!".
      key = (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : static_cast<unsigned char>(t[0]);
      // Caps Lock alone changes the text but sets no modifier.
      if (shift_) mods |= Qt::ShiftModifier;
      break;
    }
    case kaBackspace: key = Qt::Key_Backspace; break;
    case kaTab: key = Qt::Key_Tab; text = "\t"; break;
    case kaEnter: key = Qt::Key_Return; text = "\r"; break;
    case kaSpace: key = Qt::Key_Space; text = " "; break;
    case kaLeft: key = Qt::Key_Left; break;
    case kaRight: key = Qt::Key_Right; break;
    case kaHome: key = Qt::Key_Home; break;
    case kaEnd: key = Qt::Key_End; break;
    default: return;
  }
  // Cleared only after the text and modifiers were worked out from it. Backspace, the arrows and
  // the other keys sent use Shift up as well.
  if (shift_) {
    shift_ = false;  // Shift holds for one key
    Invalidate();
  }
  QWidget* target = widget_ ? widget_->window()->focusWidget() : nullptr;
  if (!target) target = QApplication::focusWidget();
  // With nothing focused the key is dropped, though Shift is already used up.
  if (!target || target == widget_) return;
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  // sendEvent delivers before it returns and does not take ownership, so the events can live on
  // the stack.
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &up);
}

void TTouchKeyboard::Paint(QPainter& p) {
  p.fillRect(0, 0, width_, height_, Q(EffectiveColor()));
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont f = font_.ToQFont();
  p.setFont(f);
  bool enabled = EnabledInParents();
  for (int i = 0; i < KeyCount(); ++i) {
    const TouchKey& k = keys_[static_cast<size_t>(i)];
    TRect r = KeyRect(i);
    // Half a pixel inwards, the one-pixel outline covers whole pixels instead of blurring over
    // two: a key from 3 to 50 is outlined from 3.5 to 49.5.
    QRectF box(r.Left + 0.5, r.Top + 0.5, r.Width() - 1.0, r.Height() - 1.0);
    bool latched = (k.action == kaShift && shift_) || (k.action == kaCapsLock && caps_);
    // Pressed takes precedence over latched, so a held Shift key shows the pressed colour even
    // while Shift is on.
    QColor face = i == pressed_ ? QColor(120, 160, 210)
                  : latched     ? QColor(90, 120, 160)
                  : k.action == kaText || k.action == kaSpace ? QColor(236, 236, 236)
                                                             : QColor(200, 200, 200);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, face);
    p.setPen(QColor(30, 30, 30));
    p.drawPath(path);
    // Text keys show what they would type now.
    std::string label = k.face;
    if (k.action == kaText) label = TextNow(k);
    // The space bar is drawn blank; its face "Space" serves FindKey.
    if (k.action == kaSpace) label.clear();
    p.setPen(enabled ? QColor(20, 20, 20) : QColor(140, 140, 140));
    p.drawText(box, Qt::AlignCenter, QString::fromUtf8(label.c_str()));
  }
}

bool TTouchKeyboard::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Layout") {
    const std::string& l = v.Text();
    std::vector<std::string> known = Layouts();
    // Checked here first, so that an unknown name goes to v.Fail before SetLayout can throw its
    // own Exception.
    if (std::find(known.begin(), known.end(), l) == known.end()) v.Fail("unknown keyboard layout " + l);
    SetLayout(l);
    return true;
  }
  return TWinControl::SetLayoutProperty(name, v);
}
