// The correction dialog's creation: thumbnails, bitmaps with the slice palette, and the markers.
#include "core/correction_form.h"

#include <cmath>
#include <string>

#include "engine/drawing/slice_palette.h"

namespace {

// The thumbnails' three arrays are bound by their numbered names.
void BindThumbnails(TBM_CorrectionForm& f) {
  // The layout must number its thumbnail controls 0 to 11 without leading zeros: i = 11 looks up
  // PanelSelect11, ImageSelect11 and PaintBoxSelect11.
  for (int i = 0; i < CorrectionThumbnails; ++i) {
    std::string n = std::to_string(i);
    f.PanelSelect[i] = f.Find<TPanel>("PanelSelect" + n);
    f.ImageSelect[i] = f.Find<TImage>("ImageSelect" + n);
    f.PaintBoxSelect[i] = f.Find<TPaintBox>("PaintBoxSelect" + n);
  }
}

// An 8-bit 512 x 384 bitmap with the slice palette, cleared black.
void PrepareSliceBitmap(TImage* image) {
  // Each pixel is an 8-bit index into the palette. The clearing comes last so that it covers the
  // bitmap in its final format and size.
  TBitmap* b = image->Picture()->Bitmap();
  b->SetPixelFormat(pf8bit);
  b->SetSize(512, 384);
  b->SetPalette(GetSlicePalette());
  ClearImage(image);
}

}  // namespace

void DrawMarkerCircle(TImage* image) {
  // The clear brush leaves the inside of the circle unpainted. CircleRect leaves 10 pixels free on
  // each side of the 41 x 41 marker picture (41 - 31 = 10), so the circle sits in the middle; the
  // coordinates are fixed and do not follow the image's size.
  TCanvas* c = image->Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(MarkerColor);
  c->Pen()->SetWidth(2);
  c->Ellipse(CircleRect.Left, CircleRect.Top, CircleRect.Right, CircleRect.Bottom);
}

TMarkerImage::TMarkerImage(TWinControl* owner) : TImage(owner) {
  SetParent(owner);
  Show();
}

TBM_CorrectionForm::TBM_CorrectionForm(TComponent* owner) : TForm(owner) {
  // Local, so that it is ready however early the library's entry creates the form.
  static const FormBinding<TBM_CorrectionForm> kBindings[] = {
      BindEvent("FormCreate", &TBM_CorrectionForm::FormCreate),
      BindField("PanelSide", &TBM_CorrectionForm::PanelSide),
      BindField("sBitBtnDiscard", &TBM_CorrectionForm::sBitBtnDiscard),
      BindField("sBitBtnAccept", &TBM_CorrectionForm::sBitBtnAccept),
      BindField("sPanel1", &TBM_CorrectionForm::sPanel1),
      BindField("sBitBtnSimpleCorr", &TBM_CorrectionForm::sBitBtnSimpleCorr),
      BindField("sBitBtnAdvancedCorr", &TBM_CorrectionForm::sBitBtnAdvancedCorr),
      BindField("sBitBtnGlyphYes", &TBM_CorrectionForm::sBitBtnGlyphYes),
      BindField("PanelImagesContainer", &TBM_CorrectionForm::PanelImagesContainer),
      BindField("PanelCorrTop", &TBM_CorrectionForm::PanelCorrTop),
      BindField("ImageMarkerBase", &TBM_CorrectionForm::ImageMarkerBase),
      BindField("PanelCorrBott", &TBM_CorrectionForm::PanelCorrBott),
      BindField("PanelCorrLeft", &TBM_CorrectionForm::PanelCorrLeft),
      BindField("PanelCorrRight", &TBM_CorrectionForm::PanelCorrRight),
      BindField("Panel1", &TBM_CorrectionForm::Panel1),
      BindField("PanelCorr", &TBM_CorrectionForm::PanelCorr),
      BindField("ImageCorr", &TBM_CorrectionForm::ImageCorr),
      BindField("PaintBoxCorr", &TBM_CorrectionForm::PaintBoxCorr),
      {"Thumbnails", FormBinding<TBM_CorrectionForm>::kField, BindThumbnails},
  };
  // The control pointers have no initial values, so nothing may read them before this call has
  // bound them.
  LoadBoundLayout(this, "core/BM_CorrectionForm", kBindings);
}

// Nothing is deleted here: Sets only points at the markers, which belong to PanelCorr.
TBM_CorrectionForm::~TBM_CorrectionForm() = default;

void TBM_CorrectionForm::FormCreate(TObject*) {
  // Gives each thumbnail the 4:3 shape of the 512 x 384 bitmaps; a width of 90 gives 67.5, rounded
  // to 68.
  for (TPanel* p : PanelSelect) p->SetHeight(static_cast<int>(std::lround(p->Width() * 0.75)));
  PrepareSliceBitmap(ImageCorr);

  // The markers are made once; the form lives as long as the library.
  if (!markers_made_) {
    // A repeated call skips this block and so adds no second set of 96 markers to PanelCorr; the
    // steps after the block run again.
    markers_made_ = true;
    for (CorrectionSet& s : Sets) s = CorrectionSet{};
    ImageMarkerBase->Hide();
    // Keeps the position and changes only the size; this has to precede the loop, where every
    // marker copies its size from here.
    ImageMarkerBase->SetBounds(ImageMarkerBase->Left(), ImageMarkerBase->Top(), MarkerRect.Width(),
                               MarkerRect.Height());
    DrawMarkerCircle(ImageMarkerBase);
    for (CorrectionSet& s : Sets) {
      for (int i = 0; i < MarkersPerSet; ++i) {
        auto* m = new TMarkerImage(PanelCorr);
        // The marker's constructor shows it, so it is hidden again until it is given a place.
        m->Hide();
        m->SetBounds(0, 0, ImageMarkerBase->Width(), ImageMarkerBase->Height());
        m->SetTransparent(true);
        m->SetTag(0);
        m->Index = i;
        DrawMarkerCircle(m);
        s.Markers[i] = m;
      }
    }
  }

  for (TPanel* p : {PanelCorrLeft, PanelCorrRight, PanelCorrTop, PanelCorrBott, PanelCorr})
    p->SetColor(clBlack);
  // The panel, image and paint box are all disabled. A disabled panel also keeps input from its
  // children, so enabling a thumbnail has to include its panel.
  for (int i = 0; i < CorrectionThumbnails; ++i) {
    PrepareSliceBitmap(ImageSelect[i]);
    ImageSelect[i]->SetEnabled(false);
    PaintBoxSelect[i]->SetEnabled(false);
    PanelSelect[i]->SetEnabled(false);
  }
  sBitBtnSimpleCorr->SetDown(false);
  sBitBtnAdvancedCorr->SetDown(true);
  for (TsBitBtn* b : {sBitBtnSimpleCorr, sBitBtnAdvancedCorr}) {
    // Setting a kind brings in that kind's standard glyph, so the glyph is removed afterwards; in
    // the opposite order it would come back.
    b->SetKind(bkYes);
    b->SetGlyph(nullptr);
  }
}
