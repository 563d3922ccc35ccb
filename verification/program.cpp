// WinMain.
#include "verification/program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/vcl/forms.h"
#include "verification/drive.h"
#include "verification/form_utils.h"
#include "verification/main_form.h"

int WinMain(int argc, char** argv) {
  DriveOptions options;
  std::string error;
  if (!ParseProgramOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "BelmarinVerification: %s\nusage: BelmarinVerification [--drive [--runs N] [--png FILE]]\n",
                 error.c_str());
    return 2;
  }
  auto application = std::make_unique<TApplication>();
  Application = application.get();
  int status = 0;
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->SetTitle("Belmarin Verification");
    Application->CreateForm(FormMain);
    if (options.Drive) status = DriveVerification(FormMain, options);
    else Application->Run();
  } catch (const std::exception& e) {
    Application->ShowException(e);
    if (options.Drive) status = 2;
  } catch (...) {
    Application->ShowException(Exception(""));
    if (options.Drive) status = 2;
  }
  application.reset();
  FormMain = nullptr;
  Application = nullptr;
  vclqt::ReleaseAllForms();
  return status;
}
