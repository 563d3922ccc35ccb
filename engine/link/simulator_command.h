// The engine's one call into the core application: commands to the simulator that stands in for
// the probe while SimulatorActive is set. 3 stops the replay, 4 starts a live pre-scan replay, 5 a
// scan replay.
#pragma once

// Set by the core application when it starts; null until then, and SimulatorCommand does nothing.
using SimulatorCommandHandler = void (*)(int command);
extern SimulatorCommandHandler SimulatorCommandHook;

// Passes `command` to the core application's simulator. User-interface thread.
void SimulatorCommand(int command);
