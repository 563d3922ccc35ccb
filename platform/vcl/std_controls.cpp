// The control kinds over Qt widgets. Panels, labels, buttons, progress bars, images and paint
// boxes draw themselves; check boxes, combo boxes, edits and memos use Qt's own widgets.
#include "platform/vcl/std_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/layout_handler.h"
#include "platform/vcl/layout_value.h"
#include "platform/vcl/vcl_private.h"

namespace {

// Gives the control kinds their widgets, state and drawing. Constructors pass a Qt widget to
// InitWidget and set default sizes; setters store a value, then ask for a repaint or push the
// value into the widget. With Qt's own widgets data also flows back: signals update the stored
// state and raise the control's events, and in the combo box and memo the syncing_ flag keeps
// values set by code from returning as user changes. Layout values arrive by name in
// SetLayoutProperty, which handles the names of its kind and passes the others to the base class.
QColor Q(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Reads up to the first zero byte, so text after an embedded one is not shown.
QString Utf8(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// Bevel of `width` pixels: raised draws light at top-left and shadow at bottom-right.
void DrawBevel(QPainter& p, QRect& r, TBevelCut cut, int width) {
  // Leaves `r` as it is, so a missing bevel takes no room.
  if (cut == bvNone) return;
  QColor light(255, 255, 255), dark(160, 160, 160);
  if (cut == bvLowered) std::swap(light, dark);
  // bvSpace takes the same room as a visible bevel but draws it in the painter's background
  // colour.
  if (cut == bvSpace) light = dark = p.background().color();
  // Each pass draws one ring and shrinks the caller's rectangle by it, so on return `r` is the
  // area inside the bevel: 185 by 41 with width 2 leaves 181 by 37. The loop ends early once
  // nothing is left to draw in.
  for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
    p.setPen(light);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(dark);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

// The widget behind self-drawn buttons: Qt handles focus, keys and the pressed state, while the
// control does the painting. After Detach a paint event does nothing, so a widget that outlives
// its control no longer reaches it.
class ButtonWidget : public QAbstractButton {
 public:
  explicit ButtonWidget(TControl* c) : control_(c) {}
  void Detach() { control_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!control_) return;
    QPainter p(this);
    control_->Paint(p);
  }

 private:
  TControl* control_;
};

const std::pair<const char*, TBevelCut> kBevels[] = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
const std::pair<const char*, TBorderStyle> kBorders[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
const std::pair<const char*, TAlignment> kAlignments[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
// Two sets of names lead to the same values, so a layout may write either taAlignTop or tlTop.
const std::pair<const char*, TVerticalAlignment> kLayouts[] = {
    {"taAlignTop", taAlignTop}, {"taAlignBottom", taAlignBottom},
    {"taVerticalCenter", taVerticalCenter}, {"tlTop", taAlignTop}, {"tlBottom", taAlignBottom},
    {"tlCenter", taVerticalCenter}};
const std::pair<const char*, TModalResult> kModalResults[] = {
    {"mrNone", mrNone}, {"mrOk", mrOk},         {"mrCancel", mrCancel}, {"mrAbort", mrAbort},
    {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore}, {"mrYes", mrYes},     {"mrNo", mrNo},
    {"mrClose", mrClose}, {"mrAll", mrAll}};
const std::pair<const char*, TBitBtnKind> kKinds[] = {
    {"bkCustom", bkCustom}, {"bkOK", bkOK},       {"bkCancel", bkCancel}, {"bkHelp", bkHelp},
    {"bkYes", bkYes},       {"bkNo", bkNo},       {"bkClose", bkClose},   {"bkAbort", bkAbort},
    {"bkRetry", bkRetry},   {"bkIgnore", bkIgnore}, {"bkAll", bkAll}};

int QtAlign(TAlignment a) {
  return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}
int QtLayout(TVerticalAlignment l) {
  return l == taVerticalCenter ? Qt::AlignVCenter : l == taAlignBottom ? Qt::AlignBottom : Qt::AlignTop;
}

}  // namespace

void PaintBitmap(QPainter& painter, const TRect& target, const TBitmap* bitmap, bool transparent) {
  // An empty bitmap or target draws nothing, so callers need not check for a missing picture or a
  // control without area.
  if (!bitmap || bitmap->Empty() || target.Width() <= 0 || target.Height() <= 0) return;
  QImage img = bitmap->ToQImage();
  if (transparent || bitmap->Transparent()) {
    // The loop below reads and writes pixels as 32-bit values with alpha, so the image must be in
    // this format first.
    img = img.convertToFormat(QImage::Format_ARGB32);
    TColor key = ColorToRGB(bitmap->TransparentColor());
    QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < img.height(); ++y) {
      // Pixels are compared without their alpha byte; one that matches the key exactly becomes
      // fully transparent. A near match, such as a blended edge pixel, stays visible. This works
      // on a converted image, not on the bitmap's own pixels.
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((row[x] & 0xFFFFFF) == (k & 0xFFFFFF)) row[x] = 0;
    }
  }
  painter.drawImage(QRect(target.Left, target.Top, target.Width(), target.Height()), img);
}

// ---- panels

TCustomPanel::TCustomPanel(TComponent* owner) : TWinControl(owner) {
  InitWidget(new vclqt::ControlWidget(this));
  width_ = 185;
  height_ = 41;
}

void TCustomPanel::BordersChanged() {
  // Realign may leave Left and Top of a child unchanged although the client origin moved, so the
  // widgets are moved as well. When the border changes to bsSingle, a child with Left 10 goes from
  // widget position 10 to 11.
  Realign();
  for (TControl* c : controls_) {
    TPoint o = ClientOrigin();
    if (c->Widget()) c->Widget()->move(c->Left() + o.x, c->Top() + o.y);
  }
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut b) { bevel_outer_ = b; BordersChanged(); }
void TCustomPanel::SetBevelInner(TBevelCut b) { bevel_inner_ = b; BordersChanged(); }
void TCustomPanel::SetBevelWidth(int w) {
  // The width is at least 1; a bevel is turned off with bvNone, not with a width of 0.
  bevel_width_ = std::clamp(w, 1, kMaxExtent);
  BordersChanged();
}
void TCustomPanel::SetBorderWidth(int w) {
  border_width_ = std::clamp(w, 0, kMaxExtent);
  BordersChanged();
}
void TCustomPanel::SetBorderStyle(TBorderStyle b) { border_style_ = b; BordersChanged(); }

// A single border takes one pixel on each side off the client area.
int TCustomPanel::ClientWidth() const {
  return std::max(0, width_ - (border_style_ == bsSingle ? 2 : 0));
}
int TCustomPanel::ClientHeight() const {
  return std::max(0, height_ - (border_style_ == bsSingle ? 2 : 0));
}
TPoint TCustomPanel::ClientOrigin() const {
  int b = border_style_ == bsSingle ? 1 : 0;
  return TPoint{b, b};
}

// The area left for aligned children, inset by the border width plus the bevel width for each
// bevel that is not bvNone; bvSpace counts too. With border width 3 and one bevel of width 2 the
// inset is 5 on each side. A single border is not added here because the client size already
// leaves it out.
TRect TCustomPanel::AlignRect() const {
  int inset = border_width_;
  if (bevel_outer_ != bvNone) inset += bevel_width_;
  if (bevel_inner_ != bvNone) inset += bevel_width_;
  TRect r = ClientRect();
  r.Left += inset;
  r.Top += inset;
  r.Right -= inset;
  r.Bottom -= inset;
  return r;
}

// Works from the outside in, with `r` shrinking at each step: border line, outer bevel, border
// width, inner bevel. AlignRect adds up the same parts, so a change to one needs the same change
// in the other. The caption is drawn in what remains.
void TCustomPanel::Paint(QPainter& p) {
  QRect r(0, 0, width_, height_);
  p.fillRect(r, Q(FaceColor()));
  if (border_style_ == bsSingle) {
    p.setPen(QColor(100, 100, 100));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  DrawBevel(p, r, bevel_outer_, bevel_width_);
  r.adjust(border_width_, border_width_, -border_width_, -border_width_);
  DrawBevel(p, r, bevel_inner_, bevel_width_);
  if (show_caption_ && !caption_.empty()) {
    p.setFont(font_.ToQFont());
    p.setPen(EnabledInParents() ? Q(TextColor()) : QColor(128, 128, 128));
    p.drawText(r, QtAlign(alignment_) | QtLayout(vertical_alignment_) | Qt::TextSingleLine,
               Utf8(caption_));
  }
}

bool TCustomPanel::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "ShowCaption") SetShowCaption(v.Bool());
  else if (name == "BevelOuter") SetBevelOuter(LayoutEnum(v, kBevels));
  else if (name == "BevelInner") SetBevelInner(LayoutEnum(v, kBevels));
  else if (name == "BevelWidth") SetBevelWidth(v.IntIn(0, kLayoutMaxExtent));
  else if (name == "BorderWidth") SetBorderWidth(v.IntIn(0, kLayoutMaxExtent));
  else if (name == "BorderStyle") SetBorderStyle(LayoutEnum(v, kBorders));
  else if (name == "Alignment") SetAlignment(LayoutEnum(v, kAlignments));
  else if (name == "VerticalAlignment") SetVerticalAlignment(LayoutEnum(v, kLayouts));
  else return TWinControl::SetLayoutProperty(name, v);
  return true;
}

// ---- labels

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  parent_color_ = true;
  auto_size_ = true;
  InitWidget(new vclqt::ControlWidget(this));
  width_ = 65;
  height_ = 13;
}

// With word wrap the width is taken as given and only the height is computed, so `w` is left
// alone; the 100000 is just a height that text will not reach. Without wrap the caption is
// measured as one line. An empty caption still gets the height of one line.
bool TCustomLabel::ContentSize(int& w, int& h) {
  QFontMetrics fm(font_.ToQFont());
  if (word_wrap_) {
    QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width_), 100000), Qt::TextWordWrap,
                              Utf8(caption_));
    h = std::max(r.height(), fm.height());
  } else {
    w = fm.horizontalAdvance(Utf8(caption_));
    h = fm.height();
  }
  return true;
}

