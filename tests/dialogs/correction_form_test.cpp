// The correction dialog as its creation leaves it: thumbnails, slice bitmaps, the 96 markers.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <set>

#include "core/correction_form.h"
#include "engine/drawing/slice_palette.h"
#include "platform/vcl/skins.h"
#include "tests/dialogs/dialogs_support.h"

namespace {

// Checks the correction dialog as it stands straight after creation, with no scan loaded. Each
// test works on a new form, reached through the global BM_CorrectionForm that CreateForm fills and
// TearDown deletes. Two tests read properties and bitmaps without showing the form; the last shows
// it under an active skin, renders it to a PNG and reads pixels back from the file.
class CorrectionFixture : public ::testing::Test {
 protected:
  void SetUp() override { app_.CreateForm(BM_CorrectionForm); }
  void TearDown() override {
    delete BM_CorrectionForm;
    // The pointer is global and outlives the fixture, so it must not keep the address of a deleted
    // form into the next test.
    BM_CorrectionForm = nullptr;
  }
  // As a member it is destroyed after TearDown has run, so the form is deleted while its
  // application object still exists.
  TApplication app_;
};

// The bitmap is 512 x 384 with 8 bits and the slice palette, and black.
void ExpectBlackSliceBitmap(TImage* image) {
  TBitmap* b = image->Picture()->Bitmap();
  // A failed ASSERT leaves only this helper; the calling test goes on with its next image.
  ASSERT_EQ(b->Width(), 512) << image->Name();
  ASSERT_EQ(b->Height(), 384) << image->Name();
  EXPECT_EQ(b->PixelFormat(), pf8bit) << image->Name();
  PALETTEENTRY slice[SlicePaletteSize];
  GetSlicePaletteEntries(slice);
  // The size is checked first because the loop below indexes the table. A longer table passes, and
  // only its first SlicePaletteSize entries are compared.
  ASSERT_GE(b->ColorTable().size(), size_t(SlicePaletteSize)) << image->Name();
  for (int i = 0; i < SlicePaletteSize; ++i) {
    const PALETTEENTRY& e = b->ColorTable()[static_cast<size_t>(i)];
    EXPECT_TRUE(e.peRed == slice[i].peRed && e.peGreen == slice[i].peGreen && e.peBlue == slice[i].peBlue)
        << image->Name() << " entry " << i;
  }
  // Samples two opposite corners and the centre, not the whole bitmap: 511 and 383 are the last
  // column and row of 512 x 384.
  for (auto [x, y] : {std::pair{0, 0}, {511, 383}, {256, 192}})
    EXPECT_EQ(ColorToRGB(b->PixelColor(x, y)), clBlack) << image->Name();
}

TEST_F(CorrectionFixture, NinetySixMarkersInTwelveSetsOfEight) {
  TBM_CorrectionForm* f = BM_CorrectionForm;
  std::set<TMarkerImage*> seen;
  for (int s = 0; s < CorrectionThumbnails; ++s) {
    for (int i = 0; i < MarkersPerSet; ++i) {
      TMarkerImage* m = f->Sets[s].Markers[i];
      ASSERT_NE(m, nullptr) << "set " << s << " marker " << i;
      seen.insert(m);
      EXPECT_EQ(m->Index, i);
      EXPECT_EQ(m->Owner(), f->PanelCorr);
      EXPECT_EQ(m->Parent(), f->PanelCorr);
      EXPECT_FALSE(m->Visible());
      EXPECT_TRUE(m->Transparent());
      EXPECT_EQ(m->Tag(), 0);
      EXPECT_EQ(m->Width(), MarkerRect.Width());
      EXPECT_EQ(m->Height(), MarkerRect.Height());
    }
  }
  // The set drops repeated pointers, so 12 x 8 = 96 distinct entries prove that no two slots share
  // a marker.
  EXPECT_EQ(seen.size(), 96u);
  // Counts the components the panel owns, so the markers must be its only ones.
  EXPECT_EQ(f->PanelCorr->ComponentCount(), 96);

  // Each marker and the template carry a green ring around a clear centre.
  for (TImage* image : {static_cast<TImage*>(f->ImageMarkerBase),
                        static_cast<TImage*>(f->Sets[11].Markers[7])}) {
    TBitmap* b = image->Picture()->Bitmap();
    ASSERT_EQ(b->Width(), 41);
    ASSERT_EQ(b->Height(), 41);
    auto green = [&](int x, int y) { return ColorToRGB(b->PixelColor(x, y)) == MarkerColor; };
    // The middle of 41 pixels is index 20. The ring is looked for 9 or 10 pixels away from it (20
    // - 11 and 20 - 10 on this side), so either of two neighbouring pixels will do.
    EXPECT_TRUE(green(10, 20) || green(11, 20)) << "left of the ring";
    EXPECT_TRUE(green(29, 20) || green(30, 20)) << "right of the ring";
    EXPECT_TRUE(green(20, 10) || green(20, 11)) << "top of the ring";
    EXPECT_FALSE(green(20, 20)) << "centre";
    EXPECT_FALSE(green(2, 2)) << "corner";
    // The corner's colour is the transparent one, so only the ring shows over the image.
    EXPECT_EQ(ColorToRGB(b->TransparentColor()), ColorToRGB(b->PixelColor(2, 2)));
  }
  EXPECT_FALSE(f->ImageMarkerBase->Visible());
}

TEST_F(CorrectionFixture, ThumbnailsAndTheLargeImageAreBlackSliceBitmaps) {
  TBM_CorrectionForm* f = BM_CorrectionForm;
  for (int i = 0; i < CorrectionThumbnails; ++i) {
    EXPECT_EQ(f->PanelSelect[i]->Width(), 120);
    EXPECT_EQ(f->PanelSelect[i]->Height(), 90);
    EXPECT_FALSE(f->PanelSelect[i]->Enabled());
    EXPECT_FALSE(f->ImageSelect[i]->Enabled());
    EXPECT_FALSE(f->PaintBoxSelect[i]->Enabled());
    ExpectBlackSliceBitmap(f->ImageSelect[i]);
  }
  ExpectBlackSliceBitmap(f->ImageCorr);
  for (TPanel* p : {f->PanelCorrLeft, f->PanelCorrRight, f->PanelCorrTop, f->PanelCorrBott, f->PanelCorr})
    EXPECT_EQ(ColorToRGB(p->Color()), clBlack) << p->Name();
  EXPECT_FALSE(f->sBitBtnSimpleCorr->Down());
  EXPECT_TRUE(f->sBitBtnAdvancedCorr->Down());
  for (TsBitBtn* b : {f->sBitBtnSimpleCorr, f->sBitBtnAdvancedCorr}) {
    EXPECT_EQ(b->Kind(), bkYes);
    EXPECT_TRUE(b->Glyph()->Empty());
    EXPECT_FALSE(b->Enabled());
  }
  EXPECT_FALSE(f->sPanel1->Visible());
  EXPECT_EQ(f->sBitBtnAccept->ModalResult(), mrOk);
  EXPECT_EQ(f->sBitBtnDiscard->ModalResult(), mrCancel);
}

TEST_F(CorrectionFixture, RendersBlackWithItsButtons) {
  // A local, so it is gone before TearDown deletes the form.
  TsSkinManager skin(&app_);
  skin.SetActive(true);
  TBM_CorrectionForm* f = BM_CorrectionForm;
  f->SetWindowState(wsNormal);
  f->Show();
  std::string path = dialogtest::RenderPath("correction_dialog.png");
  ASSERT_TRUE(RenderFormToPng(f, path));
  QImage png(QString::fromStdString(path));
  // With equal widths, a position in the form's coordinates can be used directly as a pixel
  // position in the PNG.
  ASSERT_EQ(png.width(), f->ClientWidth());
  // The large image and a thumbnail are black; the Accept button is not.
  EXPECT_EQ(png.pixel(300, 300) & 0xFFFFFF, 0u);
  // The thumbnail panel is 120 x 90, so (60, 45) is its middle, here translated to the form's
  // coordinates.
  QPoint thumb = f->PanelSelect[5]->Widget()->mapTo(f->Widget(), QPoint(60, 45));
  // The mask drops the alpha byte, so that opaque black compares equal to 0.
  EXPECT_EQ(png.pixel(thumb) & 0xFFFFFF, 0u);
  QPoint accept = f->sBitBtnAccept->Widget()->mapTo(f->Widget(), QPoint(5, 5));
  EXPECT_NE(png.pixel(accept) & 0xFFFFFF, 0u);
}

}  // namespace
