// Test host: builds the sample form from its compiled-in layout, shows it offscreen, runs its
// timer and checks the picture it renders to PNG at a few key pixels.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/skins.h"
#include "platform/vcl/timers.h"
#include "tests/support/test_support.h"

namespace {

class TSampleForm : public TForm {
 public:
  explicit TSampleForm(TComponent* owner);
  const char* ClassName() const override { return "TSampleForm"; }
  void FormShow(TObject*) { Ticker->SetEnabled(true); }
  void StartClick(TObject*) { ++starts; }
  void TickerTimer(TObject*) {
    Progress->SetPosition(Progress->Position() + 1);
    Status->SetCaption("tick " + std::to_string(Progress->Position()));
    if (Progress->Position() >= Progress->Max()) Ticker->SetEnabled(false);
  }
  TProgressBar* Progress;
  TTimer* Ticker;
  TLabel* Status;
  int starts = 0;
};

const FormBinding<TSampleForm> kSampleBindings[] = {
    BindEvent("FormShow", &TSampleForm::FormShow),
    BindEvent("StartClick", &TSampleForm::StartClick),
    BindEvent("TickerTimer", &TSampleForm::TickerTimer),
    BindField("Progress", &TSampleForm::Progress),
    BindField("Ticker", &TSampleForm::Ticker),
    BindField("Status", &TSampleForm::Status),
};

TSampleForm::TSampleForm(TComponent* owner) : TForm(owner) {
  LoadBoundLayout(this, "SampleForm", kSampleBindings);
}

QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(FormHost, SampleFormRendersItsLayout) {
  TApplication app;
  app.Initialize();
  TSampleForm* form = nullptr;
  app.CreateForm(form);
  // Component list in layout order, each control before its children.
  const char* order[] = {"Heading", "Side", "Start", "Residual", "Rotations", "Bottom",
                         "Progress", "Client", "Marker", "Status", "Ticker"};
  ASSERT_EQ(form->ComponentCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(form->Components(i)->Name(), order[i]);
  EXPECT_EQ(form->Find<TComboBox>("Rotations")->Text(), "12");
  EXPECT_TRUE(form->Find<TsCheckBox>("Residual")->Checked());
  form->Find<TButton>("Start")->Click();
  EXPECT_EQ(form->starts, 1);

  form->Show();
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app.ProcessMessages();
    return form->Progress->Position() == 10;
  }));
  EXPECT_EQ(form->Status->Caption(), "tick 10");

  // Under the build tree, to be looked at.
  const std::string path = "form_host_sample.png";
  ASSERT_TRUE(RenderFormToPng(form, path));
  QImage png(QString::fromStdString(path));
  ASSERT_EQ(png.width(), 320);
  ASSERT_EQ(png.height(), 200);
  auto at = [&](int x, int y) { return png.pixel(x, y) & 0xFFFFFF; };
  // Alignment: heading 22 high on top, side 100 wide at the right, bottom 30 high, client rest.
  EXPECT_EQ(at(300, 100), Rgb(RGB(0, 255, 0)) & 0xFFFFFF);  // side panel
  EXPECT_EQ(at(100, 100), Rgb(clBlue) & 0xFFFFFF);          // client panel
  // Bottom panel: white inside its 2-pixel bevel; the error-state bar red and full.
  EXPECT_EQ(at(215, 185), Rgb(clWhite) & 0xFFFFFF);
  EXPECT_EQ(at(100, 185), Rgb(TProgressBar::StateColor(pbsError)) & 0xFFFFFF);
  // The picture at (8, 8) of the client panel (which starts below the heading), its frame
  // colour transparent.
  EXPECT_EQ(at(8 + 5, 22 + 8 + 5), Rgb(clBlue) & 0xFFFFFF);  // inside: the picture's blue
  EXPECT_EQ(at(8, 22 + 8), Rgb(clBlue) & 0xFFFFFF);          // frame: the panel shows through
  QRgb heading_plain = at(200, 5);

  // The skin manager recolours the skinned heading.
  TsSkinManager skins(form);
  skins.SetActive(true);
  ASSERT_TRUE(RenderFormToPng(form, path));
  QImage skinned(QString::fromStdString(path));
  EXPECT_EQ(skinned.pixel(200, 5) & 0xFFFFFF, Rgb(TsSkinManager::Current()->panel) & 0xFFFFFF);
  EXPECT_NE(skinned.pixel(200, 5) & 0xFFFFFF, heading_plain);
}

