/*
 * Tests how the program keeps its settings across runs and in INI files. Start and Stop from the
 * program fixture run a whole start and close, and the settings store is primed or read directly.
 * INI saves and loads are driven by clicking the save and load buttons, while the scripted UI
 * answers the file dialogs from queued paths, or from nullopt for a cancel. Image byte i is kept
 * under key i + 128, so byte 0 is "128" and byte 117 is "245". The settings block is bytes 0 to
 * 117. Loads and saves that fail must leave the image, the controls, the log and the old file as
 * they were.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/main_window.h"
#include "platform/controls/drop_down_list.h"
#include "platform/profile_ini.h"
#include "platform/settings_store.h"
#include "support/file_kinds.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

class PersistenceTest : public testing::ProgramFixture {
 protected:
  // Sync writes the value out before the program's next start reads it.
  static void Store(const std::string& name, std::int32_t value) {
    SettingsStore store;
    store.WriteInt(name, value);
    store.Sync();
  }
  // Reads with a fresh store and returns both the value and a status such as Missing.
  static SettingsStore::IntRead Stored(const std::string& name) { return SettingsStore().ReadInt(name); }
  std::string IniPath(const char* name) const { return home.filePath(name).toStdString(); }
  // Binary mode keeps the \r\n line ends byte for byte in both directions.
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
  // Port 4 is the only one offered, so close stores 4 as the port choice.
  transport.ports = {4};
  Start();
  app.ConfigImage[117] = 42;  // a byte no main window control owns
  Stop();
  EXPECT_EQ(Stored("ComPort").value, 4);
  EXPECT_EQ(Stored("cbStore").value, 1);
  EXPECT_EQ(Stored("245").value, 42);
  EXPECT_EQ(Stored("128").value, DefaultImage[0]);
  // Close writes no Tasten value.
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
  // With the box cleared, close stores the cleared box but not the image. So 7 never reaches the
  // store, and the next start reads the 42 of the previous close.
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
  // 300 keeps its low eight bits, 300 - 256 = 44, and -1 becomes 255.
  EXPECT_EQ(app.ConfigImage[117], 44);
  EXPECT_EQ(app.ConfigImage[116], 255);
}

TEST_F(PersistenceTest, RemoteKeyBoxFollowsTasten) {
  // Any nonzero value, negative ones included, shows the box, and 0 hides it.
  for (const auto& [value, visible] : {std::pair{0, false}, std::pair{1, true}, std::pair{-5, true}}) {
    Store("Tasten", value);
    Start();
    EXPECT_EQ(form1().ui->cbEnable->isVisibleTo(&form1()), visible) << value;
    Stop();
  }
}

TEST_F(PersistenceTest, WrongTypeValueIsReportedAndTheStartGoesOn) {
  {
    // Text values are written through QSettings directly, and the integer reader cannot take them
    // as numbers.
    QSettings settings("vexorium", "OrvelSetup");
    settings.setValue("ComPort", "COM3");
    settings.setValue("130", "viel");
  }
  Store("131", 9);
  Start();

  const QStringList lines = MemoLines();
  EXPECT_TRUE(lines.contains("Der gespeicherte Wert \"ComPort\" ist keine Zahl und wird übergangen."));
  EXPECT_TRUE(lines.contains("Der gespeicherte Wert \"130\" ist keine Zahl und wird übergangen."));
  // Key 130 is byte 2, so that byte keeps its default, while key 131 still fills byte 3.
  EXPECT_EQ(app.ConfigImage[2], DefaultImage[2]);
  EXPECT_EQ(app.ConfigImage[3], 9);
  // cbKleinesInfoFeld maps to byte 3, so the value 9 selects item 9.
  EXPECT_EQ(form1().ui->cbKleinesInfoFeld->itemIndex(), 9);  // the controls were filled
  EXPECT_TRUE(lines.contains("------ Suche Ports ------"));
}

TEST_F(PersistenceTest, IniSaveKeepsTheRestOfTheFile) {
  const std::string path = IniPath("mine.ini");
  WriteFile(path,
            "; my car\r\n[Other]\r\nkey=1\r\n\r\n[OrvelSetup]\r\nVersion=122\r\n128=9\r\nNote=mine\r\n"
            "[Tail]\r\nx=y\r\n");
  Start();
  // The queued path answers the save dialog that the click opens.
  ui.saveAnswers.push_back(path);
  form1().ui->bSave->click();

  const std::string text = ReadFile(path);
  // Version 122 is replaced in place by 130, and key 128 is rewritten where it stood. Everything
  // before the section is kept.
  EXPECT_EQ(text.rfind("; my car\r\n[Other]\r\nkey=1\r\n\r\n[OrvelSetup]\r\nVersion=130\r\n128=", 0), 0u);
  // Keys the file lacked go after the section's own last key, here Note, and they end with 245
  // just before the next section.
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

  // Parsed values: 2, then 0x1F = 31, then $10 = 16. -1 wraps to 255, 300 keeps its low byte 44,
  // and the garbage abc reads as 0.
  const std::uint8_t expected[] = {2, 31, 16, 255, 44, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), app.ConfigImage.begin()));
  // Bytes 6 to 117 have no key in the file and become 0 rather than keeping their old values.
  EXPECT_TRUE(
      std::all_of(app.ConfigImage.begin() + 6, app.ConfigImage.begin() + 118, [](auto b) { return b == 0; }));
  EXPECT_EQ(app.ConfigImage[118], 255);  // outside the settings block: untouched
  EXPECT_EQ(MemoLines().back().toStdString(), path + " geladen");
}

// Every property of the main window's controls that loading could change.
std::vector<std::string> ControlStates(const QWidget& window) {
  // Object names key every entry, so two lists compare line by line. Unnamed widgets are left out.
  std::vector<std::string> states;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (w->objectName().isEmpty()) continue;
    for (const char* property : {"checked", "currentIndex", "itemIndex", "position", "value", "text"}) {
      // Only properties that the widget's meta-object declares are read, so each kind of control
      // adds just the ones it has.
      if (w->metaObject()->indexOfProperty(property) < 0) continue;
      states.push_back(w->objectName().toStdString() + "." + property + "=" +
                       w->property(property).toString().toStdString());
    }
    states.push_back(w->objectName().toStdString() + (w->isEnabled() ? " enabled" : " disabled"));
  }
  return states;
}

// "[OrvelSetup]" and "128=5" in UTF-16 with its mark, in either byte order.
std::string Utf16(bool little) {
  // FF FE is the little-endian byte order mark and FE FF is the big-endian one.
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : std::string("[OrvelSetup]\r\n128=5\r\n"))
    out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST_F(PersistenceTest, IniLoadThatFindsNoSettingsChangesNothing) {
  struct Case {
    const char* name;
    testing::PathKind kind;
    std::string contents;  // of a regular file
  };
  const Case cases[] = {
      {"missing", testing::PathKind::Missing, ""},
      {"folder", testing::PathKind::Folder, ""},
      {"fifo", testing::PathKind::Fifo, ""},
      {"device", testing::PathKind::Device, ""},
      {"socket", testing::PathKind::Socket, ""},
      {"empty", testing::PathKind::Regular, ""},
      {"other section", testing::PathKind::Regular, "[Other]\r\n128=1\r\n129=2\r\n"},
      {"section name as a key", testing::PathKind::Regular, "OrvelSetup\r\n128=1\r\n"},
      {"utf-16 little endian", testing::PathKind::Regular, Utf16(true)},
      {"utf-16 big endian", testing::PathKind::Regular, Utf16(false)},
  };
  Start();
  // The cast keeps i * 7 + 3 mod 256, so byte 40 is 283 - 256 = 27. As 7 is odd, all 256 bytes
  // differ and only one of them is 0, so a load that wrote zeros or shifted any byte would show.
  for (int i = 0; i < 256; ++i) app.ConfigImage[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // The controls are filled from that image so that their states can be compared too.
  form1().ImageToControls();
  const auto image = app.ConfigImage;
  const std::vector<std::string> controls = ControlStates(form1());
  const QStringList memo = MemoLines();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path =
        testing::MakePath(dir.path(), c.kind, testing::Use::Read, "load.ini", c.contents);
    ui.errors.clear();
    ui.openAnswers.push_back(path);
    form1().ui->bLoad->click();

    // A section name without brackets and any UTF-16 file count as no settings, the same as a
    // missing path or a path that is not a regular file.
    EXPECT_EQ(ui.errors, std::vector<std::string>{"Die Datei " + path + " kann nicht geladen werden."});
    EXPECT_EQ(app.ConfigImage, image);
    EXPECT_EQ(ControlStates(form1()), controls);
    EXPECT_EQ(MemoLines(), memo);
  }
}

TEST_F(PersistenceTest, IniLoadOfASectionWithoutKeysGivesZeros) {
  const std::string path = IniPath("leer.ini");
  // The section alone is enough to load. A present section with no keys zeroes the block, unlike a
  // file without the section, which is refused.
  WriteFile(path, "[OrvelSetup]\r\n");
  Start();
  ui.openAnswers.push_back(path);
  form1().ui->bLoad->click();
  EXPECT_TRUE(
      std::all_of(app.ConfigImage.begin(), app.ConfigImage.begin() + 118, [](auto b) { return b == 0; }));
  EXPECT_EQ(MemoLines().back().toStdString(), path + " geladen");
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(PersistenceTest, IniSaveWritesOnlyRegularFiles) {
  struct Case {
    const char* name;
    testing::PathKind kind;
    bool saved;
  };
  const Case cases[] = {
      {"missing", testing::PathKind::Missing, true}, {"folder", testing::PathKind::Folder, false},
      {"fifo", testing::PathKind::Fifo, false},      {"device", testing::PathKind::Device, false},
      {"socket", testing::PathKind::Socket, false},  {"regular", testing::PathKind::Regular, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path =
        testing::MakePath(dir.path(), c.kind, testing::Use::Write, "save.ini", "[Mine]\r\nx=1\r\n");
    const QStringList memo = MemoLines();
    ui.errors.clear();
    ui.saveAnswers.push_back(path);
    form1().ui->bSave->click();

    if (c.saved) {
      EXPECT_TRUE(ui.errors.empty());
      EXPECT_EQ(MemoLines().back().toStdString(), "In " + path + " gespeichert");
      EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "Version"), 130);
    } else {
      EXPECT_EQ(ui.errors, std::vector<std::string>{"Die Datei " + path + " kann nicht geschrieben werden."});
      EXPECT_EQ(MemoLines(), memo);
    }
    if (c.kind == testing::PathKind::Regular) {
      // A regular file keeps its own content first, with the new section appended after it.
      EXPECT_EQ(ReadFile(path).rfind("[Mine]\r\nx=1\r\n[OrvelSetup]\r\n", 0), 0u);
    }
    if (c.kind == testing::PathKind::Fifo) {
      // The fifo is left in place and not replaced by a regular file.
      EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
    if (c.kind == testing::PathKind::Folder) {
      // Nothing is written inside the folder.
      EXPECT_TRUE(std::filesystem::is_empty(path));
    }
  }
}

TEST_F(PersistenceTest, IniSaveOverAUtf16FileIsRefusedAndKeepsIt) {
  const std::string path = IniPath("wide.ini");
  WriteFile(path, Utf16(true));
  Start();
  const QStringList memo = MemoLines();
  ui.saveAnswers.push_back(path);
  form1().ui->bSave->click();
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Die Datei " + path + " kann nicht geschrieben werden."});
  EXPECT_EQ(ReadFile(path), Utf16(true));
  EXPECT_EQ(MemoLines(), memo);
}

// A save that runs out of room half-way (here: a file size limit, as a full disk would) keeps the old file
// whole and leaves nothing beside it.
TEST_F(PersistenceTest, IniSaveThatFailsPartWayKeepsTheOldFile) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "mine.ini").string();
  const std::string old = "; my car\r\n[Other]\r\nkey=1\r\n[OrvelSetup]\r\n128=9\r\n[Tail]\r\nx=y\r\n";
  WriteFile(path, old);
  Start();
  const QStringList memo = MemoLines();
  ui.saveAnswers.push_back(path);

  // The old file is 60 bytes, while each key line has at least seven bytes, as in 128=9\r\n, so
  // 118 of them pass the 256-byte limit. The checks inside are folded into one return code, which
  // is 0 only when the error shows and the log is unchanged.
  const int child = testing::RunWithFileSizeLimit(256, [&] {
    form1().ui->bSave->click();
    const bool reported =
        ui.errors == std::vector<std::string>{"Die Datei " + path + " kann nicht geschrieben werden."};
    return reported && MemoLines() == memo ? 0 : 1;
  });
  EXPECT_EQ(child, 0) << "the error is shown and nothing is logged";
  EXPECT_EQ(ReadFile(path), old);
  // Listing the folder shows that no temporary or partial file was left beside the INI file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"mine.ini"});
}

// Root saving into a user's INI file (the program started with sudo for the port) leaves it the user's.
TEST_F(PersistenceTest, IniSaveKeepsTheFilesOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can hand a file to another user";
  testing::TempDir dir;
  const std::string path = (dir.path() / "mine.ini").string();
  WriteFile(path, "[Other]\r\nkey=1\r\n");
  // A foreign owner and group and the mode 0664 are set up so the checks below can tell whether
  // the save kept them.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  Start();
  ui.saveAnswers.push_back(path);
  form1().ui->bSave->click();
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(ReadProfileInt(path, "OrvelSetup", "Version"), 130);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops the
  // file-type bits.
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Files written by Windows tools: a UTF-8 mark before the section, values in quotes.
TEST_F(PersistenceTest, IniMarkAndQuotesRoundTrip) {
  const std::string path = IniPath("windows.ini");
  WriteFile(path, "\xEF\xBB\xBF[OrvelSetup]\r\nVersion=\"130\"\r\n245=\"42\"\r\n244=\"0x10\"\r\n");
  Start();
  ui.openAnswers.push_back(path);
  form1().ui->bLoad->click();
  // Quotes are dropped on load: "42" gives 42 and "0x10" gives 16.
  EXPECT_EQ(app.ConfigImage[117], 42);
  EXPECT_EQ(app.ConfigImage[116], 16);
  EXPECT_EQ(MemoLines().back().toStdString(), path + " geladen");

  ui.saveAnswers.push_back(path);
  form1().ui->bSave->click();
  const std::string text = ReadFile(path);
  // Saving keeps the mark once at the start, keeps the keys in the file's order (245 and 244
  // before 128), and writes values without quotes.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[OrvelSetup]\r\nVersion=130\r\n245=42\r\n244=16\r\n128=", 0), 0u);
  EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos);
  EXPECT_EQ(text.find('"'), std::string::npos);
}

TEST_F(PersistenceTest, CancelledDialogsChangeNothing) {
  Start();
  const auto image = app.ConfigImage;
  const QStringList before = MemoLines();
  // A nullopt answer cancels the dialog.
  ui.saveAnswers.push_back(std::nullopt);
  ui.openAnswers.push_back(std::nullopt);
  form1().ui->bSave->click();
  form1().ui->bLoad->click();
  EXPECT_EQ(app.ConfigImage, image);
  EXPECT_EQ(MemoLines(), before);
}

}  // namespace
}  // namespace orvel
