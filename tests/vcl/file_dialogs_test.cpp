// The file-open dialog, driven through its widgets as a user does: names typed into its name box,
// its buttons pressed, while Execute runs its modal loop.
#include "platform/vcl/file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QPixmap>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/win_messages.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/timers.h"
#include "tests/support/file_dialog_driver.h"
#include "tests/support/test_support.h"

namespace {

constexpr const char* kSliceFilter = "BM Vector Image files|*.ZIDA";

TEST(QtNameFilters, OneEntryPerDescription) {
  const struct {
    const char* filter;
    std::vector<std::string> expected;
  } rows[] = {
      {"BM Vector Image files|*.ZIDA", {"BM Vector Image files (*.ZIDA)"}},
      {"Raw|*.ZIDA;*.RAW|All|*", {"Raw (*.ZIDA *.RAW)", "All (*)"}},  // two entries, two patterns
      {"Raw| *.ZIDA ; ;*.RAW", {"Raw (*.ZIDA *.RAW)"}},  // blanks and empty patterns dropped
      {"Raw|*.ZIDA|Orphan", {"Raw (*.ZIDA)"}},           // a description without patterns
      {"Empty||Raw|*.ZIDA", {"Raw (*.ZIDA)"}},            // an entry without patterns
      {"", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(QtNameFilters(r.filter), r.expected) << r.filter;
}

class OpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Initialize();
    for (const char* name : {"SLICE_01.ZIDA", "SLICE_02.ZIDA", "slice_3.zida", "notes.txt"})
      dir_.Write(std::string("slices/") + name, "x");
    dir_.Write("slices/sub/inside.ZIDA", "x");
    folder_ = dir_.File("slices");
  }
  // A dialog set up as the simulator's is.
  void SetUpSliceDialog(TOpenDialog& d) {
    d.SetDefaultExt("ZIDA");
    d.SetFilter(kSliceFilter);
    d.SetInitialDir(folder_);
    d.SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing);
  }
  std::vector<std::string> Files(TOpenDialog& d) {
    std::vector<std::string> files = d.Files()->Items();
    std::sort(files.begin(), files.end());
    return files;
  }
  TApplication app_;
  testsupport::TempDir dir_;
  std::string folder_;
};

TEST_F(OpenDialogTest, ReturnsTheTypedNamesAsFullPaths) {
  const std::string other = dir_.File("other");
  const struct {
    TOpenOptions options;
    std::string typed;
    std::vector<std::string> expected;  // sorted
  } rows[] = {
      // Two existing files, quoted as the dialog writes a multiple choice.
      {ofAllowMultiSelect, "\"SLICE_02.ZIDA\" \"SLICE_01.ZIDA\"",
       {folder_ + "/SLICE_01.ZIDA", folder_ + "/SLICE_02.ZIDA"}},
      // Missing files come back too; the default extension completes a bare name.
      {ofAllowMultiSelect, "\"gone\" \"lost.ZIDA\"", {folder_ + "/gone.ZIDA", folder_ + "/lost.ZIDA"}},
      // Existing and missing names together, and a folder among them: all come back.
      {ofAllowMultiSelect, "\"SLICE_01.ZIDA\" \"gone\" \"sub\"",
       {folder_ + "/SLICE_01.ZIDA", folder_ + "/gone.ZIDA", folder_ + "/sub"}},
      // A name that has an extension keeps it, in its own letter case.
      {ofAllowMultiSelect, "slice_3.zida", {folder_ + "/slice_3.zida"}},
      // One file only, missing, by its full path in another folder.
      {0, other + "/x", {other + "/x.ZIDA"}},
  };
  for (const auto& r : rows) {
    TOpenDialog dialog(nullptr);
    SetUpSliceDialog(dialog);
    dialog.SetOptions(r.options);
    testsupport::ChooseInNextFileDialog(r.typed);
    ASSERT_TRUE(dialog.Execute()) << r.typed;
    EXPECT_EQ(Files(dialog), r.expected) << r.typed;
    EXPECT_EQ(dialog.FileName(), dialog.Files()->Strings(0)) << r.typed;
    EXPECT_EQ(dialog.Dialog(), nullptr);
  }
}

