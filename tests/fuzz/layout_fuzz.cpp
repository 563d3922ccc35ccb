// Layout text of any content into the form builder: it builds the form or refuses the text with
// ELayoutError; nothing else may escape, and nothing may crash or overflow.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/layout_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static TApplication* app = new TApplication;
  app->Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  TForm* form = new TForm(nullptr);
  try {
    BuildFormFromLayout(form, text);
  } catch (const ELayoutError&) {
  }
  delete form;
  return 0;
}
