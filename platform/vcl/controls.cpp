// TControl and TWinControl over Qt widgets, and the alignment of children.
#include "platform/vcl/controls.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>

#include "platform/os/win_messages.h"
#include "platform/vcl/event_loop.h"
#include "platform/vcl/handles.h"
#include "platform/vcl/layout_handler.h"
#include "platform/vcl/layout_value.h"
#include "platform/vcl/vcl_private.h"

namespace vclqt {

// Binds controls to Qt widgets in both directions: setters store the control's state and push it
// to the widget, while one shared event filter finds the control through the widget's "vclControl"
// property and turns mouse and message events into method calls. Changes to an aligned control's
// bounds, visibility or parent lead to the parent's Realign, which places the children through
// SetBounds. Fonts and colours run down the parent chain to children that still follow their
// parent. InitWidget must run before events can reach a control; until then the setters work
// without a widget.
TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Letters, digits and F keys form unbroken runs in both key sets, so an offset is enough: Key_F5
// becomes VK_F1 + 4. A key without a mapping gives 0.
WORD VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab, so both have to give the same code.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_Insert: return 0x2D;
    default: return 0;
  }
}

ControlWidget::ControlWidget(TControl* control, QWidget* parent)
    : QWidget(parent), control_(control) {}

void ControlWidget::paintEvent(QPaintEvent*) {
  // ~TControl detaches the widget before deleting it, so events that arrive during the teardown
  // must find no control here.
  if (!control_) return;
  QPainter painter(this);
  control_->Paint(painter);
}

void ControlWidget::closeEvent(QCloseEvent* event) {
  // A close request from the window system: the control decides (a form hides itself if it
  // closes), never Qt.
  event->ignore();
  if (control_) control_->WindowCloseRequest();
}

void ControlWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (control_) control_->WindowSystemGeometry();
}

void ControlWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (control_) control_->WindowSystemGeometry();
}

// Accepting stops Qt from passing the event to the parent widget, where the filter would report
// the same press for the parent control as well.
void ControlWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ControlWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// One filter object serves all control widgets. It is never deleted, so it outlives the widgets it
// is installed on.
ControlEvents* ControlEvents::Instance() {
  static ControlEvents* instance = new ControlEvents;
  return instance;
}

static TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// Runs before the widget's own handling. Mouse events return false so that the widget still gets
// them; only message events are consumed here.
bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  QVariant v = widget->property("vclControl");
  if (!v.isValid()) return false;
  auto* control = reinterpret_cast<TControl*>(v.value<quintptr>());
  if (!control) return false;
  bool mouse = event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonRelease ||
               event->type() == QEvent::MouseButtonDblClick;
  // An event filter also sees events of disabled widgets, so a control disabled itself or through
  // a parent has to be left out here.
  if (mouse && !control->EnabledInParents()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      QPoint p = me->position().toPoint();
      control->MouseDown(ButtonOf(me->button()), ShiftFromQt(me->modifiers(), me->buttons()), p.x(),
                         p.y());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      QPoint p = me->position().toPoint();
      // On release, Qt's buttons() no longer contains the released button: a plain left click
      // passes ssLeft to MouseDown but not to MouseUp.
      control->MouseUp(ButtonOf(me->button()), ShiftFromQt(me->modifiers(), me->buttons()), p.x(),
                       p.y());
      return false;
    }
    case QEvent::MouseButtonDblClick:
      control->DblClick();
      return false;
    default:
      break;
  }
  if (event->type() == MessageEvent::Type()) {
    auto* me = static_cast<MessageEvent*>(event);
    // The target is looked up by its handle on delivery, so a message whose handle no longer names
    // a window is dropped.
    if (auto* wc = TWinControl::FromHandle(me->hwnd)) {
      TMessage m{me->msg, me->wparam, me->lparam, 0};
      wc->WndProc(m);
    }
    return true;
  }
  return false;
}

}  // namespace vclqt

using vclqt::ControlWidget;

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Qt needs its application object before the first widget is created, and every control's
  // construction passes through here.
  vclqt::EnsureApplication();
  font_.OnChange = [this](TObject*) {
    // A font change made on the control itself ends its link to the parent's font. Copies taken
    // from the parent set syncing_font_ around the assignment, so they keep the link.
    if (!syncing_font_) parent_font_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    TWinControl* p = parent_;
    parent_ = nullptr;
    // The control has left the list by now, so this lets its aligned siblings close the gap.
    if (visible_ && align_ != alNone) p->Realign();
  }
  if (widget_) {
    // Both ways back to this object, the property and the widget's own pointer, are cut before
    // hide and delete, because those can raise events while the control is half destroyed.
    widget_->setProperty("vclControl", QVariant());
    if (auto* cw = dynamic_cast<ControlWidget*>(widget_)) cw->Detach();
    // Children's widgets go with their own controls; detach ours from Qt's parent first.
    widget_->hide();
    widget_->setParent(nullptr);
    delete widget_;
    widget_ = nullptr;
  }
}