void TCustomLabel::Paint(QPainter& p) {
  // A transparent label skips the fill, so what lies behind it shows through.
  if (!transparent_) p.fillRect(0, 0, width_, height_, Q(BackColor()));
  p.setFont(font_.ToQFont());
  p.setPen(EnabledInParents() ? Q(TextColor()) : QColor(128, 128, 128));
  int flags = QtAlign(alignment_) | QtLayout(layout_) | (word_wrap_ ? Qt::TextWordWrap : 0);
  p.drawText(QRect(0, 0, width_, height_), flags, Utf8(caption_));
}

bool TCustomLabel::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Alignment") SetAlignment(LayoutEnum(v, kAlignments));
  else if (name == "Layout") SetLayout(LayoutEnum(v, kLayouts));
  else if (name == "WordWrap") SetWordWrap(v.Bool());
  else return TGraphicControl::SetLayoutProperty(name, v);
  return true;
}

// ---- buttons

TButtonControl::TButtonControl(TComponent* owner, bool own_widget) : TWinControl(owner) {
  tab_stop_ = true;
  // A derived kind that passes false, such as the check box, must create its own widget, connect
  // its click and call InitWidget itself.
  if (own_widget) {
    auto* w = new ButtonWidget(this);
    w->setFocusPolicy(Qt::StrongFocus);
    // Qt sends this signal for the keyboard as well as the mouse, so both ways of pressing go
    // through Click.
    QObject::connect(w, &QAbstractButton::clicked, [this] { Click(); });
    InitWidget(w);
  }
  width_ = 75;
  height_ = 25;
}

