/*
 * Implements the scripted dialogs. Each call is appended to its record and noted in the optional
 * event log. Message box and file dialog answers are then taken from the front of their queues,
 * and an empty queue fails the test. ShowModal shows the window, lets onShowModal act on it, and
 * closes it if it is still open.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace orvel::testing {

int ScriptedUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  messageBoxes.push_back({text, caption, flags});
  Note("messagebox " + text);
  // With no answer queued, the test fails and IDNO comes back, as if the user had refused.
  if (messageBoxAnswers.empty()) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDNO;
  }
  const int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUi::OpenFileDialog(const FileDialogOptions& options) {
  return FileDialog(false, options);
}

std::optional<std::string> ScriptedUi::SaveFileDialog(const FileDialogOptions& options) {
  return FileDialog(true, options);
}

std::optional<std::string> ScriptedUi::FileDialog(bool save, const FileDialogOptions& options) {
  fileDialogs.push_back({save, options});
  Note(save ? "save dialog" : "open dialog");
  // Open and save dialogs draw from separate queues, so answers queued for one never reach the
  // other.
  std::deque<std::optional<std::string>>& answers = save ? saveAnswers : openAnswers;
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected " << (save ? "save" : "open") << " dialog: " << options.title;
    return std::nullopt;
  }
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedUi::Beep() {
  ++beeps;
  Note("beep");
}

int ScriptedUi::ShowModal(QWidget* window) {
  modalWindows.push_back(window);
  Note("modal " + window->objectName().toStdString());
  // A window that deletes itself on close must not be touched afterwards.
  QPointer<QWidget> alive(window);
  auto* dialog = qobject_cast<QDialog*>(window);
  if (dialog) dialog->setResult(0);  // as exec() starts
  window->show();
  if (onShowModal) onShowModal(window);
  // Closes the window only when it still exists and is still showing.
  if (alive && window->isVisible()) window->close();
  // A set modalResult takes precedence over any dialog result, even for a window that has deleted
  // itself.
  if (modalResult) return *modalResult;
  return alive && dialog ? dialog->result() : 0;
}

void ScriptedUi::ProcessMessages() {
  ++messagesProcessed;
  if (onProcessMessages) onProcessMessages();
}

void ScriptedUi::ShowError(const std::string& message) {
  errors.push_back(message);
  Note("error " + message);
  // onError runs after the message is recorded, so it already finds the message in errors.
  if (onError) onError(message);
}

}  // namespace orvel::testing
