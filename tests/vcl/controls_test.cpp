// Component order, alignment, visibility and enabled state, and the kinds' events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <climits>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/std_controls.h"

namespace {

// Tests the control library through its public setters and, where it matters, through the Qt
// widgets beneath. A typical test creates an application, a form and a few controls, changes
// properties or sends input, then compares geometry, state or the events that handlers recorded.
// The form owns the controls made with it as owner, so the closing delete of the form releases
// them while the application still exists. Placements are compared as whole boxes of left, top,
// width and height. The last test pushes extreme integers through the setters and samples pixels
// of the rendered form.
struct Box {
  int left, top, width, height;
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// The values follow the field order of Box, which the brace initialisation depends on.
Box BoxOf(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// Lets GoogleTest print a failed comparison as "(0,10 200x5)" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << " " << b.width << "x" << b.height << ")";
}

TEST(TComponent, ComponentListKeepsCreationOrderAndReleasesOwned) {
  TApplication app;
  auto* form = new TForm(&app);
  std::vector<std::string> names = {"Panel1", "Label1", "Panel2", "Button1"};
  auto* p1 = new TPanel(form);
  auto* l1 = new TLabel(form);
  auto* p2 = new TPanel(form);
  auto* b1 = new TButton(form);
  TControl* made[] = {p1, l1, p2, b1};
  for (size_t i = 0; i < names.size(); ++i) made[i]->SetName(names[i]);
  l1->SetParent(p2);  // parentage does not change the owner's list
  ASSERT_EQ(form->ComponentCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->Components(i)->Name(), names[static_cast<size_t>(i)]);
  EXPECT_EQ(form->FindComponent("panel2"), p2);  // letter case ignored
  // Deleting a component takes it off its owner's list and the later ones move up, so Label1 goes
  // from index 1 to 0.
  delete p1;
  EXPECT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(0), l1);
  delete form;  // releases the rest
  // The form was itself a component of the application and has left that list too.
  EXPECT_EQ(app.ComponentCount(), 0);
}

TEST(TWinControl, AlignmentFollowsThePlatformOrder) {
  TApplication app;
  auto* form = new TForm(&app);
  // Without a border the client area is the full 200 x 100, which the expected numbers below rely
  // on.
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 200, 100);
  // The alignment is set last, when size and parent are already known. An aligned panel keeps only
  // the size across its edge: the height for top and bottom, the width for left and right.
  auto make = [&](TAlign a, int w, int h) {
    auto* p = new TPanel(form);
    p->SetBounds(0, 0, w, h);
    p->SetParent(form);
    p->SetAlign(a);
    return p;
  };
  // Created client first: the order of kinds decides, not the order of creation.
  TPanel* client = make(alClient, 10, 10);
  TPanel* right = make(alRight, 30, 10);
  TPanel* left = make(alLeft, 20, 10);
  TPanel* bottom = make(alBottom, 10, 15);
  TPanel* top1 = make(alTop, 10, 10);
  // The top and bottom panels leave 100 - 10 - 15 = 75 in height for the sides and the client. The
  // right panel starts at 200 - 30 = 170, and the client gets 200 - 20 - 30 = 150 in width.
  const struct {
    TControl* c;
    Box want;
  } rows[] = {
      {top1, {0, 0, 200, 10}},      // top spans the width
      {bottom, {0, 85, 200, 15}},   // bottom spans the width below
      {left, {0, 10, 20, 75}},      // sides fill between top and bottom
      {right, {170, 10, 30, 75}},
      {client, {20, 10, 150, 75}},  // client takes the rest
  };
  for (const auto& r : rows) EXPECT_EQ(BoxOf(r.c), r.want) << r.c->Name();