void TButtonControl::Click() {
  if (modal_result_ != mrNone) {
    // Set before the base class's Click, so code that runs there already finds the result and can
    // still replace it.
    if (TForm* form = ParentForm()) form->SetModalResult(modal_result_);
  }
  TWinControl::Click();
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The widget's click signal runs Click.
  mouse_pressed_ = false;
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TButtonControl::PaintDown() const {
  // The pressed state is read from Qt rather than tracked here. Without a button widget the cast
  // gives null and the button counts as up.
  auto* b = dynamic_cast<QAbstractButton*>(widget_);
  return b && b->isDown();
}

void TButtonControl::PaintFace(QPainter& p, bool down) {
  QRect r(0, 0, width_, height_);
  p.fillRect(r, down ? QColor(204, 228, 247) : QColor(225, 225, 225));
  p.setPen(down ? QColor(0, 84, 153) : QColor(173, 173, 173));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

TColor TButtonControl::PaintTextColor() const {
  // clWindowText is the sign that no colour was chosen; it is replaced by the button text colour,
  // and other colours are kept.
  return font_.Color() == clWindowText ? clBtnText : font_.Color();
}

// Glyph, gap and caption are centred as one block. On a button 75 wide, a glyph of 18 and a text
// of 20 with the gap of 4 make 42, so the glyph starts at 16 and the text at 38. The face and text
// colour come from virtual methods, which is how the skinned kinds change the look without
// repeating this layout.
void TButtonControl::Paint(QPainter& p) {
  bool down = PaintDown();
  PaintFace(p, down);
  QFont f = font_.ToQFont();
  p.setFont(f);
  QFontMetrics fm(f);
  QString text = Utf8(caption_);
  TBitmap* glyph = PaintGlyph();
  int gw = 0, gh = 0;
  if (glyph) {
    gw = glyph->Width() / std::max(1, 1);
    gh = glyph->Height();
  }
  int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
  // The gap exists only between a glyph and a text; either one alone is centred by itself.
  int spacing = (glyph && tw > 0) ? 4 : 0;
  int total = gw + spacing + tw;
  // While the button is down, the content moves one pixel right and down to look pressed.
  int x = (width_ - total) / 2 + (down ? 1 : 0);
  int cy = height_ / 2 + (down ? 1 : 0);
  if (glyph) {
    PaintBitmap(p, TRect{x, cy - gh / 2, x + gw, cy - gh / 2 + gh}, glyph);
    x += gw + spacing;
  }
  p.setPen(EnabledInParents() ? Q(PaintTextColor()) : QColor(160, 160, 160));
  // Two extra pixels of height move the vertically centred text down by one, in step with the
  // glyph.
  if (tw > 0) p.drawText(QRect(x, 0, tw + 1, height_ + (down ? 2 : 0)), Qt::AlignVCenter, text);
}

bool TButtonControl::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "ModalResult") SetModalResult(LayoutEnum(v, kModalResults));
  else if (name == "Default") SetDefault(v.Bool());
  else if (name == "Cancel") SetCancel(v.Bool());
  else return TWinControl::SetLayoutProperty(name, v);
  return true;
}

BitButtonParts::BitButtonParts() : glyph_(std::make_unique<TBitmap>()) {}

