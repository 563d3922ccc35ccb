// TBM_CorrectionForm, the dialog for correcting a bladder outline by hand: a large slice image with
// circular markers and a column of twelve slice thumbnails. The library creates it at start-up;
// its creation prepares the images and the 96 markers (eight for each thumbnail's slice). Nothing
// opens it. User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

// One circular marker on the large image.
class TMarkerImage : public TImage {
 public:
  // Creates the image owned by `owner`, which also becomes its parent, and shows it.
  explicit TMarkerImage(TWinControl* owner);
  const char* ClassName() const override { return "TMarkerImage"; }

  float X = 0;     // position in pixels within the parent
  float Y = 0;
  float RelX = 0;  // X / (parent width - 1)
  float RelY = 0;  // Y / (parent height - 1)
  int32_t Index = 0;  // number 0..7 within its set
};

// The marker picture's rectangle and the circle's within it.
inline constexpr TRect MarkerRect{0, 0, 41, 41};
inline constexpr TRect CircleRect{10, 10, 31, 31};
// Green of the marker circle.
constexpr TColor MarkerColor = 0x00FF00;

constexpr int CorrectionThumbnails = 12;
constexpr int MarkersPerSet = 8;

// The working record of one thumbnail's slice: its eight markers.
struct CorrectionSet {
  TMarkerImage* Markers[MarkersPerSet] = {};
};

class TBM_CorrectionForm : public TForm {
 public:
  explicit TBM_CorrectionForm(TComponent* owner);
  ~TBM_CorrectionForm() override;
  const char* ClassName() const override { return "TBM_CorrectionForm"; }

  // After the controls exist: sizes the thumbnails, prepares the bitmaps, creates the markers.
  void FormCreate(TObject* Sender);

  CorrectionSet Sets[CorrectionThumbnails];

  TPanel* PanelSide;
  TPanel* PanelSelect[CorrectionThumbnails];
  TImage* ImageSelect[CorrectionThumbnails];
  TPaintBox* PaintBoxSelect[CorrectionThumbnails];
  TsBitBtn* sBitBtnDiscard;
  TsBitBtn* sBitBtnAccept;
  TsPanel* sPanel1;
  TsBitBtn* sBitBtnSimpleCorr;
  TsBitBtn* sBitBtnAdvancedCorr;
  TsBitBtn* sBitBtnGlyphYes;
  TPanel* PanelImagesContainer;
  TPanel* PanelCorrTop;
  TImage* ImageMarkerBase;
  TPanel* PanelCorrBott;
  TPanel* PanelCorrLeft;
  TPanel* PanelCorrRight;
  TPanel* Panel1;
  TPanel* PanelCorr;
  TImage* ImageCorr;
  TPaintBox* PaintBoxCorr;

 private:
  bool markers_made_ = false;
};

// The instance, created at start-up by the library's entry.
extern TBM_CorrectionForm* BM_CorrectionForm;

// Draws the marker circle on the image's canvas with a clear brush and a green pen 2 pixels wide.
void DrawMarkerCircle(TImage* image);