  // A second top panel placed below the first by its Top stacks under it.
  auto* top2 = new TPanel(form);
  // Top 50 lies below the first panel's Top of 0, which places this one second; alignment then
  // pulls it up to 10.
  top2->SetBounds(0, 50, 10, 5);
  top2->SetParent(form);
  top2->SetAlign(alTop);
  EXPECT_EQ(BoxOf(top2), (Box{0, 10, 200, 5}));
  // Both top panels now take 10 + 5 = 15, so the client keeps 100 - 15 - 15 = 70 in height.
  EXPECT_EQ(BoxOf(client), (Box{20, 15, 150, 70}));
  // Hiding a panel gives its room back; a changed height moves the others.
  top1->SetVisible(false);
  EXPECT_EQ(BoxOf(top2), (Box{0, 0, 200, 5}));
  top2->SetHeight(25);
  // The client starts under the 25 high panel and loses 15 at the bottom: 100 - 25 - 15 = 60.
  EXPECT_EQ(BoxOf(client), (Box{20, 25, 150, 60}));
  // Resizing the parent aligns again.
  form->SetBounds(0, 0, 300, 200);
  // New left edge 300 - 30 = 270, new height 200 - 25 - 15 = 160; the width of 30 is kept.
  EXPECT_EQ(BoxOf(right), (Box{270, 25, 30, 160}));
  delete form;
}

TEST(TWinControl, PanelBevelsAndBordersShrinkTheAlignedArea) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 120, 120);
  panel->SetBevelOuter(bvLowered);
  panel->SetBevelWidth(1);
  auto* inner = new TPanel(form);
  inner->SetParent(panel);
  inner->SetAlign(alClient);
  // One pixel of bevel on both sides leaves 120 - 2 = 118.
  EXPECT_EQ(BoxOf(inner), (Box{1, 1, 118, 118}));
  panel->SetBevelWidth(8);
  // Changing the width alone realigns the child: 120 - 2 * 8 = 104.
  EXPECT_EQ(BoxOf(inner), (Box{8, 8, 104, 104}));
  panel->SetBevelOuter(bvNone);
  panel->SetBorderStyle(bsSingle);  // one pixel each side off the client area
  EXPECT_EQ(panel->ClientWidth(), 118);
  // The bevel width is still 8 but counts for nothing with bvNone. The border lies outside the
  // client area, so the child starts at 0, not at 1.
  EXPECT_EQ(BoxOf(inner), (Box{0, 0, 118, 118}));
  delete form;
}

TEST(TControl, EnabledAndFocusFollowTheParents) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  auto* inner = new TPanel(form);
  inner->SetParent(outer);
  EXPECT_FALSE(inner->CanFocus());  // form not shown
  form->Show();
  EXPECT_TRUE(inner->CanFocus());
  outer->SetEnabled(false);
  // Enabled reports the control's own flag; EnabledInParents also takes the parents into account,
  // and CanFocus follows the latter.
  EXPECT_TRUE(inner->Enabled());
  EXPECT_FALSE(inner->EnabledInParents());
  EXPECT_FALSE(inner->CanFocus());
  // SetFocus throws when the control cannot take the focus, so callers should ask CanFocus first.
  EXPECT_THROW(inner->SetFocus(), Exception);
  outer->SetEnabled(true);
  outer->SetVisible(false);
  EXPECT_FALSE(inner->CanFocus());
  EXPECT_FALSE(inner->Showing());
  outer->SetVisible(true);
  // With the parent enabled and visible again this must not throw.
  inner->SetFocus();
  form->Hide();
  delete form;
}

TEST(TControl, FontFollowsTheParentUntilSetOwnFont) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* button = new TButton(form);
  button->SetParent(panel);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  // Changing any attribute of a control's font cuts it off from the parent's font, even for
  // attributes that were not touched: the size stays 8 below.
  label->Font()->SetStyle(fsBold);  // own font from now on
  panel->Font()->SetSize(20);
  EXPECT_EQ(button->Font()->Size(), 20);
  EXPECT_EQ(label->Font()->Size(), 8);
  // 20 * 96 / 72 = 26.67, rounded to 27. The negative sign marks a character height, as opposed to
  // a cell height.
  EXPECT_EQ(panel->Font()->Height(), -27);  // 20 points at 96 pixels per inch
  delete form;
}