void TControl::InitWidget(QWidget* widget) {
  widget_ = widget;
  widget_->setProperty("vclControl", QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  widget_->installEventFilter(vclqt::ControlEvents::Instance());
  widget_->setFont(font_.ToQFont());
  ApplyPalette();
  if (!AsForm()) widget_->hide();  // a child shows once it has a parent
}

// Climbs from the given widget, so an inner widget without the property resolves to the control
// that encloses it.
TControl* TControl::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property("vclControl");
    if (v.isValid()) return reinterpret_cast<TControl*>(v.value<quintptr>());
  }
  return nullptr;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw Exception("A control cannot be its own parent");
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    TWinControl* old = parent_;
    parent_ = nullptr;
    if (visible_ && align_ != alNone) old->Realign();
  }
  parent_ = parent;
  // QWidget::setParent hides the widget, so ApplyVisible further down is needed to show it again.
  if (widget_) widget_->setParent(parent_ ? parent_->widget_ : nullptr);
  if (parent_) {
    parent_->controls_.push_back(this);
    if (parent_font_) {
      syncing_font_ = true;
      font_.Assign(parent_->font_);
      syncing_font_ = false;
    }
    if (parent_color_) ColorChanged();
    ApplyGeometry();
    ApplyVisible();
    if (align_ != alNone) parent_->Realign();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Clamping comes before the comparison, so a request that clamps to the present bounds counts as
  // no change. A negative width or height becomes 0.
  left = std::clamp(left, -kMaxExtent, kMaxExtent);
  top = std::clamp(top, -kMaxExtent, kMaxExtent);
  width = std::clamp(width, 0, kMaxExtent);
  height = std::clamp(height, 0, kMaxExtent);
  bool resized = width != width_ || height != height_;
  bool moved = left != left_ || top != top_;
  if (!resized && !moved) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
  if (resized) Resized();
  // Puts an aligned control back into its slot after an outside change. During the parent's own
  // alignment pass the call returns at once, since aligning_ is set.
  if (parent_ && align_ != alNone && visible_) parent_->Realign();
}

void TControl::ApplyGeometry() {
  if (!widget_ || AsForm()) return;  // a form places its window itself
  // Left and Top count from the parent's client origin, while Qt counts from the widget's corner:
  // with an origin of 2, Left 10 puts the widget at 12.
  TPoint o = parent_ ? parent_->ClientOrigin() : TPoint{0, 0};
  widget_->setGeometry(left_ + o.x, top_ + o.y, width_, height_);
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->Realign();
}

void TControl::ApplyVisible() {
  if (widget_) widget_->setVisible(visible_ && parent_ != nullptr);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  ApplyVisible();
  if (parent_ && align_ != alNone) parent_->Realign();
}

bool TControl::Showing() const {
  if (!visible_) return false;
  if (AsForm()) return true;
  return parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (widget_) widget_->setEnabled(e);
  Invalidate();
}

bool TControl::EnabledInParents() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  // The new text may need another size, and an automatically sized control has to take it before
  // it is redrawn.
  AdjustSize();
  Invalidate();
}

void TControl::SetParentFont(bool p) {
  parent_font_ = p;
  if (p && parent_) {
    syncing_font_ = true;
    font_.Assign(parent_->font_);
    syncing_font_ = false;
  }
}

void TControl::FontChanged() {
  if (widget_) widget_->setFont(font_.ToQFont());
  ApplyPalette();
  AdjustSize();
  Invalidate();
}

// Choosing a colour ends the link to the parent's colour, even if both are the same.
void TControl::SetColor(TColor c) {
  color_ = c;
  parent_color_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool p) {
  parent_color_ = p;
  ColorChanged();
}

// Climbs to the first control with a colour of its own. Without a parent, the control's stored
// colour applies.
TColor TControl::EffectiveColor() const {
  if (parent_color_ && parent_) return parent_->EffectiveColor();
  return color_;
}

void TControl::ColorChanged() {
  ApplyPalette();
  Invalidate();
}

void TControl::ApplyPalette() {
  if (!widget_) return;
  QPalette pal = widget_->palette();
  TColor bg = ColorToRGB(EffectiveColor());
  TColor fg = ColorToRGB(font_.Color());
  QColor qbg(GetRValue(bg), GetGValue(bg), GetBValue(bg));
  QColor qfg(GetRValue(fg), GetGValue(fg), GetBValue(fg));
  pal.setColor(QPalette::Window, qbg);
  // A widget may paint its background with a role other than Window, so that role gets the same
  // colour.
  pal.setColor(widget_->backgroundRole(), qbg);
  pal.setColor(QPalette::WindowText, qfg);
  pal.setColor(QPalette::ButtonText, qfg);
  pal.setColor(QPalette::Text, qfg);
  widget_->setPalette(pal);
}

