// The gender, hysterectomy and depth buttons, the depth table, and the gender silhouette overlay.
#include "core/gender_and_depth.h"

#include "core/core_state.h"
#include "core/dark_form.h"
#include "engine/conversion/scan_conversion.h"
#include "engine/link/probe_commands.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "engine/text/lang_table.h"
#include "platform/probe/probe_facts.h"

namespace {

// The probe's depth table, as the main window applies it.
constexpr DepthConfig kDepthTable[ProbeDepthCount] = {
    {ProbeDepths[0].PixelSize, ProbeDepths[0].LabelPixelSize, ProbeDepths[0].ApexDistance},
    {ProbeDepths[1].PixelSize, ProbeDepths[1].LabelPixelSize, ProbeDepths[1].ApexDistance},
    {ProbeDepths[2].PixelSize, ProbeDepths[2].LabelPixelSize, ProbeDepths[2].ApexDistance},
};

}  // namespace

// The range test keeps a bad depth from indexing outside the three table rows. The pointer refers
// to static constant data, so callers may keep it and must not free it.
const DepthConfig* DepthConfigOf(int depth) {
  if (depth < 0 || depth >= ProbeDepthCount) return nullptr;
  return &kDepthTable[depth];
}

// DepthSetting has to be stored before this call, since the row is looked up from it. The null
// check comes before the first assignment, so the two scales and the geometry change together or
// not at all.
void SelectDepthConfig() {
  const DepthConfig* config = DepthConfigOf(DepthSetting);
  if (!config) return;
  PixelSize = config->PixelSize;
  LabelPixelSize = config->LabelPixelSize;
  SetScanGeometry(SectorAngle, config->Geometry, 128, 128);
}

TRect GenderOverlayRect(int control_width, int bitmap_width, int W, int H) {
  if (control_width <= 0 || bitmap_width <= 0) return TRect{};
  // Bitmap pixels per screen pixel.
  const float k = 1.0f / (static_cast<float>(control_width) / static_cast<float>(bitmap_width));
  // Adding 31 and clearing the low five bits rounds a whole size up to a multiple of 32. With a
  // control 256 wide, a bitmap 512 wide and W = 100, k is 2, 200 + 31 = 231 becomes 224, and right
  // is 233.
  const int right = (static_cast<int>(static_cast<float>(W) * k + 31.0f) & ~31) + 9;
  const int bottom = (static_cast<int>(static_cast<float>(H) * k + 31.0f) & ~31) + 9;
  return TRect{10, 10, right, bottom};
}

// Works in stages: Sender sets the Down states, and glyphs, caption and DepthSetting are then
// derived from those states. A null Sender matches no button, so it only refreshes the display and
// skips the scan restart and volume reset at the end.
void TDarkForm::sBitBtnGenderAndScanDepthClick(TObject* Sender) {
  TsBitBtn* const depth_buttons[3] = {sBitBtnScanDepth10, sBitBtnScanDepth16, sBitBtnScanDepth23};
  const TBitmap* mark = sBitBtnGlyphOk->Glyph();

  // Both Down states are set here because SetGender calls this handler directly, without a real
  // click on the button.
  if (Sender == sBitBtnGenderFemale) {
    sBitBtnGenderFemale->SetDown(true);
    sBitBtnGenderMale->SetDown(false);
  } else if (Sender == sBitBtnGenderMale) {
    sBitBtnGenderFemale->SetDown(false);
    sBitBtnGenderMale->SetDown(true);
    sBitBtnHysterectomy->SetGlyph(nullptr);
    sBitBtnHysterectomy->SetDown(false);
  }

  std::string text;
  if (sBitBtnGenderFemale->Down()) {
    sBitBtnGenderFemale->SetGlyph(mark);
    sBitBtnGenderMale->SetGlyph(nullptr);
    text = ": " + TranslateCaption("FEMALE");
    sBitBtnHysterectomy->SetVisible(true);
    sBitBtnHysterectomy->SetEnabled(true);
  } else {
    sBitBtnGenderFemale->SetGlyph(nullptr);
    sBitBtnGenderMale->SetGlyph(mark);
    text = ": " + TranslateCaption("MALE");
    sBitBtnHysterectomy->SetVisible(false);
    sBitBtnHysterectomy->SetEnabled(false);
  }

  // The glyph, not Down, tells whether the option is on, so each click toggles it. This must
  // precede the caption, which reads Down.
  if (Sender == sBitBtnHysterectomy) {
    if (sBitBtnHysterectomy->Glyph()->Empty()) {
      sBitBtnHysterectomy->SetGlyph(mark);
      sBitBtnHysterectomy->SetDown(true);
    } else {
      sBitBtnHysterectomy->SetGlyph(nullptr);
      sBitBtnHysterectomy->SetDown(false);
    }
  }

  bool depth_click = false;
  for (TsBitBtn* b : depth_buttons) depth_click = depth_click || Sender == b;
  if (depth_click)
    for (TsBitBtn* b : depth_buttons) b->SetDown(b == Sender);

  // If no depth button is down, DepthSetting keeps its value.
  if (sBitBtnScanDepth10->Down()) DepthSetting = 0;
  else if (sBitBtnScanDepth16->Down()) DepthSetting = 1;
  else if (sBitBtnScanDepth23->Down()) DepthSetting = 2;
  for (int i = 0; i < 3; ++i) depth_buttons[i]->SetGlyph(i == DepthSetting ? mark : nullptr);

  if (sBitBtnGenderFemale->Down() && sBitBtnHysterectomy->Enabled() && sBitBtnHysterectomy->Down())
    text += " - " + TranslateCaption("Hyst");
  static const char* const kDepthTexts[3] = {" (10cm)", " (16cm)", " (23cm)"};
  if (DepthSetting >= 0 && DepthSetting <= 2) text += kDepthTexts[DepthSetting];
  sLabelTheGenderPediatricObese->SetCaption(text);

  // Runs after DepthSetting is updated, because SelectDepthConfig reads it. Gender clicks skip the
  // reconnection and the state reset.
  if (depth_click) {
    SelectDepthConfig();
    // The probe timer corrects ProbeConnected at its next tick; the result is not needed here.
    ConnectProbe();
    ChangeScanState(ssReset);
  }

  FocusPanel(sPanelImgs);

  if (Sender) {
    OnClickScanHandler(sBitBtnRestartResidual);
    ResetVolumes(false);
  }
}

void TDarkForm::DrawGenderOverlay(TImage* image, bool female, bool vertical) {
  if (!OverlayActive || !image) return;
  TImage* silhouette = female ? (vertical ? ImageFemaleVert : ImageFemaleHoriz)
                              : (vertical ? ImageMaleVert : ImageMaleHoriz);
  // ImageFemaleHoriz supplies the size for all four silhouettes, so each is stretched into the
  // same rectangle.
  const int W = ImageFemaleHoriz->Picture()->Width();
  const int H = ImageFemaleHoriz->Picture()->Height();
  TBitmap* bitmap = image->Picture()->Bitmap();
  const TRect r = GenderOverlayRect(image->Width(), bitmap->Width(), W, H);
  // Besides zero widths, this catches an empty silhouette: W = 0 gives right = 9, left of the
  // starting 10.
  if (r.Right <= r.Left) return;
  bitmap->Canvas()->StretchDraw(r, silhouette->Picture()->Bitmap());
}