TEST(TCheckBox, SettingCheckedRunsOnClickOnlyOnAChange) {
  TApplication app;
  auto* form = new TForm(&app);
  // Both kinds behave alike; the skinned one is not a TCheckBox.
  TCustomCheckBox* boxes[] = {new TCheckBox(form), new TsCheckBox(form)};
  EXPECT_EQ(dynamic_cast<TCheckBox*>(boxes[1]), nullptr);
  for (TCustomCheckBox* box : boxes) {
    box->SetParent(form);
    std::vector<bool> seen;
    // Reads the state through the sender, which shows that Checked already has its new value when
    // the handler runs.
    box->OnClick = [&](TObject* s) { seen.push_back(static_cast<TCustomCheckBox*>(s)->Checked()); };
    box->SetChecked(true);
    box->SetChecked(true);  // no change, no click
    box->SetChecked(false);
    // The box is unchecked at this point, so the next call is a real change; only the missing
    // handler keeps it out of the recorded list.
    box->OnClick = nullptr;  // quiet setting: handler detached
    box->SetChecked(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << box->ClassName();
    EXPECT_TRUE(box->Checked());
  }
  delete form;
}

TEST(TComboBox, OnChangeRunsOnTheUsersChoiceOnly) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(csDropDownList);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->Items()->Add("6");
  combo->Items()->Add("12");
  combo->Items()->Add("24");
  EXPECT_EQ(combo->ItemIndex(), -1);  // adding items chooses none
  EXPECT_EQ(combo->Text(), "");
  // Choosing by program updates the text but does not raise OnChange; UserSelect below stands for
  // the user's choice and does.
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "12");
  EXPECT_EQ(changes, 0);
  combo->UserSelect(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo->Text(), "24");
  // Only indexes 0 to 2 exist. An index out of range clears the choice instead of keeping the old
  // one or throwing.
  combo->SetItemIndex(7);  // out of range: none
  EXPECT_EQ(combo->ItemIndex(), -1);
  delete form;
}

TEST(TLabeledEdit, TextChangesRunOnChangeAndTheLabelSitsAbove) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* edit = new TLabeledEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 50, 100, 21);
  edit->EditLabel()->SetCaption("Password");
  // The label takes the edit's parent, so its position is in the form's coordinates, like the
  // edit's own.
  EXPECT_EQ(edit->EditLabel()->Parent(), form);
  EXPECT_EQ(edit->EditLabel()->Left(), 20);
  // The label's bottom edge sits 3 pixels above the edit's Top of 50, whatever height the font
  // gives it.
  EXPECT_EQ(edit->EditLabel()->Top() + edit->EditLabel()->Height() + 3, 50);
  std::vector<std::string> texts;
  edit->OnChange = [&](TObject*) { texts.push_back(edit->Text()); };
  // Masking affects the display only: it raises no OnChange, and Text still returns the typed
  // characters.
  edit->SetPasswordChar('*');
  edit->SetText("5827");
  EXPECT_EQ(texts, (std::vector<std::string>{"5827"}));
  // The form is the label's parent but not its owner, so the label is missing from the form's
  // component list.
  EXPECT_EQ(form->ComponentCount(), 1);  // the label belongs to the edit
  delete form;
}

TEST(TMemo, LinesAndWidgetStayInStep) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  auto* edit = dynamic_cast<QPlainTextEdit*>(memo->Widget());
  // Fatal on failure, because the checks below dereference the widget.
  ASSERT_NE(edit, nullptr);

  // Read-only and both scroll bars reach the widget; a horizontal bar turns word wrap off.
  EXPECT_FALSE(edit->isReadOnly());
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssBoth);
  EXPECT_TRUE(memo->ReadOnly());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  // Taking the horizontal bar away must also bring word wrap back.
  memo->SetScrollBars(ssVertical);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);

  // Lines written by the program show in the widget, blanks kept.
  memo->Lines()->Add("first");
  memo->Lines()->Add("  second  ");
  // Lines are joined by a newline between them, with none after the last.
  EXPECT_EQ(edit->toPlainText().toStdString(), "first\n  second  ");

  // Text put into the widget becomes the lines and raises OnChange.
  int changes = 0;
  // Attached after the lines were added by program, so the count covers only the text set through
  // the widget.
  memo->OnChange = [&changes](TObject*) { ++changes; };
  edit->setPlainText("one\ntwo\nthree");
  // Replacing the whole text counts as one change, not one per line.
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(2), "three");

  memo->Lines()->Clear();
  EXPECT_EQ(memo->Lines()->Count(), 0);
  EXPECT_TRUE(edit->toPlainText().isEmpty());
  delete form;
}

