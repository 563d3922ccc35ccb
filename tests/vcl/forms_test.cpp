// Forms: creation through the application, show and close events, modal loops, sizes.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "platform/os/win_messages.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"
#include "tests/support/test_support.h"

namespace {

// Drives forms through a TApplication and checks the order of their events, their modal loops,
// closing, sizing and message handling. The tests act on a form directly, or from a TTimer handler
// where ShowModal or Run has control and nothing else could end the loop. Expected sizes rest on a
// work area the tests set themselves. g_log points at a vector local to one test, so it must be
// null once that vector is gone; the logging form checks it before each write.
std::vector<std::string>* g_log = nullptr;

// The handlers are attached in the constructor body, so OnCreate is already in place when
// CreateForm fires it after construction. That gives "constructor" before "create" in the log.
class TLoggingForm : public TForm {
 public:
  explicit TLoggingForm(TComponent* owner) : TForm(owner) {
    if (g_log) g_log->push_back("constructor");
    OnCreate = [](TObject*) { if (g_log) g_log->push_back("create"); };
    OnShow = [](TObject*) { if (g_log) g_log->push_back("show"); };
    OnHide = [](TObject*) { if (g_log) g_log->push_back("hide"); };
  }
};

TLoggingForm* g_first = nullptr;
TLoggingForm* g_second = nullptr;

// Compares g_self with this while the constructor is still running. The two match only if
// CreateForm stores the new address in its reference argument before it calls the constructor.
class TSeesItselfForm : public TForm {
 public:
  explicit TSeesItselfForm(TComponent* owner) : TForm(owner) { seen_in_constructor = g_self == this; }
  static TSeesItselfForm* g_self;
  bool seen_in_constructor = false;
};
TSeesItselfForm* TSeesItselfForm::g_self = nullptr;

TEST(TApplication, CreateFormMakesTheFirstTheMainFormInOrder) {
  std::vector<std::string> log;
  g_log = &log;
  TApplication app;
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  app.CreateForm(g_first);
  app.CreateForm(g_second);
  app.CreateForm(TSeesItselfForm::g_self);
  EXPECT_EQ(app.MainForm(), g_first);
  EXPECT_EQ(app.Components(0), g_first);
  EXPECT_EQ(app.Components(1), g_second);
  // The reference is set before the constructor runs, as the platform does.
  EXPECT_TRUE(TSeesItselfForm::g_self->seen_in_constructor);
  g_second->Show();
  g_second->Hide();
  // Two constructor and create pairs, then show and hide from the second form alone: creating a
  // form does not show it, and the third form does not log.
  EXPECT_EQ(log, (std::vector<std::string>{"constructor", "create", "constructor", "create", "show",
                                           "hide"}));
  // Cleared while the vector still exists, so a hide event during teardown, or a logging form made
  // later, cannot write to a dead vector.
  g_log = nullptr;
}

TEST(TForm, ShowModalReturnsTheModalResultOfTheButton) {
  TApplication app;
  TForm* dialog = new TForm(&app);
  auto* done = new TButton(dialog);
  done->SetParent(dialog);
  done->SetModalResult(mrOk);
  bool clicked = false;
  done->OnClick = [&](TObject*) { clicked = dialog->ModalResult() == mrOk; };
  // A timer presses the button from inside the modal loop.
  TTimer timer(&app);
  timer.SetInterval(5);
  timer.OnTimer = [&](TObject*) {
    // Stopped before the click, so no further tick presses the button again.
    timer.SetEnabled(false);
    done->Click();
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(clicked);  // modal result set before OnClick
  EXPECT_FALSE(dialog->Visible());
  // Close inside the modal loop gives Cancel; the close query can refuse once.
  int asked = 0;
  // The first query counts to 1 and refuses, the second counts to 2 and agrees.
  dialog->OnCloseQuery = [&](TObject*, bool& can) { can = ++asked > 1; };
  timer.OnTimer = [&](TObject*) {
    dialog->Close();
    // After the refused close the timer keeps running, since only another tick can call Close
    // again and let ShowModal return.
    if (asked >= 2) timer.SetEnabled(false);
  };
  // The first handler switched the timer off, so the second modal loop needs it switched on again.
  timer.SetEnabled(true);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  delete dialog;
}

TEST(TForm, ShowModalOfAVisibleFormIsRefused) {
  TApplication app;
  TForm* form = new TForm(&app);
  form->Show();
  // No timer or button is set up here, so a modal loop entered by this call would have nothing to
  // end it.
  EXPECT_THROW(form->ShowModal(), Exception);
  delete form;
}

TEST(TForm, CloseHidesOrRefusesAndClosingTheMainFormEndsTheApplication) {
  TApplication app;
  TForm* main = nullptr;
  app.CreateForm(main);
  TForm* other = nullptr;
  app.CreateForm(other);
  other->Show();
  other->OnCloseQuery = [](TObject*, bool& can) { can = false; };
  other->Close();
  EXPECT_TRUE(other->Visible());
  other->OnCloseQuery = nullptr;
  // Starts as a value other than the expected one, so caHide proves that the handler ran and was
  // handed the default action.
  TCloseAction seen = caNone;
  other->OnClose = [&](TObject*, TCloseAction& a) { seen = a; };
  other->Close();
  EXPECT_EQ(seen, caHide);
  EXPECT_FALSE(other->Visible());
  main->Show();
  main->Close();
  EXPECT_TRUE(app.Terminated());
}

TEST(TForm, ConstrainedResizeAndMaximisedFollowTheWorkArea) {
  // A fixed work area keeps the expected sizes independent of the machine's screen.
  Screen()->SetWorkAreaOverride(TRect{0, 0, 1280, 984});
  TApplication app;
  TForm* form = new TForm(&app);
  form->SetBorderStyle(fbsNone);
  form->OnConstrainedResize = [](TObject*, int& min_w, int& min_h, int& max_w, int& max_h) {
    // Equal minimum and maximum leave one permitted size, so the requests for 1024 and 768 below
    // end as 1280 and 984.
    min_w = max_w = Screen()->WorkAreaWidth();
    min_h = max_h = Screen()->WorkAreaHeight();
  };
  form->SetWidth(1024);
  form->SetHeight(768);
  EXPECT_EQ(form->Width(), 1280);
  EXPECT_EQ(form->Height(), 984);
  // The constraint has to go first, or the 400 by 300 bounds would be forced back to the work
  // area.
  form->OnConstrainedResize = nullptr;
  form->SetBounds(10, 10, 400, 300);
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->Width(), 1280);
  EXPECT_EQ(form->ClientHeight(), 984);
  form->SetWindowState(wsNormal);
  EXPECT_EQ(form->Width(), 400);
  // A bordered form's client area is inside its frame.
  form->SetBorderStyle(fbsDialog);
  form->SetClientWidth(494);
  EXPECT_EQ(form->ClientWidth(), 494);
  EXPECT_GT(form->Width(), 494);
  delete form;
}

TEST(TForm, PositionCentresOnTheScreenOrTheMainForm) {
  Screen()->SetWorkAreaOverride(TRect{0, 0, 1000, 800});
  TApplication app;
  TForm* main = nullptr;
  app.CreateForm(main);
  main->SetBounds(100, 100, 400, 400);
  TForm* dialog = nullptr;
  app.CreateForm(dialog);
  dialog->SetBounds(0, 0, 200, 100);
  dialog->SetPosition(poMainFormCenter);
  dialog->Show();
  // Centred over the main form's bounds, which count although that form is not shown: 100 + (400 -
  // 200) / 2 = 200 across and 100 + (400 - 100) / 2 = 250 down.
  EXPECT_EQ(dialog->Left(), 200);
  EXPECT_EQ(dialog->Top(), 250);
  TForm* centred = new TForm(&app);
  centred->SetBounds(0, 0, 200, 100);
  centred->SetPosition(poScreenCenter);
  centred->Show();
  // Centred in the 1000 by 800 work area: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
  EXPECT_EQ(centred->Left(), 400);
  EXPECT_EQ(centred->Top(), 350);
}

// A form that maps WM_APP and WM_SIZING in its dispatch and passes the rest on.
class TMappingForm : public TForm {
 public:
  using TForm::TForm;
  int app_messages = 0;
  TRect sizing;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_APP) {
      ++app_messages;
    } else if (m.Msg == WM_SIZING) {
      // LParam carries the address of the sender's rectangle, so a change made through r is what
      // the sender reads afterwards.
      auto* r = reinterpret_cast<TRect*>(m.LParam);
      // Copied before the change below, so sizing keeps the rectangle as it was proposed.
      sizing = *r;
      r->Right = r->Left + 500;  // the form may change the proposed rectangle
    } else {
      TForm::Dispatch(m);
    }
  }
};