// Returns the modal result that belongs to the kind, and the owning button stores it. bkCustom
// keeps the present glyph; the other kinds draw over it. bkClose and bkHelp take the default
// branch and give mrNone.
TModalResult BitButtonParts::SetKind(TBitBtnKind k) {
  kind_ = k;
  if (k == bkCustom) return mrNone;
  DrawStandardGlyph(k, glyph_.get());
  switch (k) {
    case bkOK: return mrOk;
    case bkCancel: return mrCancel;
    case bkYes: return mrYes;
    case bkNo: return mrNo;
    case bkAbort: return mrAbort;
    case bkRetry: return mrRetry;
    case bkIgnore: return mrIgnore;
    case bkAll: return mrAll;
    default: return mrNone;
  }
}

void DrawStandardGlyph(TBitBtnKind kind, TBitmap* g) {
  // Drawn on a background whose colour (bottom-left pixel) is transparent.
  const TColor key = RGB(255, 0, 255);
  g->SetPixelFormat(pf24bit);
  g->SetSize(18, 18);
  TCanvas* c = g->Canvas();
  c->Brush()->SetColor(key);
  // Covers the whole bitmap with the key colour first; the shapes below stay clear of the
  // bottom-left pixel, which has to keep that colour.
  c->FillRect(TRect{0, 0, 18, 18});
  c->Pen()->SetWidth(3);
  switch (kind) {
    case bkOK:
    case bkYes:
    case bkAll: {  // check mark
      c->Pen()->SetColor(RGB(0, 140, 0));
      c->MoveTo(3, 9);
      c->LineTo(7, 13);
      c->LineTo(15, 4);
      break;
    }
    case bkCancel:
    case bkAbort: {  // cross
      c->Pen()->SetColor(RGB(200, 0, 0));
      c->MoveTo(4, 4);
      c->LineTo(14, 14);
      c->MoveTo(14, 4);
      c->LineTo(4, 14);
      break;
    }
    case bkNo:
    case bkIgnore: {  // circle with a bar
      c->Pen()->SetColor(RGB(200, 0, 0));
      c->Pen()->SetWidth(2);
      // Without a fill the inside of the circle keeps the key colour and so stays transparent.
      c->Brush()->SetStyle(bsClear);
      c->Ellipse(2, 2, 16, 16);
      c->MoveTo(5, 13);
      c->LineTo(13, 5);
      break;
    }
    default: {  // a dot for the remaining kinds
      c->Pen()->SetColor(RGB(0, 0, 160));
      c->Brush()->SetColor(RGB(0, 0, 160));
      c->Ellipse(6, 6, 12, 12);
      break;
    }
  }
  // Pen width and brush style go back to plain values, so later drawing on this canvas does not
  // inherit a thick line or an empty brush. The colours are not restored.
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsSolid);
  g->SetTransparent(true);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
  // Changes made directly to the glyph's bitmap also repaint the button. The callback holds
  // `this`, which is sound because the glyph is owned by the button's own parts.
  parts_.Glyph()->OnChange = [this](TObject*) { Invalidate(); };
}

void TBitBtn::SetGlyph(const TBitmap* glyph) {
  parts_.Glyph()->Assign(glyph);
  if (glyph) parts_.Glyph()->SetTransparent(true);
  Invalidate();
}

bool TBitBtn::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Kind") {
    TModalResult keep = modal_result_;
    SetKind(LayoutEnum(v, kKinds));
    (void)keep;
  } else if (name == "Glyph") {
    // The prefix `:/` makes this a lookup among Qt's built-in resources, not in a folder on disk.
    parts_.Glyph()->LoadFromFile(":/forms/" + v.Text());
    parts_.Glyph()->SetTransparent(true);
  } else {
    return TButton::SetLayoutProperty(name, v);
  }
  return true;
}

// ---- check boxes

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner, false) {
  auto* w = new QCheckBox;
  w->setFocusPolicy(Qt::StrongFocus);
  // Qt has already flipped the box when `clicked` arrives, so only the stored state is brought up
  // to date before Click runs. The signal comes from user action, not from setChecked.
  QObject::connect(w, &QCheckBox::clicked, [this](bool on) {
    checked_ = on;
    Click();
  });
  InitWidget(w);
  parent_color_ = true;
  width_ = 97;
  height_ = 17;
  // In a constructor this runs the version of this class; an override in a derived class, such as
  // TsCheckBox, takes part only in later calls.
  ApplyPalette();
}

// A real change made by code counts as a click: the state is stored, the widget follows with its
// signals blocked, and Click runs exactly once. Setting the present value again does nothing. The
// layout property avoids this path so that loading a form does not click.
void TCustomCheckBox::SetChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  if (auto* w = dynamic_cast<QCheckBox*>(widget_)) {
    QSignalBlocker block(w);
    w->setChecked(c);
  }
  Click();
}

void TCustomCheckBox::SetCaption(const std::string& c) {
  caption_ = c;
  if (auto* w = dynamic_cast<QCheckBox*>(widget_)) w->setText(Utf8(c));
}

void TCustomCheckBox::ApplyPalette() {
  TControl::ApplyPalette();
  // A transparent box must not fill its background, or it would cover what its parent painted.
  if (widget_) widget_->setAutoFillBackground(!transparent_);
}

