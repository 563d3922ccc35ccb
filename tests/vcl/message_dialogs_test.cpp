// Message dialogs: kind, caption, text and buttons, the modal loop that keeps timers running, and
// the picture a user sees.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "platform/vcl/message_dialogs.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/timers.h"

namespace {

// Presses button `name` of the open message dialog from a timer, as a user would, once the
// dialog has been open for `ticks` ticks; records what was open.
struct DialogPresser {
  DialogPresser(TApplication* app, const char* name, int ticks = 3) : timer(app) {
    timer.SetInterval(10);
    timer.OnTimer = [this, name, ticks](TObject*) {
      TForm* d = ActiveMessageDialog();
      if (!d) return;
      seen = d;
      caption = d->Caption();
      visible = d->Visible();
      if (++open_ticks >= ticks) d->Find<TButton>(name)->Click();
    };
    timer.SetEnabled(true);
  }
  TTimer timer;
  TForm* seen = nullptr;
  std::string caption;
  bool visible = false;
  int open_ticks = 0;
};

TEST(MessageDlg, KindGivesCaptionAndYesAnswers) {
  TApplication app;
  app.Initialize();
  const struct {
    TMsgDlgType type;
    const char* caption;
  } rows[] = {
      {mtInformation, "Information"},
      {mtConfirmation, "Confirm"},
      {mtWarning, "Warning"},
      {mtError, "Error"},
  };
  for (const auto& r : rows) {
    DialogPresser presser(&app, "Yes");
    EXPECT_EQ(MessageDlg("Text of the message.", r.type, mbYes, 0), mrYes) << r.caption;
    EXPECT_EQ(presser.caption, r.caption);
    EXPECT_TRUE(presser.visible);
    // Timers ran while the dialog was open; it is gone afterwards.
    EXPECT_GE(presser.open_ticks, 3);
    EXPECT_EQ(ActiveMessageDialog(), nullptr);
  }
}

TEST(MessageDlg, SingleYesButtonAndWrappedText) {
  TApplication app;
  app.Initialize();
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "word" + std::to_string(i) + " ";
  TForm* d = CreateMessageDialog(long_text, mtConfirmation, mbYes);
  int buttons = 0;
  for (int i = 0; i < d->ComponentCount(); ++i)
    if (dynamic_cast<TButton*>(d->Components(i))) ++buttons;
  EXPECT_EQ(buttons, 1);
  auto* yes = d->Find<TButton>("Yes");
  EXPECT_EQ(yes->Caption(), "Yes");
  EXPECT_EQ(yes->ModalResult(), mrYes);
  auto* message = d->Find<TLabel>("Message");
  EXPECT_EQ(message->Caption(), long_text);
  EXPECT_EQ(MessageDialogText(d), long_text);
  EXPECT_EQ(MessageDialogType(d), mtConfirmation);
  // The text wraps into several lines inside the dialog, above the button.
  EXPECT_LE(message->Left() + message->Width(), d->ClientWidth());
  EXPECT_GT(message->Height(), 2 * 16);
  EXPECT_LT(message->Top() + message->Height(), yes->Top());
  EXPECT_LE(yes->Top() + yes->Height(), d->ClientHeight());
  delete d;
  // Without any button flag a dialog still has one to close it.
  TForm* bare = CreateMessageDialog("t", mtInformation, 0);
  EXPECT_NE(bare->FindComponent("OK"), nullptr);
  delete bare;
}

TEST(MessageDlg, ClosedWithoutButtonGivesCancel) {
  TApplication app;
  app.Initialize();
  TTimer closer(&app);
  closer.SetInterval(10);
  closer.OnTimer = [](TObject*) {
    if (TForm* d = ActiveMessageDialog()) d->Close();
  };
  closer.SetEnabled(true);
  EXPECT_EQ(MessageDlg("Closed by the window's frame.", mtInformation, mbYes, 0), mrCancel);
}

TEST(MessageDlg, RendersIconTextAndButton) {
  TApplication app;
  app.Initialize();
  std::filesystem::create_directories("renders");
  const std::string path = "renders/message_dialog_confirmation.png";
  TForm* d = CreateMessageDialog(
      "Please remove the Probe. Dry and clean the probe tip with paper. Wait 10 minutes to "
      "eliminate air bubbles. Place the probe on the Verification Test Tool and try again. ",
      mtConfirmation, mbYes);
  d->Show();
  ASSERT_TRUE(RenderFormToPng(d, path));
  QImage png(QString::fromStdString(path));
  ASSERT_FALSE(png.isNull());
  // The question icon's blue disc at the top left.
  QColor icon = png.pixelColor(14 + 16, 14 + 8);
  EXPECT_GT(icon.blue(), 150);
  EXPECT_LT(icon.red(), 100);
  d->Hide();
  delete d;
}

}  // namespace
