// The control kinds: panel, label, buttons, check box, combo box, labelled edit, memo, progress
// bar, image and paint box. The skinned kinds (skins.h) share the Custom bases here, so that a
// skinned label is not a TLabel and a skinned bit button is not a TButton, as on the platform.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/controls.h"

class BELMARIN_API TCustomPanel : public TWinControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  const char* ClassName() const override { return "TCustomPanel"; }
  bool ShowCaption() const { return show_caption_; }
  void SetShowCaption(bool s) { show_caption_ = s; Invalidate(); }
  TBevelCut BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TBevelCut b);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int w);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle b);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; Invalidate(); }
  TVerticalAlignment VerticalAlignment() const { return vertical_alignment_; }
  void SetVerticalAlignment(TVerticalAlignment a) { vertical_alignment_ = a; Invalidate(); }

  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;
  TRect AlignRect() const override;
  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  // Colours the panel draws with (the skinned panel takes its skin's).
  virtual TColor FaceColor() const { return EffectiveColor(); }
  virtual TColor TextColor() const { return font_.Color(); }
  void BordersChanged();
  bool show_caption_ = true;
  TBevelCut bevel_outer_ = bvRaised;
  TBevelCut bevel_inner_ = bvNone;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TBorderStyle border_style_ = bsNone;
  TAlignment alignment_ = taCenter;
  TVerticalAlignment vertical_alignment_ = taVerticalCenter;
};

class BELMARIN_API TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
  const char* ClassName() const override { return "TPanel"; }
};

class BELMARIN_API TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner);
  const char* ClassName() const override { return "TCustomLabel"; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; Invalidate(); }
  TVerticalAlignment Layout() const { return layout_; }
  void SetLayout(TVerticalAlignment l) { layout_ = l; Invalidate(); }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool w) { word_wrap_ = w; AdjustSize(); Invalidate(); }
  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  bool ContentSize(int& w, int& h) override;
  virtual TColor TextColor() const { return font_.Color(); }
  // Colour of the background when the label is not transparent (the skinned label takes its skin's).
  virtual TColor BackColor() const { return EffectiveColor(); }
  TAlignment alignment_ = taLeftJustify;
  TVerticalAlignment layout_ = taAlignTop;
  bool word_wrap_ = false;
};

class BELMARIN_API TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
  const char* ClassName() const override { return "TLabel"; }
};

// Push-button base: caption, ModalResult (set on the form on a click), Default, Cancel.
class BELMARIN_API TButtonControl : public TWinControl {
 public:
  // `own_widget` false: the kind makes its own widget (check boxes).
  explicit TButtonControl(TComponent* owner, bool own_widget = true);
  const char* ClassName() const override { return "TButtonControl"; }
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult r) { modal_result_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  // Sets the form's modal result first, then runs OnClick.
  void Click() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  // Glyph of bit buttons (null without one) and the pressed look.
  virtual TBitmap* PaintGlyph() { return nullptr; }
  virtual bool PaintDown() const;
  virtual void PaintFace(QPainter& painter, bool down);
  // Colour of the caption of an enabled button (the skinned kinds take their skin's).
  virtual TColor PaintTextColor() const;
  TModalResult modal_result_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

class BELMARIN_API TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner) : TButtonControl(owner) {}
  const char* ClassName() const override { return "TButton"; }
};

// The glyph and kind of a bit button. Kind OK, Cancel, Yes, ... set the standard glyph and modal
// result; the caption stays as given.
class BELMARIN_API BitButtonParts {
 public:
  BitButtonParts();
  TBitmap* Glyph() { return glyph_.get(); }
  TBitBtnKind Kind() const { return kind_; }
  // Returns the modal result the kind implies.
  TModalResult SetKind(TBitBtnKind k);

 private:
  std::unique_ptr<TBitmap> glyph_;
  TBitBtnKind kind_ = bkCustom;
};

// The platform's standard glyph of a button kind (18 x 18, transparent bottom-left colour).
BELMARIN_API void DrawStandardGlyph(TBitBtnKind kind, TBitmap* target);

class BELMARIN_API TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);
  const char* ClassName() const override { return "TBitBtn"; }
  TBitmap* Glyph() { return parts_.Glyph(); }
  // Copies the picture; null removes the glyph.
  void SetGlyph(const TBitmap* glyph);
  TBitBtnKind Kind() const { return parts_.Kind(); }
  void SetKind(TBitBtnKind k) { modal_result_ = parts_.SetKind(k); Invalidate(); }
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  TBitmap* PaintGlyph() override { return parts_.Glyph()->Empty() ? nullptr : parts_.Glyph(); }
  BitButtonParts parts_;
};

class BELMARIN_API TCustomCheckBox : public TButtonControl {
 public:
  explicit TCustomCheckBox(TComponent* owner);
  const char* ClassName() const override { return "TCustomCheckBox"; }
  bool Checked() const { return checked_; }
  // A change of state runs OnClick, as on the platform.
  void SetChecked(bool c);
  void SetCaption(const std::string& c) override;
  void Paint(QPainter&) override {}
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  void ApplyPalette() override;
  bool checked_ = false;
};

class BELMARIN_API TCheckBox : public TCustomCheckBox {
 public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
  const char* ClassName() const override { return "TCheckBox"; }
};