TEST(TProgressBar, PositionStaysInRangeAndStatesHaveTheirColours) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* bar = new TProgressBar(form);
  bar->SetParent(form);
  bar->SetMin(0);
  bar->SetMax(24);
  // Positions outside the range are moved to the nearer limit: 30 becomes 24, and -1 becomes 0.
  bar->SetPosition(30);
  EXPECT_EQ(bar->Position(), 24);
  bar->SetPosition(-1);
  EXPECT_EQ(bar->Position(), 0);
  // These accept a range of shades, so a small colour adjustment does not break the test while a
  // mix-up of states does.
  auto green = [](TColor c) { return GetGValue(c) > 150 && GetRValue(c) < 50; };
  auto red = [](TColor c) { return GetRValue(c) > 150 && GetGValue(c) < 80; };
  auto yellow = [](TColor c) { return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) < 80; };
  EXPECT_TRUE(green(TProgressBar::StateColor(pbsNormal)));
  EXPECT_TRUE(red(TProgressBar::StateColor(pbsError)));
  EXPECT_TRUE(yellow(TProgressBar::StateColor(pbsPaused)));
  delete form;
}

TEST(TImage, AutoSizeAndDestinationRectangle) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetBounds(0, 0, 300, 400);
  image->Picture()->Bitmap()->SetSize(512, 384);
  image->SetStretch(true);
  image->SetProportional(true);
  image->SetCenter(true);
  // The smaller scale wins: 300 / 512 = 0.586 against 400 / 384 = 1.04. That gives 300 x 225, and
  // the top is (400 - 225) / 2 = 87.5, cut to 87.
  TRect r = image->DestRect();  // 512 x 384 fitted into 300 x 400, centred
  EXPECT_EQ(r.Width(), 300);
  EXPECT_EQ(r.Height(), 225);
  EXPECT_EQ(r.Top, 87);
  auto* arrow = new TImage(form);
  arrow->SetParent(form);
  arrow->Picture()->Bitmap()->SetSize(15, 15);
  arrow->SetAutoSize(true);
  // Switching AutoSize off keeps the size taken from the picture; the old bounds do not come back.
  arrow->SetAutoSize(false);
  EXPECT_EQ(arrow->Width(), 15);
  EXPECT_EQ(arrow->Height(), 15);
  delete form;
}

TEST(TsBitBtn, KindsGiveGlyphsAndTheSkinnedKindsStandApart) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* ok = new TsBitBtn(form);
  ok->SetKind(bkOK);
  EXPECT_FALSE(ok->Glyph()->Empty());
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(ok->Caption(), "");  // the kind does not write a caption
  auto* other = new TsBitBtn(form);
  other->SetGlyph(ok->Glyph());
  EXPECT_NE(other->Glyph()->Handle(), 0u);
  // A null glyph is allowed and clears the picture, leaving a handle of 0.
  other->SetGlyph(nullptr);
  EXPECT_EQ(other->Glyph()->Handle(), 0u);
  other->SetDown(true);
  EXPECT_TRUE(other->Down());
  // Kind tests of the caption translation: skinned bit button and label are kinds of their own.
  TComponent* sbtn = other;
  EXPECT_EQ(dynamic_cast<TButton*>(sbtn), nullptr);
  TComponent* slabel = new TsLabel(form);
  EXPECT_EQ(dynamic_cast<TLabel*>(slabel), nullptr);
  // Unlike the skinned bit button, TsButton and TBitBtn do pass as TButton, so code that tests for
  // several kinds must not expect them to be distinct from it.
  TComponent* sbutton = new TsButton(form);
  EXPECT_NE(dynamic_cast<TButton*>(sbutton), nullptr);
  TComponent* bitbtn = new TBitBtn(form);
  EXPECT_NE(dynamic_cast<TButton*>(bitbtn), nullptr);
  delete form;
}

TEST(TsSkinManager, ActiveSwitchesBetweenTheTwoSchemes) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* skins = new TsSkinManager(form);
  EXPECT_EQ(TsSkinManager::InternalSkins(),
            (std::vector<std::string>{"Cold (internal)", "WMP11 (internal)"}));
  // The current skin is shared by the whole process and is null while no manager is active, so
  // callers have to check it.
  EXPECT_EQ(TsSkinManager::Current(), nullptr);
  skins->SetActive(true);
  ASSERT_NE(TsSkinManager::Current(), nullptr);
  // The colour is copied before the switch, so it can be compared with the second scheme's.
  TColor cold = TsSkinManager::Current()->panel;
  EXPECT_TRUE(skins->SetSkinName("WMP11 (internal)"));
  EXPECT_NE(TsSkinManager::Current()->panel, cold);
  // An unknown name is reported by the result, not by an exception.
  EXPECT_FALSE(skins->SetSkinName("Nonsense"));
  // Also leaves no skin active for the tests that follow in this process.
  skins->SetActive(false);
  EXPECT_EQ(TsSkinManager::Current(), nullptr);
  delete form;
}