bool TCustomCheckBox::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Checked") {
    // A designed state, not a click.
    checked_ = v.Bool();
    if (auto* w = dynamic_cast<QCheckBox*>(widget_)) {
      QSignalBlocker block(w);
      w->setChecked(checked_);
    }
  } else {
    return TButtonControl::SetLayoutProperty(name, v);
  }
  return true;
}

// ---- combo box

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  tab_stop_ = true;
  auto* w = new QComboBox;
  w->setFocusPolicy(Qt::StrongFocus);
  // `activated` is sent for a choice by the user, not for an index set by code, so SetItemIndex
  // does not lead back here.
  QObject::connect(w, QOverload<int>::of(&QComboBox::activated), [this](int i) { UserSelect(i); });
  QObject::connect(w, &QComboBox::editTextChanged, [this](const QString& t) {
    if (syncing_) return;
    text_ = t.toStdString();
    if (OnChange) OnChange(this);
  });
  InitWidget(w);
  items_.OnChange = [this](TObject*) { SyncItems(); };
  color_ = clWindow;
  width_ = 145;
  height_ = 21;
  // Comes last because it needs the widget: a new QComboBox is not editable, and this makes it so.
  SetStyle(csDropDown);
}

// Detached first, so a change to the list during destruction cannot call SyncItems on a control
// that is partly gone.
TComboBox::~TComboBox() { items_.OnChange = nullptr; }

void TComboBox::SyncItems() {
  auto* w = dynamic_cast<QComboBox*>(widget_);
  if (!w) return;
  syncing_ = true;
  {
    QSignalBlocker block(w);
    w->clear();
    for (const std::string& s : items_.Items()) w->addItem(Utf8(s));
    // If the list became shorter than the selection, the selection is dropped rather than moved to
    // another item.
    if (item_index_ >= items_.Count()) item_index_ = -1;
    w->setCurrentIndex(item_index_);
    // Clearing the widget also empties its edit field, so text that matches no item has to be put
    // back.
    if (style_ != csDropDownList && item_index_ < 0) w->setEditText(Utf8(text_));
  }
  syncing_ = false;
}

// An index outside the list means no selection: with three items, 3 and -5 both become -1. No
// OnChange is raised here; UserSelect adds that for choices made by the user.
void TComboBox::SetItemIndex(int i) {
  if (i < -1 || i >= items_.Count()) i = -1;
  item_index_ = i;
  if (i >= 0) text_ = items_.Strings(i);
  if (auto* w = dynamic_cast<QComboBox*>(widget_)) {
    syncing_ = true;
    QSignalBlocker block(w);
    w->setCurrentIndex(i);
    syncing_ = false;
  }
}

void TComboBox::UserSelect(int i) {
  if (i < 0 || i >= items_.Count()) return;
  SetItemIndex(i);
  if (OnChange) OnChange(this);
}

std::string TComboBox::Text() const {
  // In this style the text is whatever item is selected, and empty without a selection; the other
  // styles return the stored text, which may match no item.
  if (style_ == csDropDownList) return item_index_ >= 0 ? items_.Strings(item_index_) : std::string();
  return text_;
}

void TComboBox::SetText(const std::string& t) {
  if (style_ == csDropDownList) {
    // A fixed list can show only its own items, so an unlisted text clears the selection.
    SetItemIndex(items_.IndexOf(t));
    return;
  }
  text_ = t;
  int i = -1;
  // The search runs to the end, so among equal items the last wins: with a, b, a the text a
  // selects index 2.
  for (int k = 0; k < items_.Count(); ++k)
    if (items_.Strings(k) == t) i = k;
  item_index_ = i;
  if (auto* w = dynamic_cast<QComboBox*>(widget_)) {
    syncing_ = true;
    QSignalBlocker block(w);
    // The index goes first because changing it rewrites the edit field; the text is then set over
    // it.
    w->setCurrentIndex(i);
    w->setEditText(Utf8(t));
    syncing_ = false;
  }
}

void TComboBox::SetDropDownCount(int n) {
  drop_down_count_ = n;
  if (auto* w = dynamic_cast<QComboBox*>(widget_)) w->setMaxVisibleItems(std::max(1, n));
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  style_ = s;
  if (auto* w = dynamic_cast<QComboBox*>(widget_)) {
    QSignalBlocker block(w);
    // csSimple and csDropDown are treated alike here: both are editable.
    w->setEditable(s != csDropDownList);
    w->setCurrentIndex(item_index_);
  }
}

bool TComboBox::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  static const std::pair<const char*, TComboBoxStyle> styles[] = {
      {"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList}};
  if (name == "Items") {
    items_.BeginUpdate();
    items_.Clear();
    for (const std::string& s : v.List()) items_.Add(s);
    items_.EndUpdate();
  } else if (name == "ItemIndex") {
    // Checked against the items present now, so Items has to be loaded before ItemIndex or the
    // selection becomes -1.
    SetItemIndex(v.Int());
  } else if (name == "Text") {
    SetText(v.Text());
  } else if (name == "DropDownCount") {
    SetDropDownCount(v.Int());
  } else if (name == "Style") {
    SetStyle(LayoutEnum(v, styles));
  } else {
    return TWinControl::SetLayoutProperty(name, v);
  }
  return true;
}

bool TComboBox::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnChange") h.AssignTo(OnChange);
  else return TWinControl::SetLayoutEvent(name, h);
  return true;
}

