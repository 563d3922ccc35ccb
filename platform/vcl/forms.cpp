// Forms, the per-module application object, the screen and the message functions.
#include "platform/vcl/forms.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/os/win_messages.h"
#include "platform/vcl/event_loop.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/layout_value.h"
#include "platform/vcl/vcl_private.h"

using vclqt::LoopScope;

// ---- TScreen

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

TRect TScreen::WorkAreaRect() const {
  // A set override stands in for the real screen, with no Qt application needed. Width and Height
  // read its Right and Bottom, so an override of {0, 0, 800, 600} is a screen of 800 by 600.
  if (has_override_) return override_;
  vclqt::EnsureApplication();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return TRect{0, 0, 1024, 768};
  QRect r = s->availableGeometry();
  // TRect edges are exclusive, while QRect::right() is left + width - 1. Adding the width gives
  // 1920 for a screen 1920 wide at 0, where right() would give 1919.
  return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int TScreen::Width() const {
  if (has_override_) return override_.Right;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
  if (has_override_) return override_.Bottom;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

// ---- messages

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TWinControl* c = TWinControl::FromHandle(hwnd);
  // An unknown handle or a control without a widget refuses the message, so nothing is queued.
  if (!c || !c->Widget()) return FALSE;
  // Qt's queue owns the event from here and drops it if the widget is destroyed before delivery.
  QCoreApplication::postEvent(c->Widget(), new vclqt::MessageEvent(hwnd, msg, wparam, lparam));
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TWinControl* c = TWinControl::FromHandle(hwnd);
  if (!c) return 0;
  TMessage m{msg, wparam, lparam, 0};
  // Runs on the caller's stack before returning, past the queue and therefore past the OnMessage
  // hook, which only sees events that a loop delivers.
  c->WndProc(m);
  return m.Result;
}

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // Controls start visible, but a form must start hidden: SetVisible returns early when nothing
  // changes, so the first Show would otherwise do nothing.
  visible_ = false;
  color_ = clBtnFace;
  // The change event is off while the default font is set, so FontChanged does not run before the
  // widget exists.
  font_.OnChange = nullptr;
  font_.SetName("Tahoma");
  font_.SetHeight(-11);
  font_.OnChange = [this](TObject*) { FontChanged(); };
  parent_font_ = false;
  auto* w = new vclqt::ControlWidget(this);
  w->setAttribute(Qt::WA_DontShowOnScreen, false);
  InitWidget(w);
  width_ = 320;
  height_ = 240;
  ApplyWindowFlags();
  ApplyWindowGeometry();
}

TForm::~TForm() {
  // The handler runs first, while the form's components still exist. An exception must not leave a
  // destructor, as that would end the process, so it is swallowed.
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
    }
  }
  if (widget_) widget_->hide();
  // Done here rather than left to the base destructors, so that the components go while this
  // object is still a TForm with its members alive.
  DestroyComponents();
  // Run and Close use main_form_, so the application must not keep a pointer to a destroyed form.
  TApplication* app = dynamic_cast<TApplication*>(Owner());
  if (app && app->main_form_ == this) app->main_form_ = nullptr;
}

