/*
 * Backs the UiServices calls with Qt widgets. MessageBoxLayoutFor turns the MB_ flags of a message
 * box into Qt buttons and an icon, and MessageBoxAnswer turns the pressed button back into an ID.
 * File dialogs get their whole setup from ConfigureFileDialog, which rewrites the '|'-separated
 * filter with QtFileFilter, and WithDefaultExtension adds the extension once more on return.
 * ShowModal runs a local event loop for windows that are not dialogs.
 */
#include "platform/qt_ui_services.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QStringList>

namespace orvel {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::optional<std::string> RunFileDialog(const FileDialogOptions& options, bool save) {
  QFileDialog dialog(QApplication::activeWindow());
  ConfigureFileDialog(dialog, options, save);
  // A cancelled dialog, or one accepted with no file, gives nothing; otherwise only the first
  // selected file is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Native dialogs may ignore the default suffix; appending again is harmless.
  return WithDefaultExtension(dialog.selectedFiles().constFirst().toStdString(), options.defaultExt);
}

// Ends a local event loop when the watched window hides (closed by the user or by its own code).
class HideWatcher : public QObject {
 public:
  HideWatcher(QWidget* window, QEventLoop* loop) : loop_(loop) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_->quit();
    // The event is never consumed: the base class returns false, so the window still handles its
    // own Hide.
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

MessageBoxLayout MessageBoxLayoutFor(unsigned flags) {
  MessageBoxLayout layout{QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon};
  // Only the low four bits select the buttons, and any group but MB_YESNO falls back to a single
  // Ok. The default-button bits count only for Yes/No, and of the icon bits only
  // MB_ICONEXCLAMATION gives an icon.
  if ((flags & 0xF) == MB_YESNO) {
    layout.buttons = QMessageBox::Yes | QMessageBox::No;
    layout.defaultButton = (flags & 0xF00) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes;
  }
  if ((flags & 0xF0) == MB_ICONEXCLAMATION) layout.icon = QMessageBox::Warning;
  return layout;
}

int MessageBoxAnswer(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::Ok:
      return IDOK;
    default:
      // Escape on a Yes/No box answers No, the safe choice before a transfer.
      return IDNO;
  }
}

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList filters;
  // Descriptions and patterns alternate. The i + 1 bound drops an unpaired last part, and an empty
  // filter string gives an empty result, which ConfigureFileDialog leaves unset.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    // Qt reads the patterns from the last parentheses, separated by blanks.
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    const QString own = '(' + patterns + ')';
    filters << (description.endsWith(own) ? description : description + ' ' + own);
  }
  return filters.join(QStringLiteral(";;"));
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt) {
  if (defaultExt.empty()) return path;
  const std::size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 is 0
  // Only the file name is searched for a dot, so "dir.d/name" still gets ".ext" while "name.tar"
  // and ".profile" keep their names. A path ending in '/' has no name and is returned unchanged.
  if (path.find('.', nameStart) != std::string::npos || nameStart == path.size()) return path;
  return path + '.' + defaultExt;
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogOptions& options, bool save) {
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog always accepts a new name; fileMustExist applies only to opening.
  dialog.setFileMode(!save && options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
  if (!options.title.empty()) dialog.setWindowTitle(Q(options.title));
  const QString filter = QtFileFilter(options.filter);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(Q(options.defaultExt));
  if (!options.initialDir.empty()) dialog.setDirectory(Q(options.initialDir));
  if (!options.fileName.empty()) dialog.selectFile(Q(options.fileName));
}

int QtUiServices::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  const MessageBoxLayout layout = MessageBoxLayoutFor(flags);
  QMessageBox box(layout.icon, Q(caption), Q(text), layout.buttons, QApplication::activeWindow());
  box.setDefaultButton(layout.defaultButton);
  box.exec();
  return MessageBoxAnswer(box.standardButton(box.clickedButton()));
}

std::optional<std::string> QtUiServices::OpenFileDialog(const FileDialogOptions& options) {
  return RunFileDialog(options, false);
}

std::optional<std::string> QtUiServices::SaveFileDialog(const FileDialogOptions& options) {
  return RunFileDialog(options, true);
}

void QtUiServices::Beep() {
  QApplication::beep();
}

int QtUiServices::ShowModal(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();
  QEventLoop loop;
  HideWatcher watcher(window, &loop);  // a deleted filter object takes itself off the window
  // Quitting on destroyed as well keeps the loop from running on when the window is deleted rather
  // than hidden.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  // Returns only after a Hide event or the window's destruction. The watcher, declared after the
  // loop, is destroyed before it.
  loop.exec();
  return 0;
}

void QtUiServices::ProcessMessages() {
  // processEvents runs only when messages_.Due() says so; the calls in between return at once.
  if (messages_.Due()) QCoreApplication::processEvents();
}

void QtUiServices::ShowError(const std::string& message) {
  QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), Q(message));
}

}  // namespace orvel
