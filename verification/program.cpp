// WinMain and the program's options.
#include "verification/program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/vcl/forms.h"
#include "verification/drive.h"
#include "verification/form_utils.h"
#include "verification/main_form.h"

// Turns the command line into options, then owns the application from creation to teardown around
// either the message loop or the driven run. A parse error ends the program with status 2 before
// any application exists. Later exceptions are shown through Application, so it is destroyed only
// after the handlers are done.
bool ParseProgramOptions(int argc, char** argv, DriveOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--drive") {
      options->Drive = true;
    } else if (arg == "--png") {
      const char* v = value("--png");
      if (!v) return false;
      options->PngPath = v;
    } else if (arg == "--runs") {
      const char* v = value("--runs");
      if (!v) return false;
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // An empty value fails the first test and trailing characters the second, so "5x" is
      // refused; a number too big for long comes back clamped from strtol and fails the range
      // test.
      if (*v == '\0' || *end != '\0' || n < 1 || n > 100) {
        *error = "--runs takes a number from 1 to 100";
        return false;
      }
      options->Runs = static_cast<int>(n);
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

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
  // Null before the forms are released, so code that tests Application first, as
  // ShowProbeAttaching does, skips it.
  Application = nullptr;
  vclqt::ReleaseAllForms();
  return status;
}
