// The skinned kinds and the skin manager. While a skin manager is active, skinned controls draw
// with its colour scheme; otherwise they look like the plain kinds. The built-in schemes are
// "Cold (internal)" and "WMP11 (internal)".
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/std_controls.h"

struct SkinScheme {
  const char* name;
  TColor form;
  TColor panel;
  TColor panel_text;
  TColor border;
  TColor button_top;
  TColor button_bottom;
  TColor button_down;
  TColor button_text;
  TColor disabled_text;
};

class BELMARIN_API TsSkinManager : public TComponent {
 public:
  explicit TsSkinManager(TComponent* owner);
  ~TsSkinManager() override;
  const char* ClassName() const override { return "TsSkinManager"; }
  bool Active() const { return active_; }
  // Switching repaints every control of the process.
  void SetActive(bool a);
  const std::string& SkinName() const { return skin_name_; }
  // One of InternalSkins(); another name is refused (false).
  bool SetSkinName(const std::string& name);
  static std::vector<std::string> InternalSkins();
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

  // The scheme in effect for skinned controls, or null when no manager is active.
  static const SkinScheme* Current();

 private:
  bool active_ = false;
  std::string skin_name_ = "Cold (internal)";
};

// Skins a form's frame and background while a manager is active; no other behaviour.
class BELMARIN_API TsSkinProvider : public TComponent {
 public:
  explicit TsSkinProvider(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TsSkinProvider"; }
};

class BELMARIN_API TsPanel : public TPanel {
 public:
  explicit TsPanel(TComponent* owner) : TPanel(owner) {}
  const char* ClassName() const override { return "TsPanel"; }

 protected:
  TColor FaceColor() const override;
  TColor TextColor() const override;
};

class BELMARIN_API TsLabel : public TCustomLabel {
 public:
  explicit TsLabel(TComponent* owner) : TCustomLabel(owner) {}
  const char* ClassName() const override { return "TsLabel"; }

 protected:
  TColor TextColor() const override;
  TColor BackColor() const override;
};

class BELMARIN_API TsButton : public TButton {
 public:
  explicit TsButton(TComponent* owner) : TButton(owner) {}
  const char* ClassName() const override { return "TsButton"; }

 protected:
  void PaintFace(QPainter& painter, bool down) override;
  TColor PaintTextColor() const override;
};

class BELMARIN_API TsBitBtn : public TButtonControl {
 public:
  explicit TsBitBtn(TComponent* owner);
  const char* ClassName() const override { return "TsBitBtn"; }
  TBitmap* Glyph() { return parts_.Glyph(); }
  void SetGlyph(const TBitmap* glyph);
  TBitBtnKind Kind() const { return parts_.Kind(); }
  void SetKind(TBitBtnKind k);
  // A latched, pressed look; a click does not change it.
  bool Down() const { return down_; }
  void SetDown(bool d) { down_ = d; Invalidate(); }
  bool SetLayoutProperty(const std::string& name, const LayoutValue& value) override;

 protected:
  TBitmap* PaintGlyph() override { return parts_.Glyph()->Empty() ? nullptr : parts_.Glyph(); }
  bool PaintDown() const override;
  void PaintFace(QPainter& painter, bool down) override;
  TColor PaintTextColor() const override;

 private:
  BitButtonParts parts_;
  bool down_ = false;
};

class BELMARIN_API TsCheckBox : public TCustomCheckBox {
 public:
  explicit TsCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
  const char* ClassName() const override { return "TsCheckBox"; }

 protected:
  void ApplyPalette() override;
};
