// TDarkForm's layout: FormResize scales the command column to the window's height and fits its
// font, lays out the image row, the top view and the volume label; WMSizing and
// FormConstrainedResize hold the window to the desktop work area.
#include "core/dark_form_layout.h"

#include <algorithm>
#include <cstdio>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "platform/os/win_messages.h"

namespace {

// The single-precision factors of the font fit.
constexpr float kFit90 = 0.9f;
constexpr float kFit85 = 0.85f;
constexpr float kFit60 = 0.6f;
constexpr float kFit80 = 0.8f;

// trunc(n x f), the product formed in extended precision.
int Trunc(int n, long double f) { return static_cast<int>(static_cast<long double>(n) * f); }

// The design height recorded in a control's Tag (height x 65536 + width).
int DesignHeight(const TControl* c) { return static_cast<int32_t>(c->Tag()) >> 16; }

bool IsSkinnedPanel(const TControl* c) { return dynamic_cast<const TsPanel*>(c) != nullptr; }

}  // namespace

float CtrlsScale(int ctrls_height, int design_ctrls_height) {
  return static_cast<float>(static_cast<long double>(ctrls_height) /
                            (static_cast<long double>(design_ctrls_height) * 0.9L));
}

int ScaledHeight(int h, float factor) { return Trunc(h, factor); }

int FitCommandFont(const std::vector<FontFitItem>& items, const MeasureText& measure, int floor) {
  int size = 30;
  for (;;) {
    int reduced = 0;
    for (const FontFitItem& item : items) {
      int tw = 0, th = 0;
      measure(size, item.caption, &tw, &th);
      bool too_large = false;
      float factor = kFit90;
      switch (item.kind) {
        case FontFitItem::kPanelCaption:
          too_large = Trunc(item.width, kFit90) < tw || Trunc(item.height, kFit90) < th;
          break;
        case FontFitItem::kButtonWithGlyph:
          too_large = Trunc(item.width, 0.75L) < tw || Trunc(item.height, 0.5L) < th;
          factor = kFit80;
          break;
        case FontFitItem::kButton:
          too_large = Trunc(item.width, kFit85) < tw || Trunc(item.height, kFit60) < th;
          break;
      }
      if (too_large) {
        reduced = Trunc(size, factor);
        break;
      }
    }
    if (!reduced) return size;
    // The fit has no end of its own when a caption fits at no size; it stops at the floor.
    if (reduced <= floor) return floor;
    size = reduced;
  }
}

ImageRow LayImageRow(int row_width) {
  ImageRow row;
  row.gap = 4;
  row.hori = (row_width / 2) & ~7;
  row.vert = row_width - row.hori - row.gap;
  if (row.hori - row.vert > 0) row.gap = row.hori - row.vert;
  return row;
}

void AdjustSizingRect(TRect* r) {
  if (r->Right - r->Left + 1 < 1024) r->Right = r->Left + 1024;
  r->Right &= ~15;  // toward minus infinity, also for negative coordinates
  if (r->Bottom - r->Top + 1 < 768) r->Bottom = r->Top + 768;
  r->Bottom &= ~15;
}

void TDarkForm::FormResize(TObject*) {
  if (WindowState() == wsNormal) {
    SetWindowState(wsMaximized);
    if (TApplication* app = Application()) app->ProcessMessages();
  }

  // Containers and, where they hold more than two controls, their spacers and caption panels.
  const float scale = CtrlsScale(sPanelCtrls->Height(), DesignCtrlsHeight);
  for (TsPanel* container : ButtonContainers) {
    if (!container) continue;
    container->SetHeight(ScaledHeight(DesignHeight(container), scale));
    if (container->ControlCount() <= 2) continue;
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      const int h = DesignHeight(c);
      if (dynamic_cast<TsBitBtn*>(c) && c->Align() == alBottom) {
        c->SetHeight(ScaledHeight(h, scale));
      } else if (IsSkinnedPanel(c) && c->Align() == alTop) {
        c->SetHeight(ScaledHeight(h, scale));
      } else if (IsSkinnedPanel(c) && c->Align() == alBottom) {
        c->SetHeight(Trunc(h, static_cast<long double>(scale) * 0.75L));
      }
    }
  }

  // Font fit of the command panel over the containers' direct children.
  std::vector<FontFitItem> items;
  for (TsPanel* container : ButtonContainers) {
    if (!container) continue;
    for (int i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (auto* panel = dynamic_cast<TsPanel*>(c)) {
        if (panel->ShowCaption())
          items.push_back({FontFitItem::kPanelCaption, c->Width(), c->Height(), c->Caption()});
      } else if (auto* button = dynamic_cast<TsBitBtn*>(c)) {
        if (!c->Caption().empty())
          items.push_back({button->Glyph()->Handle() ? FontFitItem::kButtonWithGlyph : FontFitItem::kButton,
                           c->Width(), c->Height(), c->Caption()});
      }
    }
  }
  HDC dc = GetDC(sPanelCtrls->Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(sPanelCtrls->Font());
  const int size = FitCommandFont(
      items,
      [&canvas](int points, const std::string& text, int* w, int* h) {
        canvas.Font()->SetSize(points);
        *w = canvas.TextWidth(text);
        *h = canvas.TextHeight(text);
      },
      MinCommandFontSize);
  sPanelCtrls->Font()->SetSize(size);
  ReleaseDC(sPanelCtrls->Handle(), dc);

  // Row of plane images.
  // The gap goes last: the client-aligned vertical image then takes what the gap leaves.
  const ImageRow row = LayImageRow(PanelScanImgs->Width());
  ImageHori->SetWidth(row.hori);
  ImageVert->SetWidth(row.vert);
  PanelImgSpace->SetWidth(row.gap);

  // Result top view, centred at the bottom of the image area.
  const int roi = std::max(ImageHori->Width(), ImageHori->Height()) / 4;
  sPanelROI->SetBounds((sPanelImgs->Width() - roi) / 2,
                       sPanelImgs->Height() - roi - 1 - sPanelImgs->BevelWidth(), roi, roi);

  // Volume label to the right of the top view.
  TFont font;
  font.Assign(*sPanelCtrls->Font());
  font.SetSize(std::min(static_cast<int>(sPanelCtrls->Font()->Size() * 1.5), sPanelROI->Height() / 5));
  font.SetColor(clWhite);
  sLabelCurrVolume->SetFont(&font);
  char caption[32];
  std::snprintf(caption, sizeof caption, " %i ml ", VolumeValid ? CurrentVolume : 0);
  sLabelCurrVolume->SetCaption(caption);
  sLabelCurrVolume->SetLeft(sPanelROI->Left() + sPanelROI->Width() + sPanelROI->Width() / 10);
  sLabelCurrVolume->SetTop(sPanelROI->Top() + sPanelROI->Height() - sLabelCurrVolume->Height() -
                           sPanelROI->Height() / 10);
  sLabelCurrVolume->SetVisible(sPanelROI->Visible());
}

void TDarkForm::WMSizing(TMessage& message) {
  auto* r = reinterpret_cast<TRect*>(message.LParam);
  if (r) AdjustSizingRect(r);
  Invalidate();
}

void TDarkForm::FormConstrainedResize(TObject*, int& MinWidth, int& MinHeight, int& MaxWidth,
                                      int& MaxHeight) {
  const TRect wa = Screen()->WorkAreaRect();
  MinWidth = MaxWidth = wa.Width();
  MinHeight = MaxHeight = wa.Height();
}
