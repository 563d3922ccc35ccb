// TForm (top-level window), TApplication (one per module, all sharing the process's event loop),
// TScreen (work area) and the message functions.
//
// Messages: PostMessage queues a message for a window's dispatch; SendMessage calls it at once.
// The message hook OnMessage of a module's TApplication sees every message that this module's own
// loops take (ProcessMessages, Run, its modal loops): posted messages, key-downs and key-ups from
// the keyboard (with virtual key codes), left-button downs and timer ticks. A message the hook
// marks Handled is not dispatched. User-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <new>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/layout_handler.h"

class TApplication;
class TForm;

// One row of a form's binding table: a component of the layout stored in a field of the form, or
// a method of the form bound as an event handler the layout names. A form lists all its rows in
// one table and loads its layout with LoadBoundLayout:
//
//   const FormBinding<TMyForm> kBindings[] = {
//       BindField("Start", &TMyForm::Start),       // TButton* TMyForm::Start
//       BindEvent("FormShow", &TMyForm::FormShow), // void TMyForm::FormShow(TObject*)
//   };
//   LoadBoundLayout(this, "core/MyForm", kBindings);
template <typename F>
struct FormBinding {
  enum Kind { kField, kEvent };
  const char* name;
  Kind kind;
  std::function<void(F& form)> apply;
};

template <typename F, typename T>
FormBinding<F> BindField(const char* name, T* F::*member) {
  return {name, FormBinding<F>::kField,
          [name, member](F& form) { form.*member = form.template Find<T>(name); }};
}

template <typename F, typename R, typename... A>
FormBinding<F> BindEvent(const char* name, R (F::*method)(A...)) {
  return {name, FormBinding<F>::kEvent,
          [name, method](F& form) { form.BindMethod(name, &form, method); }};
}

class BELMARIN_API TScreen {
 public:
  // The desktop area not covered by panels of the desktop, in screen pixels.
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return 96; }
  // Test harnesses fix the work area (the offscreen platform has one small screen).
  void SetWorkAreaOverride(const TRect& r) { override_ = r; has_override_ = true; }

 private:
  TRect override_;
  bool has_override_ = false;
};
BELMARIN_API TScreen* Screen();

class BELMARIN_API TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Builds the form's components from the layout compiled in as ":/forms/<name>.layout", or from
  // layout text. Handlers named in the layout must be bound first. Throws ELayoutError.
  void LoadLayout(const std::string& name);
  void LoadLayoutText(const std::string& text);
  // Makes `fn` available to the layout under `name`.
  template <typename E>
  void BindHandler(const std::string& name, E fn) {
    LayoutHandler h;
    h.name = name;
    h.fn = std::move(fn);
    handlers_[name] = std::move(h);
  }
  // Binds a method of the form: BindMethod("FormShow", this, &TMyForm::FormShow).
  template <typename F, typename R, typename... A>
  void BindMethod(const std::string& name, F* form, R (F::*method)(A...)) {
    BindHandler(name, std::function<R(A...)>([form, method](A... a) {
                  return (form->*method)(std::forward<A>(a)...);
                }));
  }
  const LayoutHandler* FindHandler(const std::string& name) const;
  // The owned component `name` as kind T; throws Exception when it is missing or of another kind.
  template <typename T>
  T* Find(const std::string& name) const {
    T* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) throw Exception("Component " + name + " missing or not of the expected kind");
    return c;
  }
  // Runs OnCreate; TApplication::CreateForm calls it once the constructor has finished.
  virtual void AfterConstruction();

  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int w) override;
  void SetClientHeight(int h) override;
  void SetCaption(const std::string& c) override;

  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle s);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons i);
  TWindowState WindowState() const { return window_state_; }
  void SetWindowState(TWindowState s);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }

  void SetVisible(bool v) override;
  void Close();
  // Shows the form modally and runs a message loop of the form's application until ModalResult
  // is set (Close sets mrCancel); the form is then hidden. Blocks; timers and messages run inside.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult r) { modal_result_ = r; }
  bool Modal() const { return modal_; }
  bool Active() const;
  // The application that owns the form (its owner chain), or the process's first application.
  TApplication* Application() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnResize;
  TNotifyEvent OnDestroy;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TConstrainedResizeEvent OnConstrainedResize;
  TKeyEvent OnKeyDown;

  // Messages: WM_CLOSE closes, WM_KEYDOWN runs OnKeyDown; kinds add their own and call this one.
  void Dispatch(TMessage& message) override;
  TPoint ClientOrigin() const override { return TPoint{0, 0}; }
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const LayoutHandler& handler) override;

  TForm* AsForm() override { return this; }
  // The window system's close box: closes as Close does.
  void WindowCloseRequest() override { Close(); }
  // The window system moved or resized the window.
  void WindowSystemGeometry() override;
  // Frame of the window around its client area: left, top (with the title bar), right, bottom.
  TRect FrameMetrics() const;

 protected:
  void Resized() override;
  void ApplyVisible() override {}
  void Paint(QPainter& painter) override;

 private:
  void ApplyWindowGeometry();
  void ApplyWindowFlags();
  void PlaceOnFirstShow();
  bool CloseQuery();
  void Constrain(int& w, int& h);
  std::map<std::string, LayoutHandler> handlers_;
  TFormBorderStyle border_style_ = fbsSizeable;
  TBorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  TWindowState window_state_ = wsNormal;
  TPosition position_ = poDefaultPosOnly;
  TRect normal_bounds_;
  bool shown_once_ = false;
  bool created_ = false;
  bool applying_geometry_ = false;
  bool modal_ = false;
  TModalResult modal_result_ = mrNone;
};

