// The simulator: replays 24 recorded slices from raw slice files in place of the probe. While it
// runs (SimulatorActive), the engine leaves the USB link alone and passes its scan-state commands
// here; a 160 ms timer then feeds the 128 vectors of one slice per tick into ReceiveVector, where
// the probe's reader would deliver them. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "engine/acquisition/slice_frame.h"
#include "platform/vcl/forms.h"

class TButton;
class TMemo;
class TOpenDialog;
class TTimer;

// Slices the simulator holds.
constexpr int SimulatorSliceSlots = 24;
// At most this many chosen files are looked at in one pass of a load.
constexpr int SimulatorMaxFiles = 128;

// Simulator commands from the engine; they are also the values of SimulatorMode.
enum TSimulatorMode : int32_t { smStop = 3, smPreScan = 4, smScan = 5 };

// Simulator state, one static instance each; user-interface thread.
extern RawSlice SimulatorSlices[SimulatorSliceSlots];  // the loaded slices; only the rows are used
extern int32_t SimulatorSliceCount;     // 0, or 24 after a load that read at least one file
extern int32_t SimulatorPlayIndex;      // slice whose vectors the next tick sends
extern int32_t SimulatorVectorCounter;  // running counter passed with each vector, 0..127
extern int32_t SimulatorScanTick;       // ticks sent in the current scan, 0..23
extern int32_t SimulatorMode;           // the engine's last command; smStop at first
extern uint8_t SimulatorLoadBusy;       // a load started by the show message is running

// The engine's simulator command (through SimulatorCommandHook): stores `command` in SimulatorMode;
// smStop switches the data timer off, smPreScan and smScan switch it on; other values change
// nothing else. User-interface thread.
void ApplySimulatorCommand(int command);

// The simulator's dialog. Opening it loads slice files at once (the file dialog comes up as soon
// as the window is shown); "Start Simulator" starts the replay and closes it.
class TFormSimulator : public TForm {
 public:
  explicit TFormSimulator(TComponent* owner);
  ~TFormSimulator() override;
  const char* ClassName() const override { return "TFormSimulator"; }

  // WM_APP, posted by FormShow, runs the loader; every other message goes to the form.
  void Dispatch(TMessage& message) override;

  void FormShow(TObject* Sender);
  // Stops the simulator, lets the user choose slice files and loads 24 slices from them (fewer
  // files repeat in their sorted order); a cancelled choice keeps the slices held before.
  void ButtonLoadDataFilesClick(TObject* Sender);
  // Starts the replay with the slices held and closes the window.
  void ButtonStartStopSimClick(TObject* Sender);
  // One slice of 128 vectors into ReceiveVector, as the engine's last command asks.
  void TimerDataGeneratorTimer(TObject* Sender);

  TButton* ButtonLoadDataFiles;
  TButton* ButtonStartStopSim;
  TMemo* MemoFileList;
  TTimer* TimerDataGenerator;
  TOpenDialog* OpenDialog1;  // settings of the loader's file dialog
};

extern TFormSimulator* FormSimulator;

// The name a single-digit slice file is renamed to: "SLICE_3.ZIDA" (any letter case) gives
// "SLICE_03.ZIDA"; empty for every other name (two digits, other names).
std::string TwoDigitSliceName(const std::string& file_name);
