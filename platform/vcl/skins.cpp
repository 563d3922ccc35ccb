// Skin schemes and the skinned kinds' drawing.
#include "platform/vcl/skins.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include "platform/vcl/layout_value.h"

namespace {

// Holds the colour schemes and lets the skinned controls take their colours from them. Managers
// register in a process-wide list, and Current() returns the scheme of the first active one, or
// null. The colour and paint overrides ask Current() at each call and fall back to the plain kind
// on null, so switching a manager only needs RepaintAll. The check box differs: it writes the
// colours into its Qt palette, so they change only when ApplyPalette runs again. Rows follow the
// field order of SkinScheme.
const SkinScheme kSchemes[] = {
    // Cold: dark slate with icy blue accents.
    {"Cold (internal)", RGB(28, 34, 44), RGB(38, 46, 58), RGB(200, 214, 232), RGB(84, 100, 122),
     RGB(70, 86, 108), RGB(44, 54, 70), RGB(36, 104, 160), RGB(228, 236, 246), RGB(110, 120, 134)},
    // WMP11: near-black glass with blue highlights.
    {"WMP11 (internal)", RGB(8, 8, 12), RGB(20, 22, 28), RGB(220, 220, 224), RGB(64, 70, 82),
     RGB(72, 76, 88), RGB(18, 20, 26), RGB(20, 118, 196), RGB(255, 255, 255), RGB(100, 100, 108)},
};

// Non-owning pointers in order of creation. The list is a local static, so it exists before the
// first manager registers.
std::vector<TsSkinManager*>& Managers() {
  static std::vector<TsSkinManager*> managers;
  return managers;
}

QColor Q(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void RepaintAll() {
  if (!QApplication::instance()) return;
  // FromWidget may resolve an inner widget to the control around it; comparing with Widget()
  // notifies a control through its own widget only.
  for (QWidget* w : QApplication::allWidgets())
    if (TControl* c = TControl::FromWidget(w))
      if (c->Widget() == w) c->SkinChanged();
}

void PaintSkinButton(QPainter& p, int w, int h, bool down, const SkinScheme* s) {
  QRect r(0, 0, w, h);
  if (down) {
    p.fillRect(r, Q(s->button_down));
  } else {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, Q(s->button_top));
    g.setColorAt(1, Q(s->button_bottom));
    p.fillRect(r, g);
  }
  p.setPen(Q(s->border));
  // A one-pixel outline reaches one pixel beyond the rectangle's width and height. For a 75 by 25
  // button the reduced rectangle is 74 by 24, and the line covers columns 0 to 74.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

TsSkinManager::TsSkinManager(TComponent* owner) : TComponent(owner) { Managers().push_back(this); }

TsSkinManager::~TsSkinManager() {
  auto& m = Managers();
  // Must come before the repaint, or Current() would still find this manager and the controls
  // would keep its colours.
  m.erase(std::remove(m.begin(), m.end(), this), m.end());
  if (active_) RepaintAll();
}

std::vector<std::string> TsSkinManager::InternalSkins() {
  std::vector<std::string> names;
  for (const SkinScheme& s : kSchemes) names.push_back(s.name);
  return names;
}

void TsSkinManager::SetActive(bool a) {
  if (a == active_) return;
  active_ = a;
  RepaintAll();
}

bool TsSkinManager::SetSkinName(const std::string& name) {
  for (const SkinScheme& s : kSchemes) {
    if (name == s.name) {
      // The name is stored while inactive too and takes effect on activation. An unknown name
      // leaves the previous skin in place.
      skin_name_ = name;
      if (active_) RepaintAll();
      return true;
    }
  }
  return false;
}

const SkinScheme* TsSkinManager::Current() {
  // With several active managers the one created first wins. The result points into the static
  // table, so it stays valid after the manager is gone.
  for (TsSkinManager* m : Managers()) {
    if (!m->active_) continue;
    for (const SkinScheme& s : kSchemes)
      if (m->skin_name_ == s.name) return &s;
  }
  return nullptr;
}

bool TsSkinManager::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Active") {
    SetActive(v.Bool());
  } else if (name == "SkinName") {
    if (!SetSkinName(v.Text())) v.Fail("unknown skin " + v.Text());
  } else if (name == "InternalSkins") {
    // The list is only checked against the built-in names; nothing is stored.
    for (const std::string& s : v.List()) {
      bool known = false;
      for (const SkinScheme& k : kSchemes) known = known || s == k.name;
      if (!known) v.Fail("unknown skin " + s);
    }
  } else {
    return TComponent::SetLayoutProperty(name, v);
  }
  return true;
}