// Binds the table's events, builds the layout ":/forms/<name>.layout", then fills the table's
// fields. Throws ELayoutError or Exception (a field's component missing or of another kind).
template <typename F, size_t N>
void LoadBoundLayout(F* form, const std::string& name, const FormBinding<F> (&table)[N]) {
  for (const FormBinding<F>& row : table)
    if (row.kind == FormBinding<F>::kEvent) row.apply(*form);
  form->LoadLayout(name);
  for (const FormBinding<F>& row : table)
    if (row.kind == FormBinding<F>::kField) row.apply(*form);
}

class BELMARIN_API TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // Makes sure the process's Qt application exists.
  void Initialize();
  bool MainFormOnTaskBar() const { return main_form_on_task_bar_; }
  void SetMainFormOnTaskBar(bool b) { main_form_on_task_bar_ = b; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }

  // Creates a form of kind T owned by the application; `ref` is set before the constructor runs,
  // as the platform does. The first form created becomes the main form. On an exception from the
  // constructor `ref` is null again and the exception propagates.
  template <typename T>
  void CreateForm(T*& ref) {
    void* memory = ::operator new(sizeof(T));
    ref = static_cast<T*>(memory);
    T* form;
    try {
      form = new (memory) T(this);
    } catch (...) {
      ref = nullptr;
      ::operator delete(memory);
      throw;
    }
    ref = form;
    if (!main_form_) main_form_ = form;
    form->AfterConstruction();
  }
  TForm* MainForm() const { return main_form_; }

  // Shows the main form and takes messages until Terminate.
  void Run();
  // Takes and dispatches every message waiting now (timers that are due included). Returns when
  // the queue is empty; does not wait.
  void ProcessMessages();
  // Waits for the next message and dispatches it.
  void HandleMessage();
  // A modal loop of this module (for dialogs built on other windows): takes messages, with the
  // message hook, until `finished` answers true or the application terminates. Blocks.
  void ModalLoop(const std::function<bool()>& finished);
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();
  void Restore();
  void ShowException(const std::exception& e);

  TMessageEvent OnMessage;

  // The process's first application (for forms created without one).
  static TApplication* First();
  // The hook call of one message: true when the hook marked it Handled.
  bool RunMessageHook(TMsg& msg);

 private:
  friend class TForm;
  TForm* main_form_ = nullptr;
  bool main_form_on_task_bar_ = false;
  bool terminated_ = false;
  std::string title_;
};

// Queues `msg` for the window's dispatch; FALSE for an unknown window.
BELMARIN_API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Calls the window's dispatch now and returns the message's result; 0 for an unknown window.
BELMARIN_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// Renders the form and its visible controls into a PNG file (works offscreen). False on failure.
BELMARIN_API bool RenderFormToPng(TForm* form, const std::string& path);