TEST(TControl, MouseDownReportsButtonShiftAndPosition) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(10, 10, 60, 20);
  form->Show();
  struct Down {
    TMouseButton button;
    TShiftState shift;
    int x, y;
  };
  std::vector<Down> downs;
  int clicks = 0;
  label->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    downs.push_back({b, s, x, y});
  };
  label->OnClick = [&](TObject*) { ++clicks; };
  // Delivers one mouse event straight to the label's widget. As in Qt's own events, a press lists
  // its button among those held and a release no longer does. sendEvent is synchronous, so the
  // handlers have run when it returns.
  auto send = [&](QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods) {
    QPointF p(5, 7);
    QMouseEvent e(type, p, label->Widget()->mapToGlobal(p), b,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b), mods);
    QApplication::sendEvent(label->Widget(), &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::ShiftModifier);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::ShiftModifier);
  send(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier);
  send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoModifier);
  // Two presses and two releases were sent; only presses count here. Fatal on failure because the
  // entries are indexed next.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].button, mbLeft);
  EXPECT_TRUE(downs[0].shift & ssShift);
  // Positions are relative to the label, not to the form, where this point would be (15, 17).
  EXPECT_EQ(downs[0].x, 5);
  EXPECT_EQ(downs[0].y, 7);
  EXPECT_EQ(downs[1].button, mbRight);
  EXPECT_FALSE(downs[1].shift & ssShift);
  EXPECT_EQ(clicks, 1);  // a left press and release inside is a click
  // A disabled control gets no mouse events.
  label->SetEnabled(false);
  // The handlers are still attached, so the unchanged count shows that the press was held back.
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(downs.size(), 2u);
  delete form;
}

TEST(TCanvas, WindowCanvasMeasuresTextInItsFont) {
  TApplication app;
  auto* form = new TForm(&app);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->Font()->SetName("Arial");
  // A device context obtained here has to be given back with ReleaseDC for the same window.
  HDC dc = GetDC(panel->Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(panel->Font());
  canvas.Font()->SetSize(30);
  int w30 = canvas.TextWidth("Clear / New Patient"), h30 = canvas.TextHeight("Clear / New Patient");
  canvas.Font()->SetSize(15);
  int w15 = canvas.TextWidth("Clear / New Patient"), h15 = canvas.TextHeight("Clear / New Patient");
  // Twice the point size should give about twice the extent; the factor 3 / 2 leaves room for
  // hinting and rounding to whole pixels.
  EXPECT_GT(w30, w15 * 3 / 2);
  EXPECT_GT(h30, h15 * 3 / 2);
  // 15 points are 20 pixels at 96 per inch, so a height of 12 or less would mean the size had not
  // been applied.
  EXPECT_GT(h15, 12);
  EXPECT_EQ(ReleaseDC(panel->Handle(), dc), 1);
  EXPECT_EQ(ReleaseDC(panel->Handle(), dc), 0);  // released once
  delete form;
}

TEST(TControl, BringToFrontMovesToTheEndOfTheChildren) {
  TApplication app;
  auto* form = new TForm(&app);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 100, 100);
  auto* a = new TPanel(form);
  auto* b = new TPanel(form);
  for (TPanel* p : {a, b}) {
    p->SetParent(form);
    p->SetHeight(10);
  }
  // Children start in the order they were given their parent, and the last one is in front.
  EXPECT_EQ(form->Controls(0), a);
  a->BringToFront();
  EXPECT_EQ(form->Controls(1), a);
  // Two client-aligned children: the one in front covers the other (both fill the area).
  a->SetAlign(alClient);
  b->SetAlign(alClient);
  EXPECT_EQ(BoxOf(a), (Box{0, 0, 100, 100}));
  EXPECT_EQ(BoxOf(b), (Box{0, 0, 100, 100}));
  delete form;
}

