// TControl and TWinControl: position and size, alignment, visibility, enabled state, caption,
// font and colour, focus, and the mouse events, over one Qt widget per control.
//
// Each control keeps its own bounds (Left, Top, Width, Height, relative to its parent's client
// area) and lays out its aligned children itself, in the platform's order: top, bottom, left,
// right, then client; within one kind by position (top edge for top, bottom edge for bottom, ...),
// ties in child order. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/classes.h"
#include "platform/vcl/graphics.h"

class QWidget;
class QPainter;
class TWinControl;
class TForm;

class BELMARIN_API TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  // Appends the control to the new parent's children (last in their order).
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  virtual void SetClientWidth(int w) { SetWidth(w); }
  virtual void SetClientHeight(int h) { SetHeight(h); }
  TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent up to the form visible, and the form shown.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool e);
  // Enabled here and in every parent.
  bool EnabledInParents() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& c);
  TFont* Font() { return &font_; }
  void SetFont(const TFont* f) { font_.Assign(*f); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool p);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool p);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool a);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }

  void BringToFront();
  void SendToBack();
  void Invalidate();
  void Repaint();
  void Update();
  void Refresh() { Repaint(); }

  // The form the control sits on, or null.
  TForm* ParentForm() const;
  // The control as a form (a top-level window): forms answer themselves, other kinds null.
  virtual TForm* AsForm() { return nullptr; }
  const TForm* AsForm() const { return const_cast<TControl*>(this)->AsForm(); }
  // The window system asks the control's window to close, or moved or resized it (called by the
  // control's widget; only top-level windows act on them).
  virtual void WindowCloseRequest() {}
  virtual void WindowSystemGeometry() {}
  QWidget* Widget() const { return widget_; }
  // The control of a widget (or of its nearest ancestor that belongs to one), or null.
  static TControl* FromWidget(const QWidget* widget);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const struct LayoutHandler& handler) override;
  // The skin changed: colours and look follow.
  void SkinChanged() { ApplyPalette(); Invalidate(); }

  // Draws the control (custom-drawn kinds). `painter` covers the whole control.
  virtual void Paint(QPainter& painter);
  // The colour drawn as background: own colour, or the parent's while ParentColor is set.
  TColor EffectiveColor() const;

 protected:
  // Takes ownership of the control's widget; called once by each kind's constructor.
  void InitWidget(QWidget* widget);
  // Size and position changed (after the widget followed).
  virtual void Resized() {}
  virtual void FontChanged();
  virtual void ColorChanged();
  // AutoSize: the size the content wants (width, height); false when it has none.
  virtual bool ContentSize(int& w, int& h) { (void)w; (void)h; return false; }
  void AdjustSize();
  void ApplyGeometry();
  virtual void ApplyPalette();
  // Updates the widget's visibility from Visible (not for forms).
  virtual void ApplyVisible();

  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  QWidget* widget_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TFont font_;
  bool parent_font_ = true;
  bool syncing_font_ = false;
  TColor color_ = clBtnFace;
  bool parent_color_ = false;
  bool transparent_ = false;
  bool auto_size_ = false;
  bool mouse_pressed_ = false;
  std::string hint_;
};

// A control that holds other controls and has a window handle.
class BELMARIN_API TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  HWND Handle() const { return handle_; }
  static TWinControl* FromHandle(HWND h);

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }

  bool CanFocus() const;
  // Throws Exception when the control cannot take the focus.
  void SetFocus();
  bool Focused() const;
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool t) { tab_stop_ = t; }
  bool DoubleBuffered() const { return double_buffered_; }
  void SetDoubleBuffered(bool d) { double_buffered_ = d; }

  // Lays the aligned children out again.
  void Realign();
  // Stops and restarts alignment (the layout loader holds it while it builds).
  void DisableAlign() { ++align_disabled_; }
  void EnableAlign();
  // Ends a DisableAlign without aligning (the loader aligns in layout order itself).
  void EnableAlignSilently() {
    if (align_disabled_ > 0) --align_disabled_;
  }
  // The first alignment after building: children stack from each edge inwards in child order,
  // hidden ones included, so that a child shown later finds its place.
  void AlignInLayoutOrder();

  // The window's message handling: WndProc hands every message to Dispatch, which a form kind may
  // override to map messages to its own methods, falling back to the inherited Dispatch.
  void WndProc(TMessage& message) { Dispatch(message); }
  virtual void Dispatch(TMessage& message);
  // Client origin inside the widget (borders) and the rectangle left to aligned children.
  virtual TPoint ClientOrigin() const { return TPoint{0, 0}; }
  virtual TRect AlignRect() const { return ClientRect(); }

  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  void Resized() override;
  void FontChanged() override;
  void ColorChanged() override;
  void AlignControls(bool layout_order);
  friend class TControl;
  std::vector<TControl*> controls_;
  HWND handle_ = 0;
  bool tab_stop_ = false;
  bool double_buffered_ = false;
  int align_disabled_ = 0;
  bool aligning_ = false;
};

// A control without a window handle of its own (label, image, paint box).
class BELMARIN_API TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
  const char* ClassName() const override { return "TGraphicControl"; }
};

// Qt-side helpers shared by the kinds.
namespace vclqt {
// Makes sure the process has its Qt application (the event loop all modules share).
BELMARIN_API void EnsureApplication();
// Releases the forms of every module of the process. A host program calls it last, before it
// returns from main: a linked library that releases its forms at unload would do so during the
// exit, after Qt's per-thread data is gone, and fail.
BELMARIN_API void ReleaseAllForms();
// The virtual key code of a Qt key (0 when it has none).
BELMARIN_API WORD VirtualKeyFromQt(int qt_key);
}  // namespace vclqt
