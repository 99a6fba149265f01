/*
 * Checks that main-window settings survive a close and restart, an INI save, and an INI load. Each
 * Change names a control by objectName, the value a user sets on it, and the INI keys that must
 * hold that value; testing::SetAsUser changes the control and testing::StateOf reads it back.
 */
#include <QPushButton>
#include <fstream>
#include <string>
#include <vector>

#include "main/main_window.h"
#include "platform/profile_ini.h"
#include "support/mapping_table.h"
#include "support/program_fixture.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

// A user's change of a main-window control and the INI keys ("128" + byte) that hold it afterwards.
struct Change {
  const char* control;
  int shown;
  std::vector<std::pair<const char*, int>> keys;
};

const std::vector<Change> kChanges = {
    {"cbPage12", 9, {{"164", 9}}},                     // byte 36
    {"chkStatistikTClr", 1, {{"207", 1}}},             // byte 79 bit 0; the other bits are 0
    {"UpDownKm", 12000, {{"145", 46}, {"146", 224}}},  // bytes 17-18, high byte first
    {"cbInfoKmh", 0, {{"231", 13}}},                   // byte 103 bit 1 of clock, speed, rpm, voltage
};

class SettingsFlowTest : public testing::ProgramFixture {
 protected:
  QObject* Control(const char* name) { return form1().findChild<QObject*>(name); }
  void ChangeEachControl() {
    for (const Change& c : kChanges) testing::SetAsUser(Control(c.control), c.shown);
  }
  void ExpectEachControlShowsItsChange() {
    for (const Change& c : kChanges) EXPECT_EQ(testing::StateOf(Control(c.control)), c.shown) << c.control;
  }
  // The file lives in the fixture's home directory, so each test gets its own file.
  std::string IniPath() const { return home.filePath("mine.ini").toStdString(); }
};

TEST_F(SettingsFlowTest, CloseKeepsTheChangesForTheNextStart) {
  Start();
  ChangeEachControl();
  Stop();
  Start();
  ExpectEachControlShowsItsChange();
}

TEST_F(SettingsFlowTest, IniSaveWritesTheChangedControls) {
  Start();
  ChangeEachControl();
  // The queued path answers the save dialog that bSave opens.
  ui.saveAnswers.push_back(IniPath());
  form1().ui->bSave->click();
  for (const Change& c : kChanges) {
    for (const auto& [key, value] : c.keys) {
      EXPECT_EQ(ReadProfileInt(IniPath(), "OrvelSetup", key), value) << c.control << " key " << key;
    }
  }
}

TEST_F(SettingsFlowTest, IniLoadShowsTheFilesValues) {
  {
    std::ofstream file(IniPath(), std::ios::binary);
    // The file is written as the section header and a Version line, then one CRLF-ended line per
    // key; binary mode keeps the CR bytes as written.
    file << "[OrvelSetup]\r\nVersion=130\r\n";
    for (const Change& c : kChanges) {
      for (const auto& [key, value] : c.keys) file << key << "=" << value << "\r\n";
    }
  }
  Start();
  ui.openAnswers.push_back(IniPath());
  form1().ui->bLoad->click();
  ExpectEachControlShowsItsChange();
}

}  // namespace
}  // namespace orvel