void TControl::SetTransparent(bool t) {
  transparent_ = t;
  Invalidate();
}

void TControl::SetAutoSize(bool a) {
  auto_size_ = a;
  AdjustSize();
}

void TControl::AdjustSize() {
  if (!auto_size_) return;
  int w = width_, h = height_;
  // ContentSize starts from the current size and can replace either value; when it returns false
  // the size stays.
  if (ContentSize(w, h)) SetBounds(left_, top_, w, h);
}

// The end of controls_ is the front. The order also decides between aligned siblings at equal
// positions, which is why the parent realigns afterwards.
void TControl::BringToFront() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
  }
  if (widget_) widget_->raise();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SendToBack() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
  }
  if (widget_) widget_->lower();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::Invalidate() {
  if (widget_) widget_->update();
}

void TControl::Repaint() {
  if (widget_ && widget_->isVisible()) widget_->repaint();
}

void TControl::Update() {
  if (widget_ && widget_->isVisible()) widget_->repaint();
}

// Only the topmost control is asked, so the result is null while the chain does not end in a form.
TForm* TControl::ParentForm() const {
  TControl* c = const_cast<TControl*>(this);
  while (c->parent_) c = c->parent_;
  return c->AsForm();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Pressing another button while the left one is held cancels the pending click.
  mouse_pressed_ = button == mbLeft;
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Qt sends the release to the pressed widget even when the pointer has left it, so the position
  // decides: on a control 80 wide, x = 79 clicks and x = 80 does not. The second press of a double
  // click arrives as DblClick and leaves mouse_pressed_ false, so its release adds no further
  // Click. The test comes before OnMouseUp, whose handler may resize the control.
  bool click = mouse_pressed_ && button == mbLeft && x >= 0 && y >= 0 && x < width_ && y < height_;
  mouse_pressed_ = false;
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (click) Click();
}

void TControl::Paint(QPainter& painter) {
  if (transparent_) return;
  TColor c = ColorToRGB(EffectiveColor());
  painter.fillRect(0, 0, width_, height_, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}

static const std::pair<const char*, TAlign> kAligns[] = {
    {"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
    {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};

// Builds the complete set from zero, so an empty list clears all styles.
static TFontStyles FontStylesOf(const LayoutValue& v) {
  TFontStyles s = 0;
  for (const std::string& name : v.List()) {
    if (name == "fsBold") s |= fsBold;
    else if (name == "fsItalic") s |= fsItalic;
    else if (name == "fsUnderline") s |= fsUnderline;
    else if (name == "fsStrikeOut") s |= fsStrikeOut;
    else v.Fail("unknown font style " + name);
  }
  return s;
}

// Names match with exact letter case, and each value goes through the normal setter with its side
// effects. Order therefore matters: Color after ParentColor leaves the control with its own
// colour, and a font change can end ParentFont.
bool TControl::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "Left") SetLeft(v.Extent());
  else if (name == "Top") SetTop(v.Extent());
  else if (name == "Width") SetWidth(v.Extent());
  else if (name == "Height") SetHeight(v.Extent());
  else if (name == "ClientWidth") SetClientWidth(v.Extent());
  else if (name == "ClientHeight") SetClientHeight(v.Extent());
  else if (name == "Align") SetAlign(LayoutEnum(v, kAligns));
  else if (name == "Visible") SetVisible(v.Bool());
  else if (name == "Enabled") SetEnabled(v.Bool());
  else if (name == "Caption") SetCaption(v.Text());
  else if (name == "Color") SetColor(v.Color());
  else if (name == "ParentColor") SetParentColor(v.Bool());
  else if (name == "ParentFont") SetParentFont(v.Bool());
  else if (name == "Transparent") SetTransparent(v.Bool());
  else if (name == "AutoSize") SetAutoSize(v.Bool());
  else if (name == "Hint") SetHint(v.Text());
  else if (name == "Font.Name") font_.SetName(v.Text());
  else if (name == "Font.Height") font_.SetHeight(v.Extent());
  else if (name == "Font.Size") font_.SetSize(v.Extent());
  else if (name == "Font.Color") font_.SetColor(v.Color());
  else if (name == "Font.Style") font_.SetStyle(FontStylesOf(v));
  else return TComponent::SetLayoutProperty(name, v);
  return true;
}

bool TControl::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnClick") h.AssignTo(OnClick);
  else if (name == "OnDblClick") h.AssignTo(OnDblClick);
  else if (name == "OnMouseDown") h.AssignTo(OnMouseDown);
  else if (name == "OnMouseUp") h.AssignTo(OnMouseUp);
  else return false;
  return true;
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  handle_ = AllocHandle(HandleKind::kWindow, this);
}