TEST(FormHost, LayoutFaultsNameTheirLine) {
  TApplication app;
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"F: TForm {\n  Nonsense = 1\n}", "line 2: unknown property"},
      {"F: TForm {\n  P: TNoSuchKind {\n  }\n}", "line 2: unknown kind"},
      {"F: TForm {\n  OnShow = Missing\n}", "line 2: no handler"},
      {"F: TForm {\n  Caption = \"open\n}", "line 2: text not closed"},
      {"F: TForm {\n  P: TPanel {\n    Align = alMiddle\n  }\n}", "line 3: unknown value"},
      {"F: TForm {\n  T: TTimer {\n    L: TLabel {\n    }\n  }\n}", "line 3: L needs a control"},
      {"F: TForm {\n  I: TImage {\n    Picture = \"none.png\"\n  }\n}", "line 3: Cannot load"},
      {"F: TForm {\n  A: TPanel {\n  }\n  A: TPanel {\n  }\n}", "line 4: duplicate name"},
      {"F: TForm {\n", "'}'"},
      // Numbers are read whole.
      {"F: TForm {\n  Left = -e\n}", "line 2: bad number -e"},
      {"F: TForm {\n  Width = 1e3\n}", "line 2: bad number 1e3"},
      {"F: TForm {\n  Height = 12ab\n}", "line 2: bad number 12ab"},
      {"F: TForm {\n  Left = -\n}", "line 2: bad number -"},
      {"F: TForm {\n  Color = $\n}", "line 2: bad number $"},
      {"F: TForm {\n  Tag = 1234567890123\n}", "line 2: bad number"},  // 13 digits
      // Values beyond what the property takes.
      {"F: TForm {\n  Width = 2147483647\n}", "line 2: number 2147483647 out of range"},
      {"F: TForm {\n  Top = 100001\n}", "line 2: number 100001 out of range"},
      {"F: TForm {\n  Font.Height = -2147483648\n}", "line 2: number -2147483648 out of range"},
      {"F: TForm {\n  Font.Size = 100001\n}", "line 2: number 100001 out of range"},
      {"F: TForm {\n  P: TPanel {\n    BevelWidth = -1\n  }\n}", "line 3: number -1 out"},
      {"F: TForm {\n  T: TTimer {\n    Interval = -1\n  }\n}", "line 3: number -1 out"},
      {"F: TForm {\n  Tag = 2147483648\n}", "line 2: number 2147483648 out of range"},
      {"F: TForm {\n  Color = $100000000\n}", "line 2: colour out of range"},
  };
  for (const auto& r : rows) {
    TForm* form = new TForm(&app);
    try {
      form->LoadLayoutText(r.text);
      ADD_FAILURE() << "no fault for " << r.text;
    } catch (const ELayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
    delete form;
  }
}

// A form class that answers its own name, as the program's forms do.
class TNamedForm : public TForm {
 public:
  explicit TNamedForm(TComponent* owner) : TForm(owner) {}
  const char* ClassName() const override { return "TNamedForm"; }
};

TEST(FormHost, LayoutRootIsTheLoadingClassOrTForm) {
  TApplication app;
  const struct {
    bool named;          // loaded by a TNamedForm, else by a plain TForm
    const char* layout;
    const char* fault;   // null: loads
  } rows[] = {
      {true, "F: TNamedForm {\n}", nullptr},
      {true, "F: TForm {\n}", nullptr},  // a plain form's layout suits every form
      {true, "DarkForm: TDarkForm {\n}", "line 1: layout of a TDarkForm loaded by a TNamedForm"},
      {true, "F: TNamedform {\n}", "line 1: layout of a TNamedform"},  // letter case counts
      {true, "\n\nF:\n TPanel {\n}", "line 4: layout of a TPanel loaded by a TNamedForm"},
      {false, "F: TNamedForm {\n}", "line 1: layout of a TNamedForm loaded by a TForm"},
  };
  for (const auto& r : rows) {
    TForm* form = r.named ? new TNamedForm(&app) : new TForm(&app);
    try {
      form->LoadLayoutText(r.layout);
      EXPECT_EQ(r.fault, nullptr) << r.layout;
      EXPECT_EQ(form->Name(), "F");
    } catch (const ELayoutError& e) {
      ASSERT_NE(r.fault, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()).find(r.fault), 0u) << e.what();
      EXPECT_TRUE(form->Name().empty());  // refused before anything was built
    }
    delete form;
  }
}

