/*
 * Tests the Qt side of the user-interface services: pipe-separated file filters turned into Qt
 * filter strings, a default extension added to a chosen path, message-box flags mapped to buttons,
 * default button and icon, the pressed button mapped back to an answer ID, and a QFileDialog set
 * up from FileDialogOptions. It also tests testing::ScriptedUi, the double the window tests use.
 * That double returns scripted answers in order, records every call both in its own lists and in a
 * shared EventLog, and fails the test on a dialog no one scripted. Fixtures that build widgets
 * first make sure an application object exists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>

#include "platform/qt_ui_services.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_ui.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;

TEST(QtFileFilterTest, ConvertsPipeSeparatedFiltersToQtFilters) {
  // Entries alternate description and pattern. Each pair becomes "description (patterns)", with
  // ";" between patterns turned into spaces, and pairs are joined by ";;". A description that
  // already ends in exactly its patterns in parentheses is kept as it is, so "Einstellungen
  // (*.ini)|*.ini" gives only "Einstellungen (*.ini)".
  const struct {
    const char* piped;
    const char* qt;
  } cases[] = {
      {"Einstellungen (*.ini)|*.ini", "Einstellungen (*.ini)"},  // patterns already shown: once
      {"Firmware|*.enc", "Firmware (*.enc)"},
      {"Bitmaps (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*", "Bitmaps (*.bmp);;Alle Dateien (*.*)"},
      {"Logdateien|*.txt;*.csv", "Logdateien (*.txt *.csv)"},
      {"Text (*.txt)|*.txt;*.log", "Text (*.txt) (*.txt *.log)"},  // Qt reads the last parentheses
      {"A|*.a|B", "A (*.a)"},                                      // unpaired description dropped
      {"Unpaired", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QtFileFilter(c.piped), QString::fromUtf8(c.qt)) << c.piped;
  }
}

TEST(QtFileFilterTest, DefaultExtensionOnlyForNamesWithoutOne) {
  // The extension is added only when the last path component has no dot. An existing extension of
  // any kind, an empty extension or a trailing slash leaves the path as it is.
  const struct {
    const char* path;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/home/anna/werte", "ini", "/home/anna/werte.ini"},
      {"/home/anna/werte.ini", "ini", "/home/anna/werte.ini"},
      {"/home/anna/werte.txt", "ini", "/home/anna/werte.txt"},        // the user's own extension stays
      {"/home/anna/v1.2/werte", "ini", "/home/anna/v1.2/werte.ini"},  // a dot in a folder is no extension
      {"werte", "csv", "werte.csv"},
      {"/home/anna/werte", "", "/home/anna/werte"},
      {"/home/anna/", "ini", "/home/anna/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithDefaultExtension(c.path, c.ext), c.expected) << c.path << " + " << c.ext;
  }
}

TEST(QtMessageBoxTest, FlagsChooseButtonsDefaultAndIcon) {
  // MB_DEFBUTTON2 makes the second button the default, and MB_ICONEXCLAMATION gives the warning
  // icon. Without those flags the first button is the default and there is no icon.
  const struct {
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::Icon icon;
  } cases[] = {
      {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       QMessageBox::Warning},  // 0x134, the question before a transfer
      {MB_YESNO, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon},
      {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning},
      {MB_OK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const MessageBoxLayout layout = MessageBoxLayoutFor(c.flags);
    EXPECT_EQ(layout.buttons, c.buttons);
    EXPECT_EQ(layout.defaultButton, c.defaultButton);
    EXPECT_EQ(layout.icon, c.icon);
  }
}

// Closing without a button counts as No, so a closed question is treated like a refused one.
TEST(QtMessageBoxTest, PressedButtonGivesItsAnswer) {
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Yes), IDYES);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::No), IDNO);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Ok), IDOK);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::NoButton), IDNO);  // closed without a button
}

class FileDialogSetupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
};

TEST_F(FileDialogSetupTest, SaveDialogAsTheSettingsSaveUsesIt) {
  // As the settings save passes them: the pipe filter becomes one Qt filter, defaultExt becomes
  // the suffix, and the dialog saves under any name. overwritePrompt starts off, so
  // DontConfirmOverwrite is set.
  FileDialogOptions options;
  options.filter = "Einstellungen (*.ini)|*.ini";
  options.defaultExt = "ini";
  options.title = "Speichern";
  options.initialDir = QDir::tempPath().toStdString();
  QFileDialog dialog;
  ConfigureFileDialog(dialog, options, true);
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog.nameFilters(), QStringList{"Einstellungen (*.ini)"});
  EXPECT_EQ(dialog.defaultSuffix(), "ini");
  EXPECT_EQ(dialog.windowTitle(), "Speichern");
  EXPECT_EQ(dialog.directory().absolutePath(), QDir::tempPath());

  // Configuring the same dialog again must also clear the option it set the first time, not only
  // add options.
  options.overwritePrompt = true;
  ConfigureFileDialog(dialog, options, true);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(FileDialogSetupTest, OpenDialogRequiresAnExistingFileOnlyWhenAsked) {
  // In open mode, fileMustExist selects ExistingFile; without it, a name not yet on disk can be
  // chosen.
  const struct {
    bool mustExist;
    QFileDialog::FileMode mode;
  } cases[] = {{true, QFileDialog::ExistingFile}, {false, QFileDialog::AnyFile}};
  for (const auto& c : cases) {
    FileDialogOptions options;
    options.fileMustExist = c.mustExist;
    QFileDialog dialog;
    ConfigureFileDialog(dialog, options, false);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), c.mode) << c.mustExist;
  }
}

// The double that the window tests rely on.
class ScriptedUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  // Declared before ui, so the log already exists when ui is built with its address; ui appends
  // each call there in order.
  testing::EventLog log;
  testing::ScriptedUi ui{&log};
};

TEST_F(ScriptedUiTest, AnswersInOrderAndRecordsEveryCall) {
  // Each list is taken front to back, one entry per call of its kind; message boxes, save dialogs
  // and open dialogs each have their own list.
  ui.messageBoxAnswers = {IDYES, IDNO};
  ui.saveAnswers = {"/tmp/a.ini"};
  ui.openAnswers = {std::nullopt};
  FileDialogOptions options;
  options.defaultExt = "ini";

  // 0x134 is MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, as the flags test above shows.
  EXPECT_EQ(ui.MessageBox("Wirklich?", "Frage", 0x134), IDYES);
  EXPECT_EQ(ui.SaveFileDialog(options), "/tmp/a.ini");
  ui.Beep();
  EXPECT_EQ(ui.OpenFileDialog(options), std::nullopt);
  EXPECT_EQ(ui.MessageBox("Noch einmal?", "Frage", MB_YESNO), IDNO);
  ui.ProcessMessages();
  ui.ShowError("Fehler");

  ASSERT_EQ(ui.messageBoxes.size(), 2u);
  EXPECT_EQ(ui.messageBoxes[0].text, "Wirklich?");
  EXPECT_EQ(ui.messageBoxes[0].caption, "Frage");
  EXPECT_EQ(ui.messageBoxes[0].flags, 0x134u);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_TRUE(ui.fileDialogs[0].save);
  EXPECT_FALSE(ui.fileDialogs[1].save);
  EXPECT_EQ(ui.fileDialogs[1].options.defaultExt, "ini");
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(ui.messagesProcessed, 1);
  EXPECT_THAT(ui.errors, ElementsAre("Fehler"));
  // ProcessMessages is only counted and writes no event, so the seven calls above leave six
  // entries in the shared log.
  EXPECT_THAT(log.events, ElementsAre("messagebox Wirklich?", "save dialog", "beep", "open dialog",
                                      "messagebox Noch einmal?", "error Fehler"));
}

TEST_F(ScriptedUiTest, UnscriptedDialogsFailTheTestAndCancel) {
  FileDialogOptions options;
  int answer = 0;
  // EXPECT_NONFATAL_FAILURE requires the call to report a failure containing this text while the
  // test goes on; the call still returns the cancel answer, IDNO for a message box.
  EXPECT_NONFATAL_FAILURE(answer = ui.MessageBox("Wirklich?", "Frage", 0x134), "unexpected message box");
  EXPECT_EQ(answer, IDNO);
  // Starts non-empty, so the check below proves the dialog returned nullopt rather than leaving
  // the value untouched.
  std::optional<std::string> path = "x";
  EXPECT_NONFATAL_FAILURE(path = ui.OpenFileDialog(options), "unexpected open dialog");
  EXPECT_EQ(path, std::nullopt);
  EXPECT_NONFATAL_FAILURE(path = ui.SaveFileDialog(options), "unexpected save dialog");
  EXPECT_EQ(path, std::nullopt);
}

TEST_F(ScriptedUiTest, ShowModalLetsTheTestOperateTheShownWindowThenCloses) {
  QDialog dialog;
  dialog.setObjectName("Form4");
  bool shownDuringCallback = false;
  // Runs while the window is shown; accepting it ends the modal call with Accepted.
  ui.onShowModal = [&](QWidget* window) {
    shownDuringCallback = window->isVisible();
    static_cast<QDialog*>(window)->accept();
  };
  EXPECT_EQ(ui.ShowModal(&dialog), QDialog::Accepted);
  EXPECT_TRUE(shownDuringCallback);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_THAT(ui.modalWindows, ElementsAre(&dialog));
  EXPECT_THAT(log.events, ElementsAre("modal Form4"));

  // Left open by the test: closed like the close box, which rejects.
  ui.onShowModal = nullptr;
  EXPECT_EQ(ui.ShowModal(&dialog), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());

  // A plain QWidget has no dialog result, so ShowModal returns modalResult, here 7, and the widget
  // is hidden afterwards all the same.
  ui.modalResult = 7;
  QWidget plain;
  EXPECT_EQ(ui.ShowModal(&plain), 7);
  EXPECT_FALSE(plain.isVisible());
}

}  // namespace
}  // namespace orvel