// ---- labelled edit

TBoundLabel::TBoundLabel(TLabeledEdit* edit) : TCustomLabel(edit), edit_(edit) {
  SetName("SubLabel");
}

void TBoundLabel::SetCaption(const std::string& c) {
  TCustomLabel::SetCaption(c);
  // The label stands above the edit by its own height, so it is placed again in case the new
  // caption changed its size.
  edit_->PlaceLabel();
}

TLabeledEdit::TLabeledEdit(TComponent* owner) : TWinControl(owner) {
  tab_stop_ = true;
  auto* w = new QLineEdit;
  w->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(w, &QLineEdit::textChanged, [this](const QString&) {
    if (OnChange) OnChange(this);
  });
  InitWidget(w);
  color_ = clWindow;
  width_ = 121;
  height_ = 21;
  // PlaceLabel uses this pointer without a check, so nothing that places the label, such as
  // SetBounds, may run earlier in this constructor; the size above is therefore written straight
  // to the fields.
  label_ = new TBoundLabel(this);
}

TLabeledEdit::~TLabeledEdit() = default;

std::string TLabeledEdit::Text() const {
  auto* w = dynamic_cast<QLineEdit*>(widget_);
  return w ? w->text().toStdString() : std::string();
}

// The widget holds the only copy of the text. Qt reports a change made by code as well, so setting
// a different text raises OnChange.
void TLabeledEdit::SetText(const std::string& t) {
  if (auto* w = dynamic_cast<QLineEdit*>(widget_)) w->setText(Utf8(t));
}

void TLabeledEdit::SetPasswordChar(char c) {
  password_char_ = c;
  auto* w = dynamic_cast<QLineEdit*>(widget_);
  if (!w) return;
  if (c) {
    w->setEchoMode(QLineEdit::Password);
    // The style sheet expects the character's code as a number: `*` becomes 42. The cast keeps
    // bytes above 127 from turning negative.
    w->setStyleSheet(QString("lineedit-password-character: %1;").arg(int(static_cast<unsigned char>(c))));
  } else {
    w->setEchoMode(QLineEdit::Normal);
    w->setStyleSheet(QString());
  }
}

void TLabeledEdit::SetReadOnly(bool r) {
  read_only_ = r;
  if (auto* w = dynamic_cast<QLineEdit*>(widget_)) w->setReadOnly(r);
}

void TLabeledEdit::SetMaxLength(int n) {
  max_length_ = n;
  // Zero or less means no limit of its own, which is expressed with Qt's default maximum of 32767.
  if (auto* w = dynamic_cast<QLineEdit*>(widget_)) w->setMaxLength(n > 0 ? n : 32767);
}

void TLabeledEdit::PlaceLabel() {
  // The label sits 3 pixels above the edit with left edges in line: an edit at top 50 with a label
  // 13 high puts the label at 34.
  label_->SetBounds(left_, top_ - label_->Height() - 3, label_->Width(), label_->Height());
}

void TLabeledEdit::SetParent(TWinControl* parent) {
  TWinControl::SetParent(parent);
  // The label is a sibling of the edit, not a child, so it does not follow by itself. Parent,
  // position, visibility and enabled state are each passed on by hand in these overrides.
  label_->SetParent(parent);
  PlaceLabel();
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  PlaceLabel();
}

void TLabeledEdit::SetVisible(bool v) {
  TWinControl::SetVisible(v);
  label_->SetVisible(v);
}

void TLabeledEdit::SetEnabled(bool e) {
  TWinControl::SetEnabled(e);
  label_->SetEnabled(e);
}

void TLabeledEdit::ApplyPalette() {
  TControl::ApplyPalette();
  if (!widget_) return;
  QPalette pal = widget_->palette();
  // Qt fills the text area of an edit with the Base role, so the control's colour has to be set
  // there.
  pal.setColor(QPalette::Base, Q(EffectiveColor()));
  widget_->setPalette(pal);
}

bool TLabeledEdit::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Text") SetText(v.Text());
  else if (name == "PasswordChar") SetPasswordChar(v.Text().empty() ? 0 : v.Text()[0]);
  else if (name == "ReadOnly") SetReadOnly(v.Bool());
  else if (name == "MaxLength") SetMaxLength(v.Int());
  else if (name.rfind("EditLabel.", 0) == 0) {
    // Removes the 10 characters of the prefix: `EditLabel.Caption` reaches the label as `Caption`.
    std::string sub = name.substr(10);
    if (!label_->SetLayoutProperty(sub, v)) return false;
  } else {
    return TWinControl::SetLayoutProperty(name, v);
  }
  return true;
}

