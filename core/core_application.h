// The core application's life in the host process: the library's application object with its
// eight forms, created by the library's entry on the first attach and released at unload, and the
// exception display for faults that reach the library's C boundary.
#pragma once

#include <exception>

// Raises the process priority, creates the library's application object and its eight forms in
// their order, and shows the main window once off-screen so that its show handler prepares the
// engine and starts the timers. An exception of any step is shown by the application's exception
// display and ends the routine; whatever was created stays. Runs on the loading thread, inside the
// library's load; pumps the thread's messages (the main window's first layout does).
void InitCoreApplication();

// Releases the forms and the application object (the library is being unloaded) and forgets what
// their first show recorded, so that a later start-up begins afresh. Loading thread.
void CloseCoreApplication();

// Shows `error` through the library's exception display (stderr while there is no application
// object); an exception that is not of the class library's kind shows with an empty message.
void ShowCoreException(std::exception_ptr error);
