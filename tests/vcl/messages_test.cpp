// The message hook of each module's application and the 1 ms timer under ProcessMessages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

#include "platform/os/mm_time.h"
#include "platform/os/win_messages.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"
#include "tests/support/test_support.h"

namespace {

// A key press as the keyboard delivers it to a control's window.
void PressKey(TControl* c, int qt_key) {
  // postEvent queues the event and takes ownership of it, so the key waits until some
  // application's loop runs. The tests rely on this to choose which loop takes a key.
  QCoreApplication::postEvent(c->Widget(), new QKeyEvent(QEvent::KeyPress, qt_key, Qt::NoModifier));
}

TEST(TApplication, OnMessageSeesKeyDownsTakenByItsOwnLoop) {
  TApplication host;     // another module's application in the same process
  TApplication library;  // ours
  TForm* form = new TForm(&library);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  form->Show();
  std::vector<TMsg> ours, theirs;
  library.OnMessage = [&](TMsg& m, bool& handled) {
    if (m.message != WM_KEYDOWN) return;
    ours.push_back(m);
    handled = m.wParam == VK_SPACE;  // swallowed: not dispatched further
  };
  host.OnMessage = [&](TMsg& m, bool&) {
    if (m.message == WM_KEYDOWN) theirs.push_back(m);
  };
  PressKey(panel, Qt::Key_Space);
  PressKey(panel, Qt::Key_Return);
  // The condition pumps this application's loop as well as testing the count, so both queued keys
  // are taken here while the host's loop stands still.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    library.ProcessMessages();
    return ours.size() == 2;
  }));
  EXPECT_EQ(ours[0].wParam, VK_SPACE);
  EXPECT_EQ(ours[1].wParam, VK_RETURN);
  EXPECT_EQ(ours[0].hwnd, panel->Handle());
  EXPECT_TRUE(theirs.empty());
  // The host's loop takes the next key: only the host's hook sees it.
  PressKey(panel, Qt::Key_A);
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    host.ProcessMessages();
    return theirs.size() == 1;
  }));
  EXPECT_EQ(theirs[0].wParam, WPARAM('A'));
  // Still two: the library's loop did not run while the third key was taken.
  EXPECT_EQ(ours.size(), 2u);
  // Runs before the locals are destroyed, so the form goes while its application still exists.
  delete form;
}

TEST(TApplication, OnMessageSeesKeysOfItsModalLoopAndPostedMessages) {
  TApplication library;
  TForm* dialog = new TForm(&library);
  auto* edit = new TLabeledEdit(dialog);
  edit->SetParent(dialog);
  std::vector<UINT> seen;
  library.OnMessage = [&](TMsg& m, bool& handled) {
    if (m.message == WM_KEYDOWN || m.message == WM_APP) seen.push_back(m.message);
    if (m.message == WM_APP) {
      handled = true;
      // Ends the dialog from inside the hook: ShowModal below returns this mrOk.
      dialog->SetModalResult(mrOk);
    }
  };
  TTimer timer(&library);
  timer.SetInterval(5);
  timer.OnTimer = [&](TObject*) {
    // One tick is enough. A second one would post another pair and break the exact sequence
    // expected below.
    timer.SetEnabled(false);
    // The key is posted ahead of WM_APP because WM_APP ends the dialog; the expected vector checks
    // that order too.
    PressKey(edit, Qt::Key_Return);
    PostMessage(dialog->Handle(), WM_APP, 0, 0);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_APP}));
  delete dialog;
}

TEST(TApplication, ModalLoopRunsTheHookUntilFinished) {
  TApplication library;
  TForm* form = new TForm(&library);
  int posted = 0;
  library.OnMessage = [&](TMsg& m, bool&) { posted += m.message == WM_APP + 1; };
  TTimer timer(&library);
  timer.SetInterval(2);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    // Ticks 1, 2 and 3 post and later ones do not, so the count cannot run past the value the loop
    // waits for.
    if (++ticks <= 3) PostMessage(form->Handle(), WM_APP + 1, 0, 0);
  };
  // Nothing pumps messages before this call, so the condition can become true only through the
  // hook being called inside ModalLoop.
  library.ModalLoop([&] { return posted == 3; });
  EXPECT_EQ(posted, 3);
  delete form;
}

TEST(TApplication, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  TApplication app;
  TTimer failing(&app);
  failing.SetInterval(1);
  int failures = 0;
  failing.OnTimer = [&](TObject*) {
    ++failures;
    throw Exception("handler failed");
  };
  TTimer witness(&app);
  witness.SetInterval(1);
  int ticks = 0;
  witness.OnTimer = [&](TObject*) { ++ticks; };
  // Three failures show that the throwing timer goes on ticking after its exception, and the
  // witness shows that other timers do too. An exception escaping ProcessMessages would end the
  // test here.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app.ProcessMessages();
    return failures >= 3 && ticks >= 3;
  }));
}

TEST(TTimer, DisabledOrZeroIntervalDoesNotTick) {
  TApplication app;
  TTimer timer(&app);
  timer.SetInterval(1);
  timer.SetEnabled(false);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  // The witness gives the wait a measure: 20 of its ticks show that timers were being served while
  // the other one stayed silent.
  TTimer witness(&app);
  witness.SetInterval(1);
  int witness_ticks = 0;
  witness.OnTimer = [&](TObject*) { ++witness_ticks; };
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app.ProcessMessages();
    return witness_ticks >= 20;
  }));
  EXPECT_EQ(ticks, 0);
  // Second case: enabled, but with an interval of 0. The witness count restarts so that the wait
  // covers a fresh 20 ticks.
  timer.SetInterval(0);
  timer.SetEnabled(true);
  witness_ticks = 0;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app.ProcessMessages();
    return witness_ticks >= 20;
  }));
  EXPECT_EQ(ticks, 0);
}

}  // namespace
