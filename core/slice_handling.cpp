// The main window's slice handler: the 1 ms timer takes one slice notice per tick, WMSliceReady
// detects and draws it, and SendImagesToHost hands each image to the host in a fixed order. Also
// the current and highest volume.
#include "core/slice_handling.h"

#include <cstring>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "engine/acquisition/acquisition_store.h"
#include "engine/acquisition/slice_queue.h"
#include "engine/drawing/slice_palette.h"
#include "engine/detection/bladder_volume.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/probe/probe_facts.h"

// Turns queued slice notices into drawn images, a bladder volume and host callbacks. A timer tick
// polls one notice, and WMSliceReady validates its slot, copies the frame and then acts on
// MainScanState: a reset drops old results, a live frame is detected and shown, and a scan slice
// is detected and collected. Slot 23 ends the scan: the state moves to ssFreeze, all slots are
// checked together and the volume is summed. Images leave through SendImagesToHost, which reads
// VolumeValid and CurrentVolume, so both must be set before a result is sent. The host can change
// the state inside its callback, so MainScanState is tested again after scan callbacks.
uint8_t ScanImagesPresent = 0;
TBitmap* CallbackBitmap = nullptr;

namespace {

constexpr int LastSlot = MaxNumSlices - 1;
constexpr int HorizontalSlot = 0;
// Slot 12 starts a fan-out at 6, 12 and 24 rotation positions alike: with 6, each slice fills 4
// slots, so slot 12 is the first copy of scan slice 3.
constexpr int VerticalSlot = 12;

}  // namespace

float PhantomFactor() { return PhantomCorrection ? ProbeDepthOf(DepthSetting).PhantomFactor : 1.0f; }

int NoticeSlot(int32_t WParam, int32_t LParam) {
  if (WParam != 0) return -1;
  // Clearing bit 31 also rules out a negative slot, so only the upper bound needs a test:
  // 0x80000005 gives slot 5, while 24 gives -1.
  const int slot = static_cast<int>(static_cast<uint32_t>(LParam) & 0x7FFFFFFFu);
  return slot < MaxNumSlices ? slot : -1;
}

// `slot` must already have passed NoticeSlot, because it indexes Slots unchecked.
int TakeSliceFrame(SliceStore* store, int slot) {
  const int ok = CopySliceFrame(static_cast<unsigned>(slot), &store->WorkFrame);
  std::memcpy(static_cast<void*>(&store->Slots[slot].Frame), &store->WorkFrame, sizeof(SliceFrame));
  return ok;
}

void DetectLiveFrame(TBladderDetector* detector, SliceStore* store, int slot) {
  detector->DetectPreScan(&store->WorkFrame);
  detector->ConvertRadii(slot, PhantomCorrection, SectorAngle, PhantomFactor());
}

void DetectScanSlot(TBladderDetector* detector, SliceStore* store, int slot) {
  detector->DetectScanSlice(&store->WorkFrame);
  detector->ConvertRadii(slot, PhantomCorrection, SectorAngle, PhantomFactor());
}

// Needs all 24 slots detected and converted first. The too-many-invalid output of CheckScan is not
// passed on; callers get only the validity.
uint8_t CheckFinishedScan(TBladderDetector* detector, SliceStore* store) {
  uint8_t too_many_invalid = 0;
  const uint8_t valid = detector->CheckScan(1, &too_many_invalid);
  for (SliceSlot& s : store->Slots) s.Result.CorrectionMark = 0;
  return valid;
}

float ScanVolume(const SliceStore* store) {
  float volume = 0.0f;
  // The running sum restarts at slot 0; the last call returns the whole volume.
  for (int j = 0; j < MaxNumSlices; ++j) volume = SumSliceVolume(PixelSize, j, 1, &store->Slots[j].Result);
  return volume;
}

// Integer division rounds down: slot 11 gives 1100 / 23 = 47, and only slot 23 gives 100.
int ScanProgress(int slot) { return slot * 100 / LastSlot; }