TColor TsPanel::FaceColor() const {
  const SkinScheme* s = TsSkinManager::Current();
  return s ? s->panel : TPanel::FaceColor();
}

TColor TsPanel::TextColor() const {
  const SkinScheme* s = TsSkinManager::Current();
  return s ? s->panel_text : TPanel::TextColor();
}

TColor TsLabel::TextColor() const {
  const SkinScheme* s = TsSkinManager::Current();
  // A label given its own colour keeps it; the default text colour follows the skin.
  if (s && font_.Color() == clWindowText) return s->panel_text;
  return TCustomLabel::TextColor();
}

TColor TsLabel::BackColor() const {
  const SkinScheme* s = TsSkinManager::Current();
  // On a skinned parent the label's background is the skin's panel face, not the parent's colour.
  if (s && parent_color_ && dynamic_cast<const TsPanel*>(parent_)) return s->panel;
  return TCustomLabel::BackColor();
}

void TsButton::PaintFace(QPainter& p, bool down) {
  if (const SkinScheme* s = TsSkinManager::Current()) {
    PaintSkinButton(p, width_, height_, down, s);
    return;
  }
  TButton::PaintFace(p, down);
}

// A caption in the default colour follows the skin, as the face behind it does.
static TColor SkinButtonText(TColor own, TColor plain) {
  const SkinScheme* s = TsSkinManager::Current();
  // Tests the font's own colour, not `plain`: the base class has already turned clWindowText into
  // clBtnText there, so the default could no longer be recognised.
  if (s && own == clWindowText) return s->button_text;
  return plain;
}

TColor TsButton::PaintTextColor() const {
  return SkinButtonText(font_.Color(), TButton::PaintTextColor());
}

TColor TsBitBtn::PaintTextColor() const {
  return SkinButtonText(font_.Color(), TButtonControl::PaintTextColor());
}

TsBitBtn::TsBitBtn(TComponent* owner) : TButtonControl(owner) {
  parts_.Glyph()->OnChange = [this](TObject*) { Invalidate(); };
}

void TsBitBtn::SetGlyph(const TBitmap* glyph) {
  parts_.Glyph()->Assign(glyph);
  if (glyph) parts_.Glyph()->SetTransparent(true);
  Invalidate();
}

void TsBitBtn::SetKind(TBitBtnKind k) {
  // Overwrites any earlier modal result, with mrNone for bkCustom, so a different result has to be
  // set after the kind.
  modal_result_ = parts_.SetKind(k);
  Invalidate();
}

bool TsBitBtn::PaintDown() const { return down_ || TButtonControl::PaintDown(); }

void TsBitBtn::PaintFace(QPainter& p, bool down) {
  if (const SkinScheme* s = TsSkinManager::Current()) {
    PaintSkinButton(p, width_, height_, down, s);
    return;
  }
  TButtonControl::PaintFace(p, down);
}

bool TsBitBtn::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  static const std::pair<const char*, TBitBtnKind> kinds[] = {
      {"bkCustom", bkCustom}, {"bkOK", bkOK}, {"bkCancel", bkCancel}, {"bkYes", bkYes},
      {"bkNo", bkNo},         {"bkClose", bkClose}, {"bkAbort", bkAbort}, {"bkRetry", bkRetry},
      {"bkIgnore", bkIgnore}, {"bkAll", bkAll}, {"bkHelp", bkHelp}};
  if (name == "Down") {
    SetDown(v.Bool());
  } else if (name == "Kind") {
    SetKind(LayoutEnum(v, kinds));
  } else if (name == "Glyph") {
    parts_.Glyph()->LoadFromFile(":/forms/" + v.Text());
    parts_.Glyph()->SetTransparent(true);
  } else {
    return TButtonControl::SetLayoutProperty(name, v);
  }
  return true;
}

void TsCheckBox::ApplyPalette() {
  TCustomCheckBox::ApplyPalette();
  const SkinScheme* s = TsSkinManager::Current();
  // Without a scheme the colours set by the base class stand.
  if (!s || !widget_) return;
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, Q(s->panel));
  // A widget fills itself with its background role, which need not be Window, so both get the
  // panel colour.
  pal.setColor(widget_->backgroundRole(), Q(s->panel));
  pal.setColor(QPalette::WindowText, Q(s->panel_text));
  widget_->setPalette(pal);
}