class BELMARIN_API TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  const char* ClassName() const override { return "TComboBox"; }
  TStrings* Items() { return &items_; }
  int ItemIndex() const { return item_index_; }
  // Does not run OnChange (only the user's choice does).
  void SetItemIndex(int i);
  // The chosen item's text (drop-down list), or the edited text.
  std::string Text() const;
  void SetText(const std::string& t);
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int n);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  TNotifyEvent OnChange;
  void MouseUp(TMouseButton, TShiftState, int, int) override {}
  void Paint(QPainter&) override {}
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const LayoutHandler& handler) override;
  // The user chose item i (the widget's signal, and tests acting as the user).
  void UserSelect(int i);

 private:
  void SyncItems();
  TStringList items_;
  int item_index_ = -1;
  int drop_down_count_ = 8;
  TComboBoxStyle style_ = csDropDown;
  std::string text_;
  bool syncing_ = false;
};

class TLabeledEdit;

// The caption label of a labelled edit box: owned by the edit, placed above it.
class BELMARIN_API TBoundLabel : public TCustomLabel {
 public:
  explicit TBoundLabel(TLabeledEdit* edit);
  const char* ClassName() const override { return "TBoundLabel"; }
  void SetCaption(const std::string& c) override;

 private:
  TLabeledEdit* edit_;
};

class BELMARIN_API TLabeledEdit : public TWinControl {
 public:
  explicit TLabeledEdit(TComponent* owner);
  ~TLabeledEdit() override;
  const char* ClassName() const override { return "TLabeledEdit"; }
  TBoundLabel* EditLabel() { return label_; }
  std::string Text() const;
  // Runs OnChange when the text changes, as every change does.
  void SetText(const std::string& t);
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char c);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool r);
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int n);
  TNotifyEvent OnChange;
  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool e) override;
  void MouseUp(TMouseButton, TShiftState, int, int) override {}
  void Paint(QPainter&) override {}
  void PlaceLabel();
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const LayoutHandler& handler) override;

 protected:
  void ApplyPalette() override;

 private:
  TBoundLabel* label_;
  char password_char_ = 0;
  bool read_only_ = false;
  int max_length_ = 0;
};

class BELMARIN_API TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  const char* ClassName() const override { return "TMemo"; }
  TStrings* Lines() { return &lines_; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool r);
  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle s);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool w);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  TNotifyEvent OnChange;
  void MouseUp(TMouseButton, TShiftState, int, int) override {}
  void Paint(QPainter&) override {}
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;
  bool SetLayoutEvent(const std::string& name, const LayoutHandler& handler) override;

 protected:
  void ApplyPalette() override;

 private:
  void ApplyWrap();
  TStringList lines_;
  bool read_only_ = false;
  TScrollStyle scroll_bars_ = ssNone;
  bool word_wrap_ = true;
  TAlignment alignment_ = taLeftJustify;
  bool syncing_ = false;
};

class BELMARIN_API TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  const char* ClassName() const override { return "TProgressBar"; }
  int Min() const { return min_; }
  void SetMin(int v) { min_ = v; Invalidate(); }
  int Max() const { return max_; }
  void SetMax(int v) { max_ = v; Invalidate(); }
  int Position() const { return position_; }
  // Kept within Min..Max.
  void SetPosition(int v);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool s) { smooth_ = s; Invalidate(); }
  TProgressBarState State() const { return state_; }
  void SetState(TProgressBarState s) { state_ = s; Invalidate(); }
  // Fill colour of the state: green, red, yellow.
  static TColor StateColor(TProgressBarState s);
  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 private:
  int min_ = 0, max_ = 100, position_ = 0;
  bool smooth_ = false;
  TProgressBarState state_ = pbsNormal;
};

class BELMARIN_API TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  const char* ClassName() const override { return "TImage"; }
  TPicture* Picture() { return picture_.get(); }
  // The picture's bitmap canvas; an empty picture first becomes a bitmap of the image's size.
  TCanvas* Canvas();
  bool Stretch() const { return stretch_; }
  void SetStretch(bool s) { stretch_ = s; Invalidate(); }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool p) { proportional_ = p; Invalidate(); }
  bool Center() const { return center_; }
  void SetCenter(bool c) { center_ = c; Invalidate(); }
  // Where the picture is drawn inside the control.
  TRect DestRect() const;
  void Paint(QPainter& painter) override;
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  bool ContentSize(int& w, int& h) override;

 private:
  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false, proportional_ = false, center_ = false;
};

class BELMARIN_API TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* owner);
  ~TPaintBox() override;
  const char* ClassName() const override { return "TPaintBox"; }
  // The drawing surface during OnPaint (a bitmap of the control's size).
  TCanvas* Canvas();
  TNotifyEvent OnPaint;
  void Paint(QPainter& painter) override;
  bool SetLayoutEvent(const std::string& name, const LayoutHandler& handler) override;

 private:
  std::unique_ptr<TBitmap> surface_;
};

// Draws `bitmap` into `target` of a painter; its transparent colour is left out when the bitmap
// or the caller asks for transparency.
void PaintBitmap(QPainter& painter, const TRect& target, const TBitmap* bitmap,
                 bool transparent = false);