HostImage HostImageOf(int32_t kind, int slot, int positions, uint8_t volume_valid, int32_t current_volume) {
  // Maps a slot back to its rotation position. With 12 positions each covers 24 / 12 = 2 slots, so
  // slot 12 gives 6 and is sent as index 7. `positions` must lie in 1..24, or a division by zero
  // follows, even for kinds that do not use q.
  const int q = slot / (MaxNumSlices / positions);
  switch (kind) {
    case ikLive: return {0, ikLive, vsImage, 0};
    case ikSlice: return {slot + 1, ikSlice, vsImage, 0};
    case ikHorizontal: return {q + 1, ikHorizontal, vsImage, 0};
    case ikVertical: return {q + 1, ikVertical, vsImage, 0};
    default: {
      const int32_t status = !volume_valid ? vsInvalid
                             : current_volume >= VolumeThreshold ? vsValid
                                                                 : vsBelowThreshold;
      return {0, ikResult, status, current_volume};
    }
  }
}

void TDarkForm::TimerCheckMemMgrTimer(TObject*) {
  SliceNotice notice;
  if (PollSliceQueue(&notice)) WMSliceReady(notice.Zero, notice.Slot);
}

void TDarkForm::WMSliceReady(int32_t WParam, int32_t LParam) {
  const int slot = NoticeSlot(WParam, LParam);
  if (slot < 0) return;
  // A frame that could not be copied ends here, before it can touch the detector, the images or
  // the scan state.
  if (!TakeSliceFrame(&Store, slot)) return;

  TBitmap* const live = ImagePreScan->Picture()->Bitmap();
  const bool female = sBitBtnGenderFemale->Down();
  switch (MainScanState) {
    case ssReset:
      ScanImagesPresent = 0;
      Detector->ClearSlots();
      ClearImage(ImagePreScan);
      break;

    case ssPreScan:
      // Only the first live frame after a scan clears the planes and the detector's slots; later
      // live frames find the flag at 0 and just redraw.
      if (ScanImagesPresent == 1) {
        for (TImage* image : {ImagePreScan, ImageROI, ImageHori, ImageVert}) ClearImage(image);
        Detector->ClearSlots();
      }
      ScanImagesPresent = 0;
      DetectLiveFrame(Detector.get(), &Store, slot);
      CopyImageToBitmap(&Store.Slots[slot].ImageDesc, live, 0, 0);
      DrawGenderOverlay(ImagePreScan, female, false);
      ImagePreScan->Invalidate();
      SendImagesToHost(0, live, nullptr, nullptr, nullptr, nullptr);
      break;

    case ssScan: {
      // No reading counts as valid while slices are still arriving; slot 23 decides it anew.
      VolumeValid = 0;
      if (slot == 0) {
        ScanImagesPresent = 1;
        ClearImage(ImagePreScan);
      }
      DetectScanSlot(Detector.get(), &Store, slot);
      // ImagePreScan is hidden during ssScan, so its bitmap serves as the carrier for the slice
      // image sent to the host.
      CopyImageToBitmap(&Store.Slots[slot].ImageDesc, live, 0, 0);
      SendImagesToHost(slot, nullptr, nullptr, nullptr, nullptr, live);
      // The host may call an export from inside its callback. Once the window has left the scan,
      // the rest of the slot is not handed over and the scan does not end here.
      if (MainScanState != ssScan) return;

      if (slot == HorizontalSlot || slot == VerticalSlot) {
        const bool vertical = slot == VerticalSlot;
        TImage* plane = vertical ? ImageVert : ImageHori;
        TBitmap* bitmap = plane->Picture()->Bitmap();
        CopyImageToBitmap(&Store.Slots[slot].ImageDesc, bitmap, 0, 0);
        DrawGenderOverlay(plane, female, vertical);
        plane->Repaint();
        SendImagesToHost(slot, nullptr, vertical ? nullptr : bitmap, vertical ? bitmap : nullptr, nullptr, nullptr);
        if (MainScanState != ssScan) return;
      } else if (slot == LastSlot) {
        // In ssScan a Start click leads to ssFreeze. This comes before the result is sent, so the
        // host's callback already finds the scan ended, and the ssFreeze test after it can tell
        // whether the host moved on.
        OnClickScanHandler(sBitBtnStart);
        const uint8_t valid = CheckFinishedScan(Detector.get(), &Store);
        Detector->DrawTopView(ImageROI, ArrowImages);
        ImageROI->Invalidate();
        // Both planes were drawn when their slots arrived, before CheckScan could fill invalid
        // slots from neighbours, so they are copied and overlaid again.
        CopyImageToBitmap(&Store.Slots[HorizontalSlot].ImageDesc, ImageHori->Picture()->Bitmap(), 0, 0);
        CopyImageToBitmap(&Store.Slots[VerticalSlot].ImageDesc, ImageVert->Picture()->Bitmap(), 0, 0);
        DrawGenderOverlay(ImageHori, female, false);
        DrawGenderOverlay(ImageVert, female, true);
        ImageHori->Repaint();
        ImageVert->Repaint();
        VolumeValid = valid;
        if (valid) {
          // The cast drops the fraction, so 249.9 ml becomes 249 before it is compared with
          // VolumeThreshold.
          SetCurrentVolume(static_cast<int>(ScanVolume(&Store)));
          sPanelROI->SetVisible(true);
        } else {
          // An invalid detection is still reported as a reading of 0 ml while either residual
          // calculation or manual measurement is on.
          if (ResidualCalc || ManualMeasurement) VolumeValid = 1;
          sPanelROI->SetVisible(true);
          SetCurrentVolume(0);
        }
        SendImagesToHost(0, nullptr, nullptr, nullptr, ImageROI->Picture()->Bitmap(), nullptr);
        // A pre-scan or reset that the host began inside the result's callback keeps its progress.
        if (MainScanState != ssFreeze) return;
      }
      ShowProgress(ScanProgress(slot));
      break;
    }

    default:  // ssInit, ssFreeze
      break;
  }
}

