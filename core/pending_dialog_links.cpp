// Stand-ins for the dialogs' parts that the main window calls; see pending_dialog_links.h.
#include "core/pending_dialog_links.h"

#include "core/dark_form.h"

void TranslateForms() {}

void TDarkForm::sBitBtnSetupClick(TObject*) {}

void TDarkForm::sLabelBatteryStatusDblClick(TObject*) {}