TEST(TForm, PostedAndSentMessagesReachTheDispatch) {
  TApplication app;
  auto* form = new TMappingForm(&app);
  EXPECT_TRUE(PostMessage(form->Handle(), WM_APP, 0, 0));
  EXPECT_EQ(form->app_messages, 0);  // queued
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app.ProcessMessages();
    return form->app_messages == 1;
  }));
  TRect r{5, 0, 900, 900};
  // SendMessage runs the dispatch before it returns, so a local rectangle can be passed and read
  // back at once: Right goes from 900 to 5 + 500 = 505.
  SendMessage(form->Handle(), WM_SIZING, 8, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(form->sizing.Right, 900);
  EXPECT_EQ(r.Right, 505);
  EXPECT_FALSE(PostMessage(0xDEADBEEF, WM_APP, 0, 0));
  // WM_CLOSE goes to the inherited dispatch, which closes.
  form->Show();
  SendMessage(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->Visible());
  delete form;
}

TEST(TForm, WindowSystemResizeGoesThroughWmSizing) {
  TApplication app;
  auto* form = new TMappingForm(&app);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 300, 200);
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  form->Show();
  // Resizes the Qt widget behind the form's back instead of calling SetBounds. The dispatch sees
  // 640 by 480 and narrows it to 500, and OnResize must still come only once.
  form->Widget()->resize(640, 480);  // as a user dragging the border
  EXPECT_EQ(form->sizing.Width(), 640);
  EXPECT_EQ(form->Width(), 500);  // the dispatch's adjusted rectangle is taken
  EXPECT_EQ(form->Height(), 480);
  EXPECT_EQ(resizes, 1);
  delete form;
}

TEST(TForm, OnResizeStaysQuietWhileTheLayoutBuilds) {
  TApplication app;
  auto* form = new TForm(&app);
  int resizes = 0;
  // Bound before the load, because the layout text refers to the handler by this name.
  form->BindHandler("FormResize", TNotifyEvent([&](TObject*) { ++resizes; }));
  // OnResize stands ahead of the sizes in the text, so the handler is attached by the time they
  // are applied and any event they fired would be counted.
  form->LoadLayoutText("F: TForm {\n OnResize = FormResize\n ClientWidth = 500\n Height = 300\n}");
  EXPECT_EQ(resizes, 0);
  form->SetWidth(600);
  EXPECT_EQ(resizes, 1);
  delete form;
}

TEST(TApplication, RunShowsTheMainFormUntilTerminate) {
  TApplication app;
  TForm* main = nullptr;
  app.CreateForm(main);
  bool shown = false;
  main->OnShow = [&](TObject*) { shown = true; };
  TTimer timer(&app);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) { main->Close(); };  // closing the main form ends Run
  // Blocks until the timer's handler closes the main form. The test never calls Show, so the
  // OnShow seen below comes from Run itself.
  app.Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(main->Visible());
}

}  // namespace
