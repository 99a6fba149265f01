#pragma once

#include <optional>
#include <string>

class QWidget;

namespace orvel {

// Message box flags, combined with |, and the answers a message box returns.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A file dialog as the windows describe it.
struct FileDialogOptions {
  // "Description (*.ext)|*.ext|..." pairs, as the program's texts give them (already translated).
  std::string filter;
  // Appended when the user types a name without extension ("ini", "csv").
  std::string defaultExt;
  std::string title;
  std::string initialDir;
  std::string fileName;
  // Save dialogs: ask before overwriting. Open dialogs: the file must exist.
  bool overwritePrompt = false;
  bool fileMustExist = false;
};

// Everything a window asks of the user or of the desktop. The Qt implementation shows real dialogs;
// tests script the answers and record the calls.
class UiServices {
 public:
  virtual ~UiServices() = default;

  // Returns IDOK, IDYES or IDNO. flags combine the MB_ values above.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFileDialog(const FileDialogOptions& options) = 0;
  virtual std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) = 0;
  // The exclamation beep.
  virtual void Beep() = 0;
  // Shows a window modally and returns when it closes; the result is the window's modal result.
  virtual int ShowModal(QWidget* window) = 0;
  // Lets pending window messages (painting, input) run.
  virtual void ProcessMessages() = 0;
  // The standard display of an error that escaped an event handler.
  virtual void ShowError(const std::string& message) = 0;
};

}  // namespace orvel
