#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_interface.h"
#include "support/event_log.h"

namespace orvel::testing {

// UiServices with answers a test queues up beforehand and a record of every call. A dialog asked for with
// no answer queued fails the test and answers No (message box) or Cancel (file dialog). No real dialog
// and no modal loop ever runs.
class ScriptedUi final : public UiServices {
 public:
  struct MessageBoxCall {
    std::string text;
    std::string caption;
    unsigned flags;
  };
  struct FileDialogCall {
    bool save;
    FileDialogOptions options;
  };

  explicit ScriptedUi(EventLog* log = nullptr) : log_(log) {}

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> OpenFileDialog(const FileDialogOptions& options) override;
  std::optional<std::string> SaveFileDialog(const FileDialogOptions& options) override;
  void Beep() override;
  // Shows the window (so its show handling runs), hands it to onShowModal, then closes it if it is still
  // open. Returns modalResult when set, else a dialog's own result, else 0.
  int ShowModal(QWidget* window) override;
  void ProcessMessages() override;
  void ShowError(const std::string& message) override;

  // Answers, used front first.
  std::deque<int> messageBoxAnswers;
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::function<void(QWidget*)> onShowModal;
  // Runs where the window lets pending messages run: what the user does meanwhile.
  std::function<void()> onProcessMessages;
  // Runs while an error is shown: a real message box lets messages run until the user confirms it.
  std::function<void(const std::string&)> onError;
  std::optional<int> modalResult;

  // What the code under test asked for, in order.
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<FileDialogCall> fileDialogs;
  std::vector<QWidget*> modalWindows;
  std::vector<std::string> errors;
  int beeps = 0;
  int messagesProcessed = 0;

 private:
  std::optional<std::string> FileDialog(bool save, const FileDialogOptions& options);
  void Note(const std::string& e) {
    if (log_) log_->Add(e);
  }

  EventLog* log_;
};

}  // namespace orvel::testing
