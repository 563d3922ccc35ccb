// The on-screen keyboard: typing into the focused edit box by mouse and by touch, without taking
// the focus, Shift and Caps Lock, and its layout property.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>

#include <filesystem>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/touch_keyboard.h"
#include "tests/support/timeout_scale.h"

namespace {

const char* kKeyboardForm = R"(
  KeyboardForm: TForm {
    BorderStyle = bsNone
    ClientWidth = 640
    ClientHeight = 300
    First: TLabeledEdit { Left = 20 Top = 30 Width = 200 EditLabel.Caption = "First" }
    Second: TLabeledEdit { Left = 260 Top = 30 Width = 200 EditLabel.Caption = "Second" }
    Bottom: TPanel {
      Align = alBottom
      Height = 203
      Keys: TTouchKeyboard { Align = alClient Layout = "Standard" }
    }
  })";

class KeyboardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TForm(&app_);
    form_->LoadLayoutText(kKeyboardForm);
    first_ = form_->Find<TLabeledEdit>("First");
    second_ = form_->Find<TLabeledEdit>("Second");
    keys_ = form_->Find<TTouchKeyboard>("Keys");
    form_->Show();
    QWidget* window = form_->Widget()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(
        window, static_cast<int>(testsupport::ScaledLimit(std::chrono::seconds(5)).count())));
    second_->SetFocus();
    app_.ProcessMessages();
  }
  void TearDown() override { delete form_; }

  QPoint KeyCentre(const std::string& name) {
    int i = keys_->FindKey(name);
    EXPECT_GE(i, 0) << name;
    TRect r = keys_->KeyRect(i);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // A left click on the key through the window system, as a mouse gives it.
  void Click(const std::string& name) {
    QTest::mouseClick(keys_->Widget(), Qt::LeftButton, Qt::NoModifier, KeyCentre(name));
    app_.ProcessMessages();
  }
  // A tap on the key with one finger of a touch screen.
  void Tap(const std::string& name) {
    static QPointingDevice* screen = QTest::createTouchDevice();
    QPoint p = KeyCentre(name);
    QTest::touchEvent(keys_->Widget(), screen).press(0, p);
    QTest::touchEvent(keys_->Widget(), screen).release(0, p);
    app_.ProcessMessages();
  }

  TApplication app_;
  TForm* form_ = nullptr;
  TLabeledEdit* first_ = nullptr;
  TLabeledEdit* second_ = nullptr;
  TTouchKeyboard* keys_ = nullptr;
};

TEST_F(KeyboardFixture, MouseClicksTypeIntoTheFocusedBoxAndLeaveItTheFocus) {
  ASSERT_TRUE(second_->Focused());
  for (const char* k : {"Shift", "a", "b", "5", "Shift", "/", "Space", "q"}) Click(k);
  EXPECT_EQ(second_->Text(), "Ab5? q");
  EXPECT_EQ(first_->Text(), "");
  EXPECT_TRUE(second_->Focused());
  EXPECT_FALSE(keys_->Widget()->hasFocus());
  Click("Bksp");
  Click("Bksp");
  EXPECT_EQ(second_->Text(), "Ab5?");
  // The cursor keys move inside the box: a key typed after Home goes in front.
  Click("Home");
  Click("x");
  EXPECT_EQ(second_->Text(), "xAb5?");
}

TEST_F(KeyboardFixture, TouchTapsTypeLikeClicks) {
  for (const char* k : {"Caps", "k", "2", "Caps", "m"}) Tap(k);
  EXPECT_EQ(second_->Text(), "K2m");
  EXPECT_TRUE(second_->Focused());
  // Moving the focus moves where the keys type.
  first_->SetFocus();
  app_.ProcessMessages();
  Tap("z");
  EXPECT_EQ(first_->Text(), "z");
  EXPECT_EQ(second_->Text(), "K2m");
}

TEST_F(KeyboardFixture, ShiftAndCapsLockCombine) {
  const struct {
    bool caps;
    bool shift;
    const char* key;
    const char* typed;
  } rows[] = {
      {false, false, "g", "g"},
      {false, true, "g", "G"},
      {true, false, "g", "G"},
      {true, true, "g", "g"},   // Shift turns a capital back while Caps Lock holds
      {true, false, "7", "7"},  // Caps Lock shifts letters only
      {false, true, "7", "&"},
  };
  for (const auto& r : rows) {
    second_->SetText("");
    if (keys_->CapsLockOn() != r.caps) keys_->PressKey(keys_->FindKey("Caps"));
    if (r.shift) keys_->PressKey(keys_->FindKey("Shift"));
    keys_->PressKey(keys_->FindKey(r.key));
    EXPECT_EQ(second_->Text(), r.typed) << r.key << " caps " << r.caps << " shift " << r.shift;
    EXPECT_FALSE(keys_->ShiftOn()) << "Shift holds for one key only";
  }
}

TEST_F(KeyboardFixture, ADragOffTheKeyTypesNothing) {
  QPoint from = KeyCentre("a");
  QPoint to = KeyCentre("s");
  QTest::mousePress(keys_->Widget(), Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(keys_->PressedKey(), keys_->FindKey("a"));
  QTest::mouseRelease(keys_->Widget(), Qt::LeftButton, Qt::NoModifier, to);
  app_.ProcessMessages();
  EXPECT_EQ(second_->Text(), "");
  EXPECT_EQ(keys_->PressedKey(), -1);
}

TEST_F(KeyboardFixture, KeysFillTheControlWithoutOverlap) {
  int right_most = 0, bottom_most = 0;
  for (int i = 0; i < keys_->KeyCount(); ++i) {
    TRect a = keys_->KeyRect(i);
    right_most = std::max(right_most, a.Right);
    bottom_most = std::max(bottom_most, a.Bottom);
    for (int j = i + 1; j < keys_->KeyCount(); ++j) {
      TRect b = keys_->KeyRect(j);
      bool apart = a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
      EXPECT_TRUE(apart) << keys_->Keys(i).text << keys_->Keys(i).face << " and "
                         << keys_->Keys(j).text << keys_->Keys(j).face;
    }
  }
  // Every row reaches the right edge, the last row the bottom, within the margin.
  EXPECT_GE(right_most, keys_->Width() - 4);
  EXPECT_GE(bottom_most, keys_->Height() - 4);

  // Written under the test's build folder, to be looked at.
  std::filesystem::create_directories("renders");
  std::string path = "renders/touch_keyboard.png";
  ASSERT_TRUE(RenderFormToPng(form_, path));
  QImage png(QString::fromStdString(path));
  ASSERT_FALSE(png.isNull());
  // A key's face is light, the gap between keys the keyboard's dark background.
  QPoint q = KeyCentre("q");
  TRect r = keys_->KeyRect(keys_->FindKey("q"));
  int y0 = form_->ClientHeight() - 203;
  EXPECT_GT(qGray(png.pixel(q.x(), y0 + r.Top + 3)), 180);
  EXPECT_LT(qGray(png.pixel(r.Right + 1, y0 + q.y())), 80);
}

TEST(TTouchKeyboard, LayoutNamesOnlyTheStandardLayout) {
  TApplication app;
  TForm* form = new TForm(&app);
  try {
    form->LoadLayoutText("F: TForm {\n  K: TTouchKeyboard {\n    Layout = \"Dvorak\"\n  }\n}");
    ADD_FAILURE() << "an unknown layout loaded";
  } catch (const ELayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
  delete form;
}

}  // namespace