void TForm::LoadLayout(const std::string& name) {
  // Layouts are Qt resources: the name "Main" reads ":/forms/Main.layout".
  QFile file(QString::fromStdString(":/forms/" + name + ".layout"));
  if (!file.open(QIODevice::ReadOnly)) throw ELayoutError("layout " + name + " not found");
  QByteArray bytes = file.readAll();
  LoadLayoutText(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TForm::LoadLayoutText(const std::string& text) { BuildFormFromLayout(this, text); }

const LayoutHandler* TForm::FindHandler(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

void TForm::AfterConstruction() {
  if (created_) return;
  // Set before the handler runs, so that OnCreate fires at most once, even if the handler gets
  // back here or throws.
  created_ = true;
  if (OnCreate) OnCreate(this);
}

// Border thicknesses per side, not a rectangle; Top includes the title bar. They are fixed
// numbers, whatever frame the window system draws, so a layout gives the same client area
// everywhere. A 320 by 240 fbsSizeable form has a client area of 312 (320 - 4 - 4) by 209 (240 -
// 27 - 4).
TRect TForm::FrameMetrics() const {
  switch (border_style_) {
    case fbsNone: return TRect{0, 0, 0, 0};
    case fbsToolWindow:
    case fbsSizeToolWin: return TRect{3, 21, 3, 3};
    case fbsSizeable: return TRect{4, 27, 4, 4};
    default: return TRect{3, 26, 3, 3};
  }
}

int TForm::ClientWidth() const {
  TRect f = FrameMetrics();
  return std::max(0, width_ - f.Left - f.Right);
}

int TForm::ClientHeight() const {
  TRect f = FrameMetrics();
  return std::max(0, height_ - f.Top - f.Bottom);
}

void TForm::SetClientWidth(int w) {
  TRect f = FrameMetrics();
  // The inverse of ClientWidth: 312 gives 320 for fbsSizeable. Clamping before the frame is added
  // keeps a huge request from overflowing the sum.
  SetWidth(std::clamp(w, 0, kMaxExtent) + f.Left + f.Right);
}

void TForm::SetClientHeight(int h) {
  TRect f = FrameMetrics();
  SetHeight(std::clamp(h, 0, kMaxExtent) + f.Top + f.Bottom);
}

void TForm::Constrain(int& w, int& h) {
  if (!OnConstrainedResize) return;
  // A limit the handler leaves at 0 does not apply. The minimum is applied last and wins a
  // conflict: with a maximum of 100 and a minimum of 200, a width of 150 becomes 100 and then 200.
  int min_w = 0, min_h = 0, max_w = 0, max_h = 0;
  OnConstrainedResize(this, min_w, min_h, max_w, max_h);
  if (max_w > 0 && w > max_w) w = max_w;
  if (max_h > 0 && h > max_h) h = max_h;
  if (min_w > 0 && w < min_w) w = min_w;
  if (min_h > 0 && h < min_h) h = min_h;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // The handler's limits come before the clamps, so they cannot push the size out of the permitted
  // range.
  Constrain(width, height);
  left = std::clamp(left, -kMaxExtent, kMaxExtent);
  top = std::clamp(top, -kMaxExtent, kMaxExtent);
  width = std::clamp(width, 0, kMaxExtent);
  height = std::clamp(height, 0, kMaxExtent);
  bool resized = width != width_ || height != height_;
  if (!resized && left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // Only bounds taken in the normal state are remembered. SetWindowState changes window_state_
  // before it calls SetBounds, so the maximised rectangle never replaces them.
  if (window_state_ == wsNormal) normal_bounds_ = BoundsRect();
  ApplyWindowGeometry();
  // Runs after the fields and the widget have the new size, and not for a pure move.
  if (resized) Resized();
}

void TForm::Resized() {
  TWinControl::Resized();
  // Held back while the layout loads, when the controls a handler refers to may not exist yet.
  if (!Loading() && OnResize) OnResize(this);
}

void TForm::ApplyWindowGeometry() {
  if (!widget_) return;
  TRect f = FrameMetrics();
  // setGeometry can report back through WindowSystemGeometry before it returns. The flag marks
  // that report as the form's own change, so it is ignored.
  applying_geometry_ = true;
  // The widget covers the client area only, so it sits inside the form's bounds by the frame's
  // left and top.
  widget_->setGeometry(left_ + f.Left, top_ + f.Top, ClientWidth(), ClientHeight());
  applying_geometry_ = false;
}

void TForm::WindowSystemGeometry() {
  if (applying_geometry_ || !widget_) return;
  // The window system resized the window (a user dragging its border): the form may adjust the
  // proposed rectangle through WM_SIZING before it takes it.
  TRect f = FrameMetrics();
  QRect g = widget_->geometry();
  // Adds the frame back to get outer bounds. For fbsSizeable, a widget at 104, 127 sized 312 by
  // 209 gives {100, 100, 420, 340}, that is 320 by 240.
  TRect proposed{g.left() - f.Left, g.top() - f.Top, g.left() + g.width() + f.Right,
                 g.top() + g.height() + f.Bottom};
  if (proposed.Width() != width_ || proposed.Height() != height_) {
    // The message carries the address of a local rectangle that the handler may change, so it has
    // to be handled at once and cannot be posted.
    TMessage m{WM_SIZING, 8, reinterpret_cast<LPARAM>(&proposed), 0};
    WndProc(m);
  }
  SetBounds(proposed.Left, proposed.Top, proposed.Width(), proposed.Height());
  // Needed even after SetBounds, which returns early when the limits lead back to the old size.
  // The widget would then keep the size the form refused.
  ApplyWindowGeometry();
}

void TForm::SetCaption(const std::string& c) {
  caption_ = c;
  if (widget_) widget_->setWindowTitle(QString::fromUtf8(c.c_str()));
}

void TForm::ApplyWindowFlags() {
  if (!widget_) return;
  Qt::WindowFlags flags = Qt::Window;
  switch (border_style_) {
    case fbsNone: flags |= Qt::FramelessWindowHint; break;
    case fbsDialog: flags = Qt::Dialog; break;
    case fbsToolWindow:
    case fbsSizeToolWin: flags = Qt::Tool; break;
    default: break;
  }
  // CustomizeWindowHint turns off Qt's default title-bar hints, so only those listed here count.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (border_icons_ & biSystemMenu) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The minimise and maximise buttons depend on the system menu: without biSystemMenu these two
    // icons have no effect.
    if (border_icons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (border_icons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  // Qt hides a window when its flags change, so a visible one has to be shown again.
  bool was_visible = widget_->isVisible();
  widget_->setWindowFlags(flags);
  if (was_visible) widget_->show();
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  border_style_ = s;
  ApplyWindowFlags();
  // The outer bounds stay, but the client area changes with the frame: 320 by 240 goes from 312 by
  // 209 with fbsSizeable to the full size with fbsNone. The widget and the aligned children must
  // follow.
  ApplyWindowGeometry();
  Resized();
}

void TForm::SetBorderIcons(TBorderIcons i) {
  border_icons_ = i;
  ApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState s) {
  if (s == window_state_) return;
  TWindowState old = window_state_;
  window_state_ = s;
  if (s == wsMaximized) {
    // SetBounds has not recorded bounds that were written straight to the fields, such as the
    // constructor's 320 by 240, so they are saved here.
    if (old == wsNormal) normal_bounds_ = BoundsRect();
    TRect wa = Screen()->WorkAreaRect();
    SetBounds(wa.Left, wa.Top, wa.Width(), wa.Height());
  } else if (s == wsNormal && old == wsMaximized && normal_bounds_.Width() > 0) {
    SetBounds(normal_bounds_.Left, normal_bounds_.Top, normal_bounds_.Width(),
              normal_bounds_.Height());
  }
  // Maximised is just a size here: SetBounds has already given the form the work area, so the
  // window is shown as a normal one.
  if (visible_ && widget_) {
    if (s == wsMinimized) widget_->showMinimized();
    else if (s == wsMaximized) widget_->showNormal();
    else widget_->showNormal();
    ApplyWindowGeometry();
    // The window system reports a size change with every change of state.
    if (!Loading() && OnResize) OnResize(this);
  }
}

void TForm::PlaceOnFirstShow() {
  TRect wa = Screen()->WorkAreaRect();
  TForm* main = Application() ? Application()->MainForm() : nullptr;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      // Centres the outer size: 320 by 240 in a work area of 1024 by 768 at 0, 0 lands at 352,
      // 264.
      SetBounds(wa.Left + (wa.Width() - width_) / 2, wa.Top + (wa.Height() - height_) / 2, width_,
                height_);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter:
      // Both kinds centre over the application's main form. The main form itself, or a form
      // without one, goes to the middle of the work area.
      if (main && main != this) {
        SetBounds(main->left_ + (main->width_ - width_) / 2,
                  main->top_ + (main->height_ - height_) / 2, width_, height_);
      } else {
        SetBounds(wa.Left + (wa.Width() - width_) / 2, wa.Top + (wa.Height() - height_) / 2,
                  width_, height_);
      }
      break;
    default:
      break;  // designed or default: where the layout or the code put it
  }
}

void TForm::SetVisible(bool v) {
  if (v == visible_) return;
  if (!v && modal_) {
    // Hiding a modal form ends its ShowModal loop as cancelled.
    modal_result_ = mrCancel;
  }
  // Set before the handlers run, so that a Hide inside OnShow counts as a change and takes effect.
  visible_ = v;
  if (v) {
    // Placement happens once; later shows keep the position the form has by then.
    if (!shown_once_) {
      shown_once_ = true;
      PlaceOnFirstShow();
    }
    // The show handler runs before the window appears.
    if (OnShow) OnShow(this);
    if (!visible_) return;  // the handler hid it again
    ApplyWindowGeometry();
    if (window_state_ == wsMinimized) widget_->showMinimized();
    else widget_->show();
  } else {
    widget_->hide();
    if (OnHide) OnHide(this);
  }
}

bool TForm::Active() const { return widget_ && widget_->isActiveWindow(); }

TApplication* TForm::Application() const {
  // The nearest application up the owner chain; a form without one falls back to the oldest
  // application object still alive in the process.
  for (TComponent* c = Owner(); c; c = c->Owner())
    if (auto* app = dynamic_cast<TApplication*>(c)) return app;
  return TApplication::First();
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

void TForm::Close() {
  if (modal_) {
    // Only requests the end. The ShowModal loop then runs CloseQuery and OnClose itself, so
    // calling them here would ask twice.
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TApplication* app = Application();
  bool main = app && app->MainForm() == this;
  // The default that OnClose may change: closing the main form ends the application, any other
  // form is just hidden.
  TCloseAction action = main ? caFree : caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone: break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caHide: Hide(); break;
    case caFree:
      // Nothing is deleted here, so pointers to the form stay valid after Close.
      Hide();
      if (main) app->Terminate();
      break;
  }
}

TModalResult TForm::ShowModal() {
  if (visible_ || modal_ || !enabled_) throw Exception("Cannot make a visible window modal");
  TApplication* app = Application();
  // Both are set before Show, so that an OnShow handler can already close the form or set a
  // result.
  modal_ = true;
  modal_result_ = mrNone;
  widget_->setWindowModality(Qt::ApplicationModal);
  try {
    Show();
    // Makes this application's message hook the one that sees events until the loop ends, also
    // when an exception ends it.
    LoopScope loop(app);
    while (true) {
      // Waits only while undecided. If OnShow has already set a result, waiting for another event
      // could block for good.
      if (modal_result_ == mrNone && visible_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      }
      if (app && app->Terminated() && modal_result_ == mrNone) modal_result_ = mrCancel;
      if (!visible_ && modal_result_ == mrNone) modal_result_ = mrCancel;
      if (modal_result_ == mrNone) continue;
      // Closing a modal form asks it first, as any close does.
      if (!CloseQuery()) {
        // A refused close puts the form back to undecided. A form that is hidden by now could no
        // longer be answered, so it ends as cancelled instead.
        modal_result_ = mrNone;
        if (visible_) continue;
        modal_result_ = mrCancel;
      }
      TCloseAction action = caHide;
      if (OnClose) OnClose(this, action);
      if (action == caNone && visible_) {
        modal_result_ = mrNone;
        continue;
      }
      break;
    }
  } catch (...) {
    // An exception from a handler such as OnShow or OnClose lands here. The state is reset
    // directly instead of through Hide, so OnHide does not run while the exception passes.
    modal_ = false;
    widget_->hide();
    visible_ = false;
    widget_->setWindowModality(Qt::NonModal);
    throw;
  }
  // Cleared before Hide, because hiding a form that is still modal overwrites modal_result_ with
  // mrCancel.
  modal_ = false;
  TModalResult result = modal_result_;
  Hide();
  // Qt applies a change of modality only to a hidden window, so this follows Hide, just as the
  // modal setting above precedes Show.
  widget_->setWindowModality(Qt::NonModal);
  return result;
}

void TForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      break;
    case WM_KEYDOWN:
      if (OnKeyDown) {
        WORD key = static_cast<WORD>(message.WParam);
        // The shift state is passed as 0, since the message carries only the key code.
        OnKeyDown(this, key, 0);
      }
      break;
    default:
      TWinControl::Dispatch(message);
      break;
  }
}

void TForm::Paint(QPainter& painter) {
  TColor c = ColorToRGB(EffectiveColor());
  painter.fillRect(0, 0, ClientWidth(), ClientHeight(),
                   QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
}

static const std::pair<const char*, TFormBorderStyle> kFormBorders[] = {
    {"bsNone", fbsNone},           {"bsSingle", fbsSingle}, {"bsSizeable", fbsSizeable},
    {"bsDialog", fbsDialog},       {"bsToolWindow", fbsToolWindow},
    {"bsSizeToolWin", fbsSizeToolWin}};
static const std::pair<const char*, TWindowState> kStates[] = {
    {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};
static const std::pair<const char*, TPosition> kPositions[] = {
    {"poDesigned", poDesigned},           {"poDefault", poDefault},
    {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
    {"poScreenCenter", poScreenCenter},   {"poDesktopCenter", poDesktopCenter},
    {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter}};

bool TForm::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "BorderStyle") {
    SetBorderStyle(LayoutEnum(v, kFormBorders));
  } else if (name == "BorderIcons") {
    // The list replaces the whole set, so an empty list leaves a form without any of these icons.
    TBorderIcons icons = 0;
    for (const std::string& i : v.List()) {
      if (i == "biSystemMenu") icons |= biSystemMenu;
      else if (i == "biMinimize") icons |= biMinimize;
      else if (i == "biMaximize") icons |= biMaximize;
      else if (i == "biHelp") icons |= biHelp;
      else v.Fail("unknown border icon " + i);
    }
    SetBorderIcons(icons);
  } else if (name == "WindowState") {
    // Taken when the form is first shown, like the platform's designed state.
    window_state_ = LayoutEnum(v, kStates);
  } else if (name == "Position") {
    SetPosition(LayoutEnum(v, kPositions));
  } else if (name == "Visible") {
    visible_ = false;  // a form is shown by code, never by its layout
    (void)v.Bool();
  } else {
    return TWinControl::SetLayoutProperty(name, v);
  }
  return true;
}

bool TForm::SetLayoutEvent(const std::string& name, const LayoutHandler& h) {
  if (name == "OnCreate") h.AssignTo(OnCreate);
  else if (name == "OnShow") h.AssignTo(OnShow);
  else if (name == "OnHide") h.AssignTo(OnHide);
  else if (name == "OnResize") h.AssignTo(OnResize);
  else if (name == "OnDestroy") h.AssignTo(OnDestroy);
  else if (name == "OnCloseQuery") h.AssignTo(OnCloseQuery);
  else if (name == "OnClose") h.AssignTo(OnClose);
  else if (name == "OnConstrainedResize") h.AssignTo(OnConstrainedResize);
  else if (name == "OnKeyDown") h.AssignTo(OnKeyDown);
  else return TWinControl::SetLayoutEvent(name, h);
  return true;
}

// ---- TApplication

namespace {
std::vector<TApplication*>& Applications() {
  // Built on first use, inside the first application's constructor. The list is therefore complete
  // before a static application object is, and is destroyed after it, so the destructor can still
  // use it.
  static std::vector<TApplication*> apps;
  return apps;
}
}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  Applications().push_back(this);
}

TApplication::~TApplication() {
  // Done while this is still a TApplication: a form's destructor casts its owner to one to clear
  // main_form_, and in the base destructor that cast would fail.
  DestroyComponents();
  auto& apps = Applications();
  apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
}

TApplication* TApplication::First() {
  return Applications().empty() ? nullptr : Applications().front();
}

void TApplication::Initialize() { vclqt::EnsureApplication(); }

bool TApplication::RunMessageHook(TMsg& msg) {
  if (!OnMessage) return false;
  // Unless the handler sets this to true, the event goes on to Qt. Changes to msg do not reach Qt,
  // as it is a copy built for the hook.
  bool handled = false;
  OnMessage(msg, handled);
  return handled;
}

void TApplication::ProcessMessages() {
  vclqt::EnsureApplication();
  LoopScope loop(this);
  // Handles what is pending and returns without waiting, unlike HandleMessage.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  vclqt::EnsureApplication();
  LoopScope loop(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::ModalLoop(const std::function<bool()>& finished) {
  vclqt::EnsureApplication();
  LoopScope loop(this);
  // The condition is tested before each wait, so one that already holds returns at once. One that
  // becomes true without an event is noticed only at the next event. An empty function runs until
  // Terminate.
  while (!terminated_ && !(finished && finished()))
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::Run() {
  vclqt::EnsureApplication();
  if (main_form_ && !main_form_->Visible()) main_form_->Show();
  while (!terminated_) {
    // The try is inside the loop, so a failure is reported and the application keeps running.
    try {
      HandleMessage();
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
}

void TApplication::Terminate() {
  // The flag is set before the event is posted, so the loop that wakes up finds it.
  terminated_ = true;
  // Wake a loop that waits for messages.
  if (QCoreApplication::instance()) QCoreApplication::postEvent(QCoreApplication::instance(),
                                                                new QEvent(QEvent::User));
}

void TApplication::Minimize() {
  // Changes only the windows; each form's WindowState stays as it was, which is how Restore tells
  // which forms were minimised on their own and leaves those alone.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TForm*>(Components(i)))
      if (f->Visible() && f->Widget()) f->Widget()->showMinimized();
}

void TApplication::Restore() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TForm*>(Components(i)))
      if (f->Visible() && f->Widget() && f->WindowState() != wsMinimized) f->Widget()->showNormal();
}

void TApplication::ShowException(const std::exception& e) {
  std::fprintf(stderr, "%s: %s\n", title_.empty() ? "Exception" : title_.c_str(), e.what());
  // Without a real display nobody could dismiss the message box and the process would hang in it,
  // so only the error stream gets the text.
  if (QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal")
    QMessageBox::critical(nullptr, QString::fromStdString(title_), QString::fromUtf8(e.what()));
}

// ---- rendering

bool RenderFormToPng(TForm* form, const std::string& path) {
  if (!form || !form->Widget()) return false;
  QWidget* w = form->Widget();
  // The widget is the client area, so the picture has no frame. grab renders a form that is not
  // shown too.
  QPixmap pixmap = w->grab(QRect(0, 0, form->ClientWidth(), form->ClientHeight()));
  return pixmap.toImage().save(QString::fromStdString(path), "PNG");
}
