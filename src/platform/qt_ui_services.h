#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>
#include <string>

#include "platform/throttle.h"
#include "platform/user_interface.h"

class QFileDialog;

namespace orvel {

// The real dialogs. Message boxes and file dialogs belong to the window that is active when they open, so
// they stay above it and block it until they close.
class QtUiServices final : public UiServices {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> OpenFileDialog(const FileDialogOptions& options) override;
  std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) override;
  void Beep() override;
  // A QDialog runs its own exec(); any other window is shown application-modal and a local event loop
  // runs until it hides. Only dialogs have a result; other windows return 0.
  int ShowModal(QWidget* window) override;
  // Lets pending messages run, at most once per kTransferRepaintInterval: the transfers call it after
  // every byte.
  void ProcessMessages() override;
  void ShowError(const std::string& message) override;

 private:
  Throttle messages_{kTransferRepaintInterval};
};

// The buttons, default button and icon that the MB_ flags ask for.
struct MessageBoxLayout {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  QMessageBox::Icon icon;
};
MessageBoxLayout MessageBoxLayoutFor(unsigned flags);
// IDYES, IDNO or IDOK for the button the user pressed.
int MessageBoxAnswer(QMessageBox::StandardButton button);

// "Desc (*.a)|*.a|Desc 2|*.b;*.c" -> "Desc (*.a);;Desc 2 (*.b *.c)". A description that already ends in
// its patterns keeps them once; a trailing description without patterns filters nothing and is dropped.
QString QtFileFilter(const std::string& filter);
// Appends ".ext" to a path whose file name has no extension; defaultExt is given without the dot.
std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt);
// Everything but running the dialog; save selects a save dialog, else an open dialog.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogOptions& options, bool save);

}  // namespace orvel