// Code may pass any int; the setters saturate instead of overflowing (the sanitizer build aborts
// on a signed overflow), and the form still draws.
TEST(TControl, GeometryAndFontSettersSaturateForAnyInt) {
  TApplication app;
  auto* form = new TForm(&app);
  form->SetBorderStyle(fbsNone);
  auto* wide = new TPanel(form);
  wide->SetParent(form);
  wide->SetWidth(INT_MAX);  // the widget's rectangle is left + width
  EXPECT_EQ(wide->Width(), kMaxExtent);
  // The widget must hold the same limited value as the control, or the two would drift apart.
  EXPECT_EQ(wide->Widget()->width(), kMaxExtent);
  // Left and Top are limited on both sides, while a negative width becomes 0.
  wide->SetBounds(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  EXPECT_EQ(BoxOf(wide), (Box{-kMaxExtent, kMaxExtent, 0, kMaxExtent}));
  // Top and height are both at the limit here, so twice kMaxExtent has to fit in an int.
  EXPECT_EQ(wide->BoundsRect().Bottom, 2 * kMaxExtent);

  form->SetBounds(0, INT_MAX, INT_MAX, 100);  // the form's bounds rectangle
  EXPECT_EQ(form->BoundsRect().Top, kMaxExtent);
  EXPECT_EQ(form->BoundsRect().Right, kMaxExtent);
  form->SetClientHeight(INT_MAX);
  EXPECT_EQ(form->Height(), kMaxExtent);

  TFont font;
  // INT_MIN has no positive counterpart in an int, so the value must be limited before its sign is
  // changed.
  font.SetHeight(INT_MIN);  // the drawing font's pixel size is the height's magnitude
  EXPECT_EQ(font.Height(), -kMaxFontHeight);
  EXPECT_EQ(font.ToQFont().pixelSize(), kMaxFontHeight);
  // Size and height have opposite signs, so the largest size ends at the negative height limit and
  // the smallest at the positive one.
  font.SetSize(INT_MAX);
  EXPECT_EQ(font.Height(), -kMaxFontHeight);
  font.SetSize(INT_MIN);
  EXPECT_EQ(font.Height(), kMaxFontHeight);

  // A sane window again, with a bevel, a progress range and a font at their limits inside.
  form->SetBounds(0, 0, 240, 120);
  form->SetColor(clWhite);
  wide->SetBounds(10, 10, 100, 60);
  wide->SetBevelOuter(bvRaised);
  wide->SetBevelWidth(INT_MAX);
  wide->SetBorderWidth(INT_MAX);
  auto* inner = new TPanel(form);
  inner->SetParent(wide);
  inner->SetAlign(alClient);
  // The insets exceed the panel's 100 x 60 by far; the remaining width stops at 0 instead of going
  // negative.
  EXPECT_EQ(inner->Width(), 0);
  auto* bar = new TProgressBar(form);
  bar->SetParent(form);
  bar->SetBounds(120, 10, 110, 20);
  // The span from INT_MIN to INT_MAX is 2^32 - 1, more than an int holds, so the bar's fill has to
  // be worked out in a wider type.
  bar->SetMin(INT_MIN);
  bar->SetMax(INT_MAX);
  // A smooth bar is filled without gaps, so the sampled pixel cannot fall between two blocks.
  bar->SetSmooth(true);
  bar->SetPosition(0);  // half way
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(120, 40, 110, 70);
  // The label's own box stays small; only its font is at the limit when the form is drawn.
  label->Font()->SetHeight(INT_MIN);
  label->SetCaption("Ag");
  form->Show();
  ASSERT_TRUE(RenderFormToPng(form, "controls_saturated.png"));
  QImage png("controls_saturated.png");
  // The image is as wide as the borderless form, so form coordinates serve directly as pixel
  // coordinates below.
  ASSERT_EQ(png.width(), 240);
  // (5, 5) lies outside the children, which start at 10 or further in. The mask drops the alpha
  // byte.
  EXPECT_EQ(png.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);            // the form's own colour
  const TColor fill = TProgressBar::StateColor(pbsNormal);
  const QRgb bar_rgb = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill)) & 0xFFFFFF;
  // The bar is 110 wide and half full, so the fill ends near 55: 50 pixels in is filled and 60 is
  // not. Row 20 is the middle of the bar, which runs from 10 to 30.
  EXPECT_EQ(png.pixel(120 + 50, 20) & 0xFFFFFF, bar_rgb);  // filled up to the middle
  EXPECT_NE(png.pixel(120 + 60, 20) & 0xFFFFFF, bar_rgb);
  delete form;
}

}  // namespace