void TDarkForm::SendImagesToHost(int slot, TBitmap* live, TBitmap* horizontal, TBitmap* vertical,
                                 TBitmap* result, TBitmap* slice) {
  if (!CallbackBitmap) CallbackBitmap = new TBitmap;
  if (!CallbackSlot) return;
  try {
    // Read once, so that the index and the position count agree for all images of this call even
    // if the setting changes during a callback.
    const int positions = RotationPositions.load();
    const struct {
      TBitmap* image;
      int32_t kind;
    } order[] = {{live, ikLive}, {slice, ikSlice}, {horizontal, ikHorizontal}, {vertical, ikVertical},
                 {result, ikResult}};
    for (const auto& entry : order) {
      if (!entry.image) continue;
      CallbackBitmap->Assign(entry.image);
      // Worked out per image, after the previous callback returned, so it reflects volume state
      // that the host changed there.
      const HostImage h = HostImageOf(entry.kind, slot, positions, VolumeValid, CurrentVolume);
      CallbackSlot(h.Index, positions, h.Kind, static_cast<int32_t>(CallbackBitmap->Handle()), h.Status,
                   h.Volume, HighestVolume);
    }
  } catch (...) {
    // A fault while copying or handing over ends this call; the images after it are not sent.
  }
}

// The highest volume is cleared whether or not the patient data is. SetCurrentVolume(0) does not
// do this, so a restart for a residual reading keeps the earlier maximum.
void TDarkForm::ResetVolumes(bool clear_patient) {
  CurrentVolume = 0;
  HighestVolume = 0;
  VolumeValid = 0;
  if (clear_patient) {
    PatientName.clear();
    PatientBirthDate.clear();
    sLabelThePatientName->SetCaption(": " + PatientName);
    sLabelTheDateOfBirth->SetCaption(": " + PatientBirthDate);
  }
  FormResize(nullptr);
}

// HighestVolume only rises here: readings of 250, 310 and 280 leave it at 310.
void TDarkForm::SetCurrentVolume(int v) {
  CurrentVolume = v;
  if (v > HighestVolume) HighestVolume = v;
  FormResize(nullptr);
}