bool TLabeledEdit::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnChange") h.AssignTo(OnChange);
  else return TWinControl::SetLayoutEvent(name, h);
  return true;
}

// ---- memo

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  tab_stop_ = true;
  auto* w = new QPlainTextEdit;
  QObject::connect(w, &QPlainTextEdit::textChanged, [this] {
    if (syncing_) return;
    auto* e = dynamic_cast<QPlainTextEdit*>(widget_);
    std::vector<std::string> lines;
    for (const QString& l : e->toPlainText().split('\n')) lines.push_back(l.toStdString());
    // A final line break does not count as another line: "a\nb\n" splits into three parts and is
    // stored as two lines. An empty memo gives an empty list.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Stored without notification; otherwise the handler below would write the whole text back
    // into the widget while the user types, and the cursor would jump.
    lines_.SetQuietly(std::move(lines));
    if (OnChange) OnChange(this);
  });
  InitWidget(w);
  // The opposite direction: a change to Lines by code replaces the widget's text. The flag makes
  // the textChanged handler ignore it, so OnChange is not raised.
  lines_.OnChange = [this](TObject*) {
    auto* e = dynamic_cast<QPlainTextEdit*>(widget_);
    if (!e) return;
    syncing_ = true;
    QStringList list;
    for (const std::string& s : lines_.Items()) list.push_back(Utf8(s));
    e->setPlainText(list.join('\n'));
    syncing_ = false;
  };
  color_ = clWindow;
  width_ = 185;
  height_ = 89;
  ApplyWrap();
  SetScrollBars(ssNone);
}

TMemo::~TMemo() { lines_.OnChange = nullptr; }

void TMemo::SetReadOnly(bool r) {
  read_only_ = r;
  if (auto* e = dynamic_cast<QPlainTextEdit*>(widget_)) e->setReadOnly(r);
}

void TMemo::ApplyWrap() {
  auto* e = dynamic_cast<QPlainTextEdit*>(widget_);
  if (!e) return;
  // A horizontal scroll bar turns word wrap off, as on the platform.
  bool wrap = word_wrap_ && scroll_bars_ != ssHorizontal && scroll_bars_ != ssBoth;
  e->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s) {
  scroll_bars_ = s;
  auto* e = dynamic_cast<QPlainTextEdit*>(widget_);
  if (!e) return;
  bool h = s == ssHorizontal || s == ssBoth;
  bool v = s == ssVertical || s == ssBoth;
  e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Wrapping depends on the scroll bars, so it is worked out again after each change of them.
  ApplyWrap();
}

void TMemo::SetWordWrap(bool w) {
  // The wish is stored even while a horizontal bar overrules it, so wrapping returns when that bar
  // is removed.
  word_wrap_ = w;
  ApplyWrap();
}

void TMemo::ApplyPalette() {
  TControl::ApplyPalette();
  if (!widget_) return;
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Base, Q(EffectiveColor()));
  widget_->setPalette(pal);
}

bool TMemo::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  static const std::pair<const char*, TScrollStyle> scrolls[] = {
      {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical},
      {"ssBoth", ssBoth}};
  if (name == "Lines") {
    // Grouped as one update, so that the widget need not be refilled for every line.
    lines_.BeginUpdate();
    lines_.Clear();
    for (const std::string& s : v.List()) lines_.Add(s);
    lines_.EndUpdate();
  } else if (name == "ReadOnly") {
    SetReadOnly(v.Bool());
  } else if (name == "ScrollBars") {
    SetScrollBars(LayoutEnum(v, scrolls));
  } else if (name == "WordWrap") {
    SetWordWrap(v.Bool());
  } else if (name == "Alignment") {
    SetAlignment(LayoutEnum(v, kAlignments));
  } else {
    return TWinControl::SetLayoutProperty(name, v);
  }
  return true;
}

bool TMemo::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnChange") h.AssignTo(OnChange);
  else return TWinControl::SetLayoutEvent(name, h);
  return true;
}

// ---- progress bar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  InitWidget(new vclqt::ControlWidget(this));
  width_ = 150;
  height_ = 17;
}

void TProgressBar::SetPosition(int v) {
  // The limits are sorted because std::clamp requires low before high, and Min may pass Max for a
  // moment while both are being set: with Min 200 and Max 100 the position is held within 100 to
  // 200.
  position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  Invalidate();
}

TColor TProgressBar::StateColor(TProgressBarState s) {
  switch (s) {
    case pbsError: return RGB(218, 38, 38);
    case pbsPaused: return RGB(218, 218, 0);
    default: return RGB(6, 176, 37);
  }
}