TWinControl::~TWinControl() {
  // Children that this control does not own lose their parent first.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  // Comes after the children are unparented. The widget goes next, in ~TControl, and owned
  // components last, in ~TComponent.
  FreeHandle(handle_);
}

TWinControl* TWinControl::FromHandle(HWND h) {
  return static_cast<TWinControl*>(LookupHandle(HandleKind::kWindow, h));
}

// Needs a form at the top of the parent chain, and each control on the way, the form included,
// visible and enabled.
bool TWinControl::CanFocus() const {
  if (!ParentForm()) return false;
  // The form itself is the last of the chain.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw Exception("Cannot focus a disabled or invisible window");
  if (widget_) {
    // ClickFocus lets the widget hold the focus without making it a Tab stop.
    if (widget_->focusPolicy() == Qt::NoFocus) widget_->setFocusPolicy(Qt::ClickFocus);
    widget_->setFocus(Qt::OtherFocusReason);
  }
}

bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }

// Disabling nests; only the call that brings the count back to 0 realigns, and a surplus call does
// nothing.
void TWinControl::EnableAlign() {
  if (align_disabled_ > 0 && --align_disabled_ == 0) Realign();
}

void TWinControl::Realign() {
  if (align_disabled_ > 0 || aligning_) return;
  AlignControls(false);
}

// Places the children in the order of controls_ instead of by their present positions. Unlike
// Realign, it does not look at align_disabled_.
void TWinControl::AlignInLayoutOrder() {
  if (aligning_) return;
  AlignControls(true);
}

void TWinControl::AlignControls(bool layout_order) {
  // Each SetBounds below asks this parent to realign; the flag makes those nested requests return
  // at once.
  aligning_ = true;
  TRect r = AlignRect();
  // Each kind takes its strip from what the earlier kinds left. In a 200 by 100 area, an alTop
  // child of height 20 and an alLeft child of width 50 leave alClient the 150 by 80 area at (50,
  // 20).
  const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign kind : order) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == kind && (c->visible_ || layout_order)) list.push_back(c);
    if (!layout_order) {
      // The child nearest the edge comes first and keeps the outer place. For alBottom, lower
      // edges at 100 and 80 give keys -100 and -80, so the one at 100 is placed first. Equal keys
      // keep their order in controls_.
      auto key = [kind](const TControl* c) {
        switch (kind) {
          case alTop: return c->top_;
          case alBottom: return -(c->top_ + c->height_);
          case alLeft: return c->left_;
          case alRight: return -(c->left_ + c->width_);
          default: return 0;
        }
      };
      std::stable_sort(list.begin(), list.end(),
                       [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    }
    for (TControl* c : list) {
      int w = c->width_, h = c->height_;
      switch (kind) {
        case alTop:
          c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), h);
          // Reads the height back from the child, since SetBounds may have clamped the value it
          // was given.
          r.Top += c->height_;
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - h, std::max(0, r.Width()), h);
          r.Bottom -= c->height_;
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, w, std::max(0, r.Height()));
          r.Left += c->width_;
          break;
        case alRight:
          c->SetBounds(r.Right - w, r.Top, w, std::max(0, r.Height()));
          r.Right -= c->width_;
          break;
        default:
          // The rectangle is not reduced here, so several alClient children share the same area
          // and the stacking order decides which is seen.
          c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
          break;
      }
    }
  }
  aligning_ = false;
  // The first pass gave hidden children a slot too; this one places only the visible ones, ordered
  // by the positions just set. With a hidden alTop child of height 20 before a visible one, the
  // visible one goes to 20 first and then moves up to 0.
  if (layout_order) AlignControls(false);
}

void TWinControl::Resized() {
  // Has no effect during this control's own alignment pass or while alignment is disabled, but the
  // loop below still runs.
  Realign();
  // Children keep their places relative to the client origin, which borders may move.
  for (TControl* c : controls_) c->ApplyGeometry();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : controls_) {
    if (!c->parent_font_) continue;
    // Marks the assignment as a copy from the parent, so the child keeps following it. The child's
    // own FontChanged then carries the font further down.
    c->syncing_font_ = true;
    c->font_.Assign(font_);
    c->syncing_font_ = false;
  }
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  // A child with its own colour ends the walk for its whole branch, because the controls below it
  // take their colour from that child.
  for (TControl* c : controls_)
    if (c->parent_color_) c->ColorChanged();
}

void TWinControl::Dispatch(TMessage& message) { (void)message; }

// Handles the properties that only windowed controls have, then passes the rest up to TControl and
// TComponent, where an unknown name ends in false.
bool TWinControl::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "TabStop") SetTabStop(v.Bool());
  else if (name == "DoubleBuffered") SetDoubleBuffered(v.Bool());
  else return TControl::SetLayoutProperty(name, v);
  return true;
}
