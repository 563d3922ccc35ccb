// TOpenDialog: the file-open dialog. It is Qt's own file dialog (never the desktop's native one),
// so that it looks the same on every desktop and tests can find its widgets, type a name and
// accept it. Execute shows it modally inside a message loop of the class library: timers, posted
// messages and the module's message hook keep running while it is open. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/classes.h"

class QFileDialog;

// Options as a bit set.
using TOpenOptions = uint32_t;
// The dialog has no read-only box at all; the option is kept so that option sets copy whole.
constexpr TOpenOptions ofHideReadOnly = 1;
// Several files may be chosen (typed as "a" "b" or selected together).
constexpr TOpenOptions ofAllowMultiSelect = 2;
// Names of files that do not exist are refused with a message; without it they are returned.
constexpr TOpenOptions ofFileMustExist = 4;
// The dialog can be resized (it has a size grip); without it its size is fixed.
constexpr TOpenOptions ofEnableSizing = 8;

class BELMARIN_API TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  const char* ClassName() const override { return "TOpenDialog"; }

  // Appended (after a dot) to a typed name that has no extension: "ZIDA".
  const std::string& DefaultExt() const { return default_ext_; }
  void SetDefaultExt(const std::string& e) { default_ext_ = e; }
  // Pairs of description and patterns, all separated by "|"; patterns of one entry by ";":
  // "Raw slices|*.ZIDA|All files|*". Patterns match without regard to letter case.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& f) { filter_ = f; }
  // The entry of Filter shown first, counted from 1; Execute stores the one in effect at the end.
  int FilterIndex() const { return filter_index_; }
  void SetFilterIndex(int i) { filter_index_ = i; }
  // Folder shown first (relative to the current folder of the process); empty: the current one.
  const std::string& InitialDir() const { return initial_dir_; }
  void SetInitialDir(const std::string& d) { initial_dir_ = d; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions o) { options_ = o; }
  // Window title; empty gives "Open".
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }
  // Before Execute: the name proposed in the name box. After it: the first chosen file.
  const std::string& FileName() const { return file_name_; }
  void SetFileName(const std::string& f) { file_name_ = f; }
  // After Execute: every chosen file, as full paths (8-bit texts in the file-system encoding).
  TStrings* Files() { return &files_; }

  // Shows the dialog modally and takes messages until the user accepts or cancels it. True when
  // files were chosen; false when cancelled (Files and FileName then stay as they were) or when
  // the application terminates meanwhile. Blocks.
  bool Execute();
  // The dialog while Execute runs, else null (for the windows around it and for tests).
  QFileDialog* Dialog() const { return dialog_; }

  bool SetLayoutProperty(const std::string& name, const struct LayoutValue& value) override;

 private:
  std::string default_ext_;
  std::string filter_;
  int filter_index_ = 1;
  std::string initial_dir_;
  TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
  std::string title_;
  std::string file_name_;
  TStringList files_;
  QFileDialog* dialog_ = nullptr;
};

// The Qt name filters of a filter text, one per entry: "Raw slices|*.ZIDA;*.RAW|All|*" gives
// "Raw slices (*.ZIDA *.RAW)" and "All (*)". A last description without patterns is dropped.
BELMARIN_API std::vector<std::string> QtNameFilters(const std::string& filter);
