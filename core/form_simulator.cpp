// The simulator's dialog, its loader of raw slice files and its data timer.
#include "core/form_simulator.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/core_state.h"
#include "core/dark_form.h"
#include "engine/acquisition/acquisition.h"
#include "engine/files/raw_slice_file.h"
#include "engine/link/simulator_command.h"
#include "engine/scan_settings.h"
#include "engine/scan_state.h"
#include "platform/os/win_messages.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"

RawSlice SimulatorSlices[SimulatorSliceSlots];
int32_t SimulatorSliceCount = 0;
int32_t SimulatorPlayIndex = 0;
int32_t SimulatorVectorCounter = 0;
int32_t SimulatorScanTick = 0;
int32_t SimulatorMode = smStop;
uint8_t SimulatorLoadBusy = 0;

namespace {

// The form whose timer the engine's commands switch: the one constructed last, while it lives.
TFormSimulator* CommandTarget = nullptr;

const FormBinding<TFormSimulator> kBindings[] = {
    BindEvent("FormShow", &TFormSimulator::FormShow),
    BindEvent("ButtonLoadDataFilesClick", &TFormSimulator::ButtonLoadDataFilesClick),
    BindEvent("ButtonStartStopSimClick", &TFormSimulator::ButtonStartStopSimClick),
    BindEvent("TimerDataGeneratorTimer", &TFormSimulator::TimerDataGeneratorTimer),
    BindField("ButtonLoadDataFiles", &TFormSimulator::ButtonLoadDataFiles),
    BindField("ButtonStartStopSim", &TFormSimulator::ButtonStartStopSim),
    BindField("MemoFileList", &TFormSimulator::MemoFileList),
    BindField("TimerDataGenerator", &TFormSimulator::TimerDataGenerator),
    BindField("OpenDialog1", &TFormSimulator::OpenDialog1),
};

// Renames `from` to `to` unless a file of that name exists already: the name may hold another
// recording, which a plain rename would replace.
bool RenameKeepingExisting(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that flag: a new link refuses an existing name as well.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Gives each chosen single-digit slice file its two-digit name, in its own folder, and names the
// new path in the list whether or not the rename worked (a failed rename leaves an entry that the
// load then skips, unless a file of that name is there).
void NormaliseSliceNames(TStrings& paths) {
  for (int i = 0; i < paths.Count(); ++i) {
    const std::string path = paths.Strings(i);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = TwoDigitSliceName(path.substr(folder.size()));
    if (name.empty()) continue;
    // Only the name part changes, so the file never leaves the folder it was chosen in.
    RenameKeepingExisting(path, folder + name);
    paths.SetStrings(i, folder + name);
  }
}

}  // namespace

std::string TwoDigitSliceName(const std::string& file_name) {
  std::string upper = file_name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int i = 0; i <= 9; ++i) {
    if (upper != "SLICE_" + std::to_string(i) + ".ZIDA") continue;
    char name[16];
    std::snprintf(name, sizeof name, "SLICE_%02d.ZIDA", i);
    return name;
  }
  return {};
}

void ApplySimulatorCommand(int command) {
  SimulatorMode = command;
  if (!CommandTarget) return;
  if (command == smStop) CommandTarget->TimerDataGenerator->SetEnabled(false);
  else if (command == smPreScan || command == smScan) CommandTarget->TimerDataGenerator->SetEnabled(true);
}

TFormSimulator::TFormSimulator(TComponent* owner) : TForm(owner) {
  LoadBoundLayout(this, "core/FormSimulator", kBindings);
  MemoFileList->Lines()->Clear();
  CommandTarget = this;
  SimulatorCommandHook = &ApplySimulatorCommand;
}

TFormSimulator::~TFormSimulator() {
  if (CommandTarget == this) CommandTarget = nullptr;
}

void TFormSimulator::Dispatch(TMessage& message) {
  if (message.Msg != WM_APP) {
    TForm::Dispatch(message);
    return;
  }
  if (SimulatorLoadBusy) return;
  SimulatorLoadBusy = 1;
  struct ClearBusy {
    ~ClearBusy() { SimulatorLoadBusy = 0; }
  } clear_busy;
  ButtonLoadDataFilesClick(nullptr);
}

void TFormSimulator::FormShow(TObject*) {
  // The file dialog comes up once the window itself is on the screen.
  PostMessage(Handle(), WM_APP, 0, 0);
}