TEST(FormHost, LayoutNumbersAtTheirLimitsLoad) {
  TApplication app;
  TForm* form = new TForm(&app);
  form->LoadLayoutText(R"(
    F: TForm {
      BorderStyle = bsNone
      Tag = -2147483648
      Font.Height = -100000
      P: TPanel { Left = -100000 Top = 100000 Width = 100000 Height = 0 Tag = $7FFFFFFF }
      Q: TPanel { Left = 0 Top = -5 Width = $10 Height = 7 Color = $FF000005 }
    })");
  EXPECT_EQ(form->Tag(), INT32_MIN);
  EXPECT_EQ(form->Font()->Height(), -100000);
  auto* p = form->Find<TPanel>("P");
  EXPECT_EQ(p->BoundsRect().Left, -100000);
  EXPECT_EQ(p->BoundsRect().Bottom, 100000);
  EXPECT_EQ(p->Width(), 100000);
  EXPECT_EQ(p->Tag(), INT32_MAX);
  auto* q = form->Find<TPanel>("Q");
  EXPECT_EQ(q->Top(), -5);
  EXPECT_EQ(q->Width(), 16);
  EXPECT_EQ(q->Color(), clWindow);  // a system colour given as its 32-bit number
  delete form;
}

// Each kind takes only the properties the class library implements for it; names that other
// toolkits' form files carry are refused like any other unknown name.
TEST(FormHost, LayoutsRefusePropertiesTheKindDoesNotImplement) {
  TApplication app;
  const struct {
    const char* kind;  // null: the form itself
    const char* property;
  } rows[] = {
      {nullptr, "KeyPreview = true"},       {nullptr, "Scaled = false"},
      {nullptr, "OldCreateOrder = false"},  {nullptr, "PixelsPerInch = 96"},
      {nullptr, "TextHeight = 13"},         {nullptr, "DefaultMonitor = dmDesktop"},
      {"TPanel", "TabOrder = 0"},           {"TPanel", "ParentBackground = false"},
      {"TPanel", "FullRepaint = false"},    {"TBitBtn", "NumGlyphs = 2"},
      {"TBitBtn", "Spacing = 4"},           {"TsBitBtn", "NumGlyphs = 2"},
      {"TsBitBtn", "Spacing = 4"},          {"TsBitBtn", "Grayed = true"},
      {"TsBitBtn", "GroupIndex = 1"},       {"TsBitBtn", "AllowAllUp = true"},
      {"TsPanel", "SkinData.SkinSection = \"PANEL\""}, {"TsLabel", "SkinSection = \"LABEL\""},
      {"TsButton", "AnimationTime = 100"},  {"TsCheckBox", "BoundLabel.Active = true"},
      {"TsSkinManager", "SkinDirectory = \"Skins\""},
      {"TsSkinManager", "MenuSupport.IcoLineSkin = \"ICOLINE\""},
      {"TsSkinProvider", "TitleButtons = []"},
      {"TsSkinProvider", "SkinData.SkinSection = \"FORM\""},
  };
  for (const auto& r : rows) {
    std::string text =
        r.kind ? std::string("F: TForm {\n  C: ") + r.kind + " {\n    " + r.property + "\n  }\n}"
               : std::string("F: TForm {\n  ") + r.property + "\n}";
    std::string name = std::string(r.property).substr(0, std::string(r.property).find(' '));
    std::string expected = std::string(r.kind ? "line 3" : "line 2") + ": unknown property " +
                           name + " of " + (r.kind ? r.kind : "TForm");
    TForm* form = new TForm(&app);
    try {
      form->LoadLayoutText(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const ELayoutError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    delete form;
  }
}

TEST(FormHost, LayoutStacksAlignedPanelsInLayoutOrder) {
  TApplication app;
  TForm* form = new TForm(&app);
  form->LoadLayoutText(R"(
    F: TForm {
      BorderStyle = bsNone
      ClientWidth = 100
      ClientHeight = 100
      B1: TPanel { Align = alBottom Height = 10 }
      B2: TPanel { Align = alBottom Height = 20 }
      Hidden: TPanel { Align = alTop Height = 5 Visible = false }
      T1: TPanel { Align = alTop Height = 7 }
    })");
  // The first bottom panel is the bottom-most; a hidden one keeps its place for later.
  EXPECT_EQ(form->Find<TPanel>("B1")->Top(), 90);
  EXPECT_EQ(form->Find<TPanel>("B2")->Top(), 70);
  EXPECT_EQ(form->Find<TPanel>("T1")->Top(), 0);
  form->Find<TPanel>("Hidden")->Show();
  EXPECT_EQ(form->Find<TPanel>("Hidden")->Top(), 0);
  EXPECT_EQ(form->Find<TPanel>("T1")->Top(), 5);
  delete form;
}

}  // namespace