void TProgressBar::Paint(QPainter& p) {
  QRect r(0, 0, width_, height_);
  p.fillRect(r, QColor(230, 230, 230));
  p.setPen(QColor(188, 188, 188));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  QRect inner = r.adjusted(1, 1, -1, -1);
  long long range = static_cast<long long>(max_) - min_;
  // An empty or reversed range shows just the empty trough and avoids a division by zero.
  if (range <= 0 || inner.width() <= 0) return;
  // Computed in 64 bits, since position times width can exceed an int. A bar 150 wide has 148
  // pixels inside; position 50 of 0 to 100 fills 74 of them.
  int fill = static_cast<int>((static_cast<long long>(position_) - min_) * inner.width() / range);
  QColor c = Q(StateColor(state_));
  if (!EnabledInParents()) c = c.lighter(130);
  if (smooth_) {
    p.fillRect(QRect(inner.left(), inner.top(), fill, inner.height()), c);
  } else {
    // Blocks of 8 pixels with gaps of 2, the last one cut to the exact fill: for 74 pixels the
    // final block starts at 70 and is 4 wide.
    for (int x = 0; x < fill; x += 10)
      p.fillRect(QRect(inner.left() + x, inner.top(), std::min(8, fill - x), inner.height()), c);
  }
}

bool TProgressBar::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  static const std::pair<const char*, TProgressBarState> states[] = {
      {"pbsNormal", pbsNormal}, {"pbsError", pbsError}, {"pbsPaused", pbsPaused}};
  if (name == "Min") SetMin(v.Int());
  else if (name == "Max") SetMax(v.Int());
  else if (name == "Position") SetPosition(v.Int());
  else if (name == "Smooth") SetSmooth(v.Bool());
  else if (name == "State") SetState(LayoutEnum(v, states));
  else return TWinControl::SetLayoutProperty(name, v);
  return true;
}

// ---- image

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  InitWidget(new vclqt::ControlWidget(this));
  picture_->OnChange = [this](TObject*) {
    AdjustSize();
    Invalidate();
  };
  width_ = 105;
  height_ = 105;
}

// Detached first, so the picture cannot call back into an image that is being destroyed.
TImage::~TImage() { picture_->OnChange = nullptr; }

TCanvas* TImage::Canvas() {
  TBitmap* b = picture_->Bitmap();
  // An empty picture is turned into a white bitmap of the control's present size, so callers can
  // draw at once. An existing bitmap is returned as it is, even if the control has since changed
  // size.
  if (b->Empty()) {
    b->SetPixelFormat(pf24bit);
    b->SetSize(width_, height_);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, width_, height_});
  }
  return b->Canvas();
}

bool TImage::ContentSize(int& w, int& h) {
  // Leaves `w` and `h` untouched, as an empty picture has no size to offer.
  if (picture_->Bitmap()->Empty()) return false;
  w = picture_->Width();
  h = picture_->Height();
  return true;
}

// Works out where the picture goes in control coordinates. Stretch alone fills the control;
// Proportional alone only shrinks a picture that is too large; both together also enlarge it but
// keep its shape. A 200 by 100 picture in a 105 by 105 control becomes 105 by 52 when
// proportional.
TRect TImage::DestRect() const {
  int w = picture_->Width(), h = picture_->Height();
  int cw = width_, ch = height_;
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      double aspect = double(w) / double(h);
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        // Fitting the longer side may still overflow the other one. A 200 by 100 picture in a 100
        // by 30 control first gives 100 by 50, then is refitted by height to 60 by 30.
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = 0, y = 0;
  if (center_) {
    // Negative when the picture is larger than the control, which cuts it off on both sides: a
    // width of 200 in 105 starts at -47.
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return TRect{x, y, x + w, y + h};
}

void TImage::Paint(QPainter& p) {
  PaintBitmap(p, DestRect(), picture_->Bitmap(), transparent_);
}

bool TImage::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Picture") picture_->LoadFromFile(":/forms/" + v.Text());
  else if (name == "Stretch") SetStretch(v.Bool());
  else if (name == "Proportional") SetProportional(v.Bool());
  else if (name == "Center") SetCenter(v.Bool());
  else if (name == "Transparent") SetTransparent(v.Bool());
  else return TGraphicControl::SetLayoutProperty(name, v);
  return true;
}

// ---- paint box

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner), surface_(std::make_unique<TBitmap>()) {
  InitWidget(new vclqt::ControlWidget(this));
  surface_->SetPixelFormat(pf24bit);
  parent_color_ = true;
  width_ = 105;
  height_ = 105;
}

TPaintBox::~TPaintBox() = default;

TCanvas* TPaintBox::Canvas() {
  // The surface follows the control's size only when it is asked for, so a pointer to the canvas
  // should be fetched anew after a resize.
  if (surface_->Width() != width_ || surface_->Height() != height_) surface_->SetSize(width_, height_);
  return surface_->Canvas();
}

// Each paint starts from a surface filled with the control's colour, lets OnPaint draw on it
// through Canvas, and then copies it to the screen. Anything drawn outside OnPaint is therefore
// wiped by the next paint.
void TPaintBox::Paint(QPainter& p) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(EffectiveColor());
  c->FillRect(TRect{0, 0, width_, height_});
  if (OnPaint) OnPaint(this);
  PaintBitmap(p, TRect{0, 0, width_, height_}, surface_.get());
}

bool TPaintBox::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnPaint") h.AssignTo(OnPaint);
  else return TGraphicControl::SetLayoutEvent(name, h);
  return true;
}
