// TOpenDialog over Qt's widget-based file dialog.
#include "platform/vcl/file_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/layout_value.h"

namespace {

// Qt's dialog takes several files only when they all exist. When missing names are allowed, this
// one runs in Qt's any-file mode, whose Open button takes missing names, with several files
// selectable, and returns every chosen name; the caller decides what a missing file means.
class OpenFileDialog : public QFileDialog {
 public:
  OpenFileDialog(QWidget* parent, bool several, bool must_exist)
      : QFileDialog(parent), several_missing_(several && !must_exist) {
    setOption(DontUseNativeDialog, true);
    if (several && must_exist) setFileMode(ExistingFiles);
    else if (must_exist) setFileMode(ExistingFile);
    else setFileMode(AnyFile);
    if (several_missing_) {
      // Set after the mode, which sets the views' own selection mode.
      for (auto* view : findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }

  const QStringList& Chosen() const { return chosen_; }

  void accept() override {
    // The name box holds the choice, typed or written there by a selection in the list. Qt's own
    // reading prefers the names it could select, which drops missing names from a mixed list.
    QStringList files = NamesInTheNameBox();
    if (files.isEmpty()) files = selectedFiles();
    if (!several_missing_ || files.isEmpty() ||
        (files.size() == 1 && QFileInfo(files.front()).isDir())) {
      // The base dialog checks the names and opens a folder that was typed or picked.
      QFileDialog::accept();
      if (result() == Accepted) chosen_ = selectedFiles();
      return;
    }
    chosen_ = files;
    QDialog::accept();
  }

 private:
  // The names in the name box ("a" alone, or "a" "b" quoted), as full paths in the folder shown,
  // each with the default extension when it has none.
  QStringList NamesInTheNameBox() const {
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const QString text = edit ? edit->text().trimmed() : QString();
    QStringList names;
    if (!text.contains(u'"')) {
      if (!text.isEmpty()) names << text;
    } else {
      const QStringList tokens = text.split(u'"');
      for (qsizetype i = 1; i < tokens.size(); i += 2)
        if (!tokens[i].isEmpty()) names << tokens[i];
    }
    QStringList files;
    for (const QString& name : names) {
      QString path = QDir::cleanPath(directory().absoluteFilePath(name));
      QFileInfo info(path);
      if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(u'.'))
        path += u'.' + defaultSuffix();
      files << path;
    }
    return files;
  }

  bool several_missing_;
  QStringList chosen_;
};

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

TApplication* ApplicationOf(const TComponent* c) {
  for (const TComponent* o = c; o; o = o->Owner())
    if (auto* form = dynamic_cast<const TForm*>(o)) return form->Application();
  return TApplication::First();
}

QWidget* ParentWidgetOf(const TComponent* c) {
  for (const TComponent* o = c; o; o = o->Owner())
    if (auto* form = dynamic_cast<const TForm*>(o)) return form->Widget();
  return QApplication::activeWindow();
}

const bool kRegistered = [] {
  RegisterLayoutClass("TOpenDialog", [](TComponent* owner) { return new TOpenDialog(owner); });
  return true;
}();

}  // namespace

std::vector<std::string> QtNameFilters(const std::string& filter) {
  std::vector<std::string> result;
  if (filter.empty()) return result;
  const std::vector<std::string> parts = Split(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& p : Split(parts[i + 1], ';')) {
      std::string pattern = Trimmed(p);
      if (pattern.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
    }
    if (patterns.empty()) continue;
    result.push_back(Trimmed(parts[i]) + " (" + patterns + ")");
  }
  return result;
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) { (void)kRegistered; }

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
  vclqt::EnsureApplication();
  if (dialog_) return false;  // already open
  QPointer<OpenFileDialog> dialog =
      new OpenFileDialog(ParentWidgetOf(this), (options_ & ofAllowMultiSelect) != 0,
                         (options_ & ofFileMustExist) != 0);
  dialog->setObjectName(QString::fromStdString(Name().empty() ? "OpenDialog" : Name()));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowTitle(QString::fromUtf8(title_.empty() ? "Open" : title_.c_str()));

  QStringList filters;
  for (const std::string& f : QtNameFilters(filter_)) filters << QString::fromUtf8(f.c_str());
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    int index = std::clamp(filter_index_, 1, static_cast<int>(filters.size()));
    dialog->selectNameFilter(filters[index - 1]);
  }
  dialog->setDefaultSuffix(QString::fromUtf8(default_ext_.c_str()));
  QDir folder = initial_dir_.empty() ? QDir::current()
                                     : QDir(QFile::decodeName(initial_dir_.c_str()));
  dialog->setDirectory(folder.absolutePath());
  if (!file_name_.empty()) dialog->selectFile(QFile::decodeName(file_name_.c_str()));
  dialog->setSizeGripEnabled((options_ & ofEnableSizing) != 0);
  dialog->setWindowModality(Qt::ApplicationModal);

  dialog_ = dialog;
  dialog->show();
  if (!(options_ & ofEnableSizing)) dialog->setFixedSize(dialog->size());
  auto closed = [&dialog] { return !dialog || !dialog->isVisible(); };
  if (TApplication* app = ApplicationOf(this)) {
    app->ModalLoop(closed);
  } else {
    while (!closed()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  dialog_ = nullptr;
  if (!dialog) return false;  // its parent window went away meanwhile

  bool chosen = dialog->isHidden() && dialog->result() == QDialog::Accepted &&
                !dialog->Chosen().isEmpty();
  if (chosen) {
    files_.Clear();
    for (const QString& path : dialog->Chosen()) files_.Add(QFile::encodeName(path).toStdString());
    file_name_ = files_.Strings(0);
    int index = static_cast<int>(filters.indexOf(dialog->selectedNameFilter()));
    if (index >= 0) filter_index_ = index + 1;
  }
  delete dialog.data();
  return chosen;
}

bool TOpenDialog::SetLayoutProperty(const std::string& name, const LayoutValue& v) {
  if (name == "DefaultExt") {
    SetDefaultExt(v.Text());
  } else if (name == "Filter") {
    SetFilter(v.Text());
  } else if (name == "FilterIndex") {
    SetFilterIndex(v.Int());
  } else if (name == "InitialDir") {
    SetInitialDir(v.Text());
  } else if (name == "Title") {
    SetTitle(v.Text());
  } else if (name == "FileName") {
    SetFileName(v.Text());
  } else if (name == "Options") {
    TOpenOptions options = 0;
    for (const std::string& o : v.List()) {
      if (o == "ofHideReadOnly") options |= ofHideReadOnly;
      else if (o == "ofAllowMultiSelect") options |= ofAllowMultiSelect;
      else if (o == "ofFileMustExist") options |= ofFileMustExist;
      else if (o == "ofEnableSizing") options |= ofEnableSizing;
      else v.Fail("unknown option " + o);
    }
    SetOptions(options);
  } else {
    return TComponent::SetLayoutProperty(name, v);
  }
  return true;
}
