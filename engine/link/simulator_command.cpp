// Default of the simulator hook: no simulator until the core application installs one.
#include "engine/link/simulator_command.h"

SimulatorCommandHandler SimulatorCommandHook = nullptr;

void SimulatorCommand(int command) {
  if (SimulatorCommandHook != nullptr) SimulatorCommandHook(command);
}