TEST_F(OpenDialogTest, SeveralFilesPickedInTheListComeBackTogether) {
  TOpenDialog dialog(nullptr);
  SetUpSliceDialog(dialog);
  testsupport::OnNextFileDialog([&](QFileDialog* d) {
    auto* view = d->findChild<QListView*>("listView");
    auto* model = d->findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && model);
    testsupport::WaitUntil([&] {
      QCoreApplication::processEvents();
      return model->rowCount(view->rootIndex()) >= 3;
    });
    // A click on the first name and a control-click on the second.
    for (int i = 0; i < model->rowCount(view->rootIndex()); ++i) {
      QModelIndex index = model->index(i, 0, view->rootIndex());
      if (index.data().toString().startsWith("SLICE_0"))
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    testsupport::PressFileDialogButton(d, QDialogButtonBox::Open);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(Files(dialog),
            (std::vector<std::string>{folder_ + "/SLICE_01.ZIDA", folder_ + "/SLICE_02.ZIDA"}));
}

TEST_F(OpenDialogTest, CancelKeepsTheFilesChosenBefore) {
  TOpenDialog dialog(nullptr);
  SetUpSliceDialog(dialog);
  testsupport::ChooseInNextFileDialog("SLICE_01.ZIDA");
  ASSERT_TRUE(dialog.Execute());
  testsupport::CancelNextFileDialog();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(Files(dialog), std::vector<std::string>{folder_ + "/SLICE_01.ZIDA"});
  EXPECT_EQ(dialog.FileName(), folder_ + "/SLICE_01.ZIDA");
}

TEST_F(OpenDialogTest, ShowsItsSettingsAndListsMatchingFilesOfAnyCase) {
  // The initial folder is relative to the current folder of the process.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  TOpenDialog dialog(nullptr);
  SetUpSliceDialog(dialog);
  dialog.SetInitialDir(".");
  bool checked = false;
  std::vector<std::string> listed;
  testsupport::OnNextFileDialog([&](QFileDialog* d) {
    checked = true;
    EXPECT_EQ(d->windowTitle().toStdString(), "Open");
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    auto* view = d->findChild<QListView*>("listView");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(d->directory().absolutePath().toStdString(), folder_);
    EXPECT_EQ(d->selectedNameFilter().toStdString(), "BM Vector Image files (*.ZIDA)");
    EXPECT_TRUE(d->isSizeGripEnabled());
    EXPECT_TRUE(d->isModal());
    // The listing fills in the background; wait for the three slice files.
    auto* model = d->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    testsupport::WaitUntil([&] {
      QCoreApplication::processEvents();
      return model->rowCount(view->rootIndex()) >= 4;
    });
    for (int i = 0; i < model->rowCount(view->rootIndex()); ++i)
      listed.push_back(model->index(i, 0, view->rootIndex()).data().toString().toStdString());
    std::filesystem::create_directories(before / "renders");
    d->grab().save(QString::fromStdString(before.string() + "/renders/file_dialog.png"));
    testsupport::PressFileDialogButton(d, QDialogButtonBox::Cancel);
  });
  EXPECT_FALSE(dialog.Execute());
  std::filesystem::current_path(before);
  EXPECT_TRUE(checked);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{"SLICE_01.ZIDA", "SLICE_02.ZIDA", "slice_3.zida", "sub"}));
}

TEST_F(OpenDialogTest, TimersAndTheMessageHookRunWhileItIsOpen) {
  int hooked_ticks = 0;
  app_.OnMessage = [&](TMsg& msg, bool&) {
    if (msg.message == WM_TIMER) ++hooked_ticks;
  };
  TTimer timer(nullptr);
  timer.SetInterval(5);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    // The user gives up after the fifth tick.
    if (++ticks == 5)
      if (QFileDialog* d = testsupport::VisibleFileDialog())
        testsupport::PressFileDialogButton(d, QDialogButtonBox::Cancel);
  };
  TOpenDialog dialog(nullptr);
  SetUpSliceDialog(dialog);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_GE(ticks, 5);
  EXPECT_GE(hooked_ticks, 5);
}

TEST_F(OpenDialogTest, IsSetUpFromALayout) {
  TForm form(&app_);
  form.LoadLayoutText(R"(
    F: TForm {
      Open1: TOpenDialog {
        DefaultExt = "ZIDA"
        Filter = "BM Vector Image files|*.ZIDA"
        FilterIndex = 1
        InitialDir = ".."
        Options = [ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing]
        Title = "Slices"
      }
    })");
  auto* d = form.Find<TOpenDialog>("Open1");
  EXPECT_EQ(d->DefaultExt(), "ZIDA");
  EXPECT_EQ(d->Filter(), "BM Vector Image files|*.ZIDA");
  EXPECT_EQ(d->InitialDir(), "..");
  EXPECT_EQ(d->Options(), ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing);
  EXPECT_EQ(d->Title(), "Slices");

  TForm bad(&app_);
  try {
    bad.LoadLayoutText("F: TForm {\n  O: TOpenDialog {\n    Options = [ofNoSuchOption]\n  }\n}");
    ADD_FAILURE() << "an unknown option was taken";
  } catch (const ELayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

}  // namespace
