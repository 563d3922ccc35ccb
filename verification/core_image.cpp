// HandleCoreImage.
#include "verification/core_image.h"

#include "verification/core_exports.h"
#include "verification/main_form.h"
#include "verification/phantom_analysis.h"

// Dispatches library images by kind: a stored slice moves the progress bar if the window exists,
// and the result image starts the analysis of the stored slices.
void WINAPI HandleCoreImage(int32_t index, int32_t, int32_t kind, int32_t bitmap, int32_t, int32_t,
                            int32_t) {
  if (kind == ikSlice) {
    if (StoreScanFrame(index, static_cast<HBITMAP>(bitmap)) && FormMain)
      FormMain->ProgressBarCalibrateProgress->SetPosition(index);
  } else if (kind == ikResult) {
    AnalyzeScan();
  }
}
