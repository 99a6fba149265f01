#include <QCheckBox>
#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/main_window.h"
#include "platform/controls/drop_down_list.h"
#include "platform/profile_ini.h"
#include "platform/settings_store.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

class PersistenceTest : public testing::ProgramFixture {
 protected:
  static void Store(const std::string& name, std::int32_t value) {
    SettingsStore store;
    store.WriteInt(name, value);
    store.Sync();
  }
  static SettingsStore::IntRead Stored(const std::string& name) { return SettingsStore().ReadInt(name); }
  std::string IniPath(const char* name) const { return home.filePath(name).toStdString(); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(PersistenceTest, FirstStartWithoutStoredValues) {
  Start();
  EXPECT_EQ(app.link.PortNumber, 1);
  EXPECT_TRUE(form1().ui->cbStore->isChecked());
  EXPECT_FALSE(form1().ui->cbEnable->isVisibleTo(&form1()));
  EXPECT_TRUE(std::equal(DefaultImage.begin(), DefaultImage.end(), app.ConfigImage.begin()));
}

TEST_F(PersistenceTest, CloseStoresPortChoiceAndImage) {
  transport.ports = {4};
  Start();
  app.ConfigImage[117] = 42;  // a byte no main window control owns
  Stop();
  EXPECT_EQ(Stored("ComPort").value, 4);
  EXPECT_EQ(Stored("cbStore").value, 1);
  EXPECT_EQ(Stored("245").value, 42);
  EXPECT_EQ(Stored("128").value, DefaultImage[0]);
  EXPECT_EQ(Stored("Tasten").status, SettingsStore::ReadStatus::Missing);
}

TEST_F(PersistenceTest, ClearedStoreBoxKeepsTheImageOfTheLastTickedClose) {
  Start();
  app.ConfigImage[117] = 42;
  Stop();

  Start();
  EXPECT_EQ(app.ConfigImage[117], 42);
  app.ConfigImage[117] = 7;
  form1().ui->cbStore->setChecked(false);
  Stop();
  EXPECT_EQ(Stored("cbStore").value, 0);

  Start();
  EXPECT_FALSE(form1().ui->cbStore->isChecked());
  EXPECT_EQ(app.ConfigImage[117], 42);
}

TEST_F(PersistenceTest, StoredBytesTakeTheirLowEightBits) {
  Store("245", 300);
  Store("244", -1);
  Start();
  EXPECT_EQ(app.ConfigImage[117], 44);
  EXPECT_EQ(app.ConfigImage[116], 255);
}

TEST_F(PersistenceTest, RemoteKeyBoxFollowsTasten) {
  for (const auto& [value, visible] : {std::pair{0, false}, std::pair{1, true}, std::pair{-5, true}}) {
    Store("Tasten", value);
    Start();
    EXPECT_EQ(form1().ui->cbEnable->isVisibleTo(&form1()), visible) << value;
    Stop();
  }
}

TEST_F(PersistenceTest, WrongTypeValueIsReportedAndTheStartGoesOn) {
  {
    QSettings settings("vexorium", "OrvelSetup");
    settings.setValue("ComPort", "COM3");
    settings.setValue("130", "viel");
  }
  Store("131", 9);
  Start();

  const QStringList lines = MemoLines();
  EXPECT_TRUE(lines.contains("Der gespeicherte Wert \"ComPort\" ist keine Zahl und wird übergangen."));
  EXPECT_TRUE(lines.contains("Der gespeicherte Wert \"130\" ist keine Zahl und wird übergangen."));
  EXPECT_EQ(app.ConfigImage[2], DefaultImage[2]);
  EXPECT_EQ(app.ConfigImage[3], 9);
  EXPECT_EQ(form1().ui->cbKleinesInfoFeld->itemIndex(), 9);  // the controls were filled
  EXPECT_TRUE(lines.contains("------ Suche Ports ------"));
}

TEST_F(PersistenceTest, IniSaveKeepsTheRestOfTheFile) {
  const std::string path = IniPath("mine.ini");
  WriteFile(path,
            "; my car\r\n[Other]\r\nkey=1\r\n\r\n[OrvelSetup]\r\nVersion=122\r\n128=9\r\nNote=mine\r\n"
            "[Tail]\r\nx=y\r\n");
  Start();
  ui.saveAnswers.push_back(path);
  form1().ui->bSave->click();

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("; my car\r\n[Other]\r\nkey=1\r\n\r\n[OrvelSetup]\r\nVersion=130\r\n128=", 0), 0u);
  EXPECT_NE(text.find("\r\nNote=mine\r\n129="), std::string::npos);
  EXPECT_NE(text.find("\r\n245=0\r\n[Tail]\r\nx=y\r\n"), std::string::npos);
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "128"), app.ConfigImage[0]);
  EXPECT_EQ(MemoLines().back().toStdString(), "In " + path + " gespeichert");

  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_TRUE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[0].options.filter, "Einstellungen (*.ini)|*.ini");
  EXPECT_EQ(ui.fileDialogs[0].options.defaultExt, "ini");
  EXPECT_FALSE(ui.fileDialogs[0].options.overwritePrompt);
}

TEST_F(PersistenceTest, IniSaveThatCannotWriteShowsTheErrorAndLogsNothing) {
  Start();
  const QStringList before = MemoLines();
  ui.saveAnswers.push_back(IniPath("no/such/folder/x.ini"));
  form1().ui->bSave->click();
  EXPECT_EQ(MemoLines(), before);
  EXPECT_EQ(ui.errors.size(), 1u);
}

TEST_F(PersistenceTest, IniLoadReadsEveryByte) {
  const std::string path = IniPath("load.ini");
  // 128 decimal, 129 "0x" hexadecimal, 130 "$" hexadecimal, 131 negative, 132 too large, 133 garbage;
  // 245 missing, as in files of the release with the shorter block.
  WriteFile(path, "[OrvelSetup]\nVersion=120\n128=2\n129=0x1F\n130=$10\n131=-1\n132=300\n133=abc\n");
  Start();
  ui.openAnswers.push_back(path);
  form1().ui->bLoad->click();

  const std::uint8_t expected[] = {2, 31, 16, 255, 44, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), app.ConfigImage.begin()));
  EXPECT_TRUE(std::all_of(app.ConfigImage.begin() + 6, app.ConfigImage.begin() + 118,
                          [](auto b) { return b == 0; }));
  EXPECT_EQ(app.ConfigImage[118], 255);  // outside the settings block: untouched
  EXPECT_EQ(MemoLines().back().toStdString(), path + " geladen");
}

TEST_F(PersistenceTest, IniLoadOfAMissingFileClearsTheBlockAndStillLogs) {
  Start();
  const std::string path = IniPath("missing.ini");
  ui.openAnswers.push_back(path);
  form1().ui->bLoad->click();
  EXPECT_TRUE(std::all_of(app.ConfigImage.begin(), app.ConfigImage.begin() + 118, [](auto b) { return b == 0; }));
  EXPECT_EQ(MemoLines().back().toStdString(), path + " geladen");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PersistenceTest, CancelledDialogsChangeNothing) {
  Start();
  const auto image = app.ConfigImage;
  const QStringList before = MemoLines();
  ui.saveAnswers.push_back(std::nullopt);
  ui.openAnswers.push_back(std::nullopt);
  form1().ui->bSave->click();
  form1().ui->bLoad->click();
  EXPECT_EQ(app.ConfigImage, image);
  EXPECT_EQ(MemoLines(), before);
}

}  // namespace
}  // namespace orvel
