// The start-up dialogs: each builds from its layout with the border, client size, position and
// caption of its design.
#include "core/accept_correction_form.h"
#include "core/accept_new_save_path_form.h"
#include "core/accept_scan_form.h"
#include "core/correction_form.h"
#include "core/form_simulator.h"
#include "core/patient_form.h"
#include "core/power_off_form.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the design table: a way to build the dialog and the properties it must then report.
// The std::function hides the concrete form class, so one table can hold different classes.
struct DialogCase {
  const char* name;
  std::function<TForm*(TApplication&)> create;
  TFormBorderStyle border;
  int client_width, client_height;
  TPosition position;
  const char* caption;
};

// The static type of the local pointer tells CreateForm which class to build, so T has to be named
// here; the caller gets the result as a plain TForm.
template <typename T>
std::function<TForm*(TApplication&)> Creator() {
  return [](TApplication& app) {
    T* form = nullptr;
    app.CreateForm(form);
    return form;
  };
}

TEST(StartupDialogs, EachBuildsWithItsFormProperties) {
  TApplication app;
  app.Initialize();
  // The first column is both the expected component name and the label in failure messages.
  const DialogCase cases[] = {
      {"BM_PowerOffForm", Creator<TBM_PowerOffForm>(), fbsDialog, 494, 95, poMainFormCenter, ""},
      {"FormSimulator", Creator<TFormSimulator>(), fbsDialog, 393, 428, poMainFormCenter, "Simulator"},
      {"BM_PatientForm", Creator<TBM_PatientForm>(), fbsSizeToolWin, 732, 516, poMainFormCenter, ""},
      {"BM_AcceptScanForm", Creator<TBM_AcceptScanForm>(), fbsDialog, 414, 71, poMainFormCenter, ""},
      {"BM_CorrectionForm", Creator<TBM_CorrectionForm>(), fbsNone, 1024, 764, poDefaultPosOnly,
       "BladderEdge-Correction"},
      {"BM_AcceptCorrectionForm", Creator<TBM_AcceptCorrectionForm>(), fbsDialog, 399, 95, poDesigned, ""},
      {"BM_AcceptNewSavePathForm", Creator<TBM_AcceptNewSavePathForm>(), fbsDialog, 647, 97,
       poMainFormCenter, ""},
  };
  for (const DialogCase& c : cases) {
    TForm* form = nullptr;
    // The assignment sits inside the assertion, so a layout that fails to load ends the test
    // before the null pointer is used.
    ASSERT_NO_THROW(form = c.create(app)) << c.name;
    EXPECT_EQ(form->Name(), c.name);
    EXPECT_EQ(form->BorderStyle(), c.border) << c.name;
    EXPECT_EQ(form->ClientWidth(), c.client_width) << c.name;
    EXPECT_EQ(form->ClientHeight(), c.client_height) << c.name;
    EXPECT_EQ(form->Position(), c.position) << c.name;
    EXPECT_EQ(form->Caption(), c.caption) << c.name;
    // Creating a dialog must not show it.
    EXPECT_FALSE(form->Visible()) << c.name;
  }
}

}  // namespace