void TFormSimulator::ButtonLoadDataFilesClick(TObject*) {
  // Whatever happens below, the start button ends up enabled exactly when slices are held.
  struct EnableStart {
    TButton* button;
    ~EnableStart() { button->SetEnabled(SimulatorSliceCount > 0); }
  } enable_start{ButtonStartStopSim};

  auto dialog = std::make_unique<TOpenDialog>(this);
  dialog->SetDefaultExt(OpenDialog1->DefaultExt());
  dialog->SetFilter(OpenDialog1->Filter());
  dialog->SetFilterIndex(OpenDialog1->FilterIndex());
  dialog->SetOptions(OpenDialog1->Options());
  dialog->SetInitialDir(OpenDialog1->InitialDir());

  // A load stops the simulator and gives the link back to the probe, even when it is cancelled.
  ButtonStartStopSim->SetCaption("Start Simulator");
  TimerDataGenerator->SetEnabled(false);
  SimulatorActive = 0;

  if (!dialog->Execute()) return;  // the slices held before stay

  MemoFileList->Lines()->Clear();
  TStringList paths;
  paths.Assign(*dialog->Files());
  try {
    NormaliseSliceNames(paths);
  } catch (const std::exception&) {
    // A name that cannot be normalised is loaded (or skipped) as it is.
  }
  paths.Sort();  // letter case ignored: the slices come in the order of their numbers

  // Passes over the files until 24 slices are held, so that fewer files repeat in order. A pass
  // that reads no file ends the load: none of them can be read.
  SimulatorSliceCount = 0;
  SimulatorPlayIndex = 0;
  const int files = std::min(paths.Count(), SimulatorMaxFiles);
  bool read_one = true;
  MemoFileList->Lines()->BeginUpdate();
  while (SimulatorSliceCount < SimulatorSliceSlots && read_one) {
    read_one = false;
    for (int i = 0; i < files && SimulatorSliceCount < SimulatorSliceSlots; ++i) {
      if (!ReadRawSliceFile(paths.Strings(i), SimulatorSlices[SimulatorSliceCount])) continue;
      read_one = true;
      MemoFileList->Lines()->Add(paths.Strings(i));
      ++SimulatorSliceCount;
    }
  }
  MemoFileList->Lines()->EndUpdate();
}

// Bound to the double clicks on "SYSTEM" and "BATTERY" of the main window. Not while a pre-scan
// or scan runs (the setup button is disabled then too): the simulator would feed the slice queue
// beside the streaming probe, and the probe would go on streaming under it.
void TDarkForm::sLabelBatteryStatusDblClick(TObject*) {
  if (MainScanState == ssPreScan || MainScanState == ssScan) return;
  if (FormSimulator) FormSimulator->ShowModal();
}

void TFormSimulator::ButtonStartStopSimClick(TObject*) {
  ButtonStartStopSim->SetCaption("Stop Simulator");
  TimerDataGenerator->SetEnabled(true);
  SimulatorActive = 1;
  Close();
}

void TFormSimulator::TimerDataGeneratorTimer(TObject*) {
  if (SimulatorSliceCount == 0) return;
  // The rotation count is 6, 12 or 24; never divide by less than one.
  const int positions = std::max(1, static_cast<int>(RotationPositions.load()));
  const int32_t mode = SimulatorMode;
  unsigned slice_code = 0;  // live vectors
  if (mode == smScan) {
    const int r = SimulatorScanTick % positions;
    slice_code = static_cast<unsigned>(r) + 1;
    if (r == 0) SimulatorPlayIndex = 0;
  } else {
    if (mode == smStop || mode == smPreScan) SimulatorScanTick = 0;
    if (mode != smPreScan) return;
  }

  const RawSlice& slice = SimulatorSlices[SimulatorPlayIndex];
  for (unsigned v = 0; v < MaxNumVectors; ++v) {
    ReceiveVector(SimulatorVectorCounter, positions, slice_code, MaxNumVectors, v, slice.Samples[v]);
    SimulatorVectorCounter = (SimulatorVectorCounter + 1) % MaxNumVectors;
  }
  SimulatorPlayIndex = (SimulatorPlayIndex + 1) % SimulatorSliceCount;

  if (mode == smScan && ++SimulatorScanTick >= SimulatorSliceSlots) {
    SimulatorScanTick = 0;
    TimerDataGenerator->SetEnabled(false);
  }
}
