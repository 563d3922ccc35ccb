// Stand-ins for the parts of the dialogs that the main window calls: the caption translation of the
// forms, and the openers of the setup dialog and of the simulator (the two TDarkForm handlers in
// pending_dialog_links.cpp). Each goes when the real one arrives with its dialog.
#pragma once

// Records the English captions of the forms at the first call and afterwards sets them to the
// translations of the language in effect. The stand-in translates nothing.
void TranslateForms();
