/*
 * Drives the logger window, TForm10, over fake transport, clock and dialogs. It checks the
 * controls, the stored options, the file dialog, the appended ASCII and CSV files, and the serial
 * events of each poll. A run starts with bbFile, polls once at once, then once per Timer1Timer
 * call, which the tests invoke by hand. It ends with bbStop or by closing the window. State is
 * shared in app.logger (LinkHeld, RecordCounter, LogFileNumber), the fakes' event log, ui's queued
 * answers and errors, and lblStatus. A second fixture repeats the port failures over a
 * pseudo-terminal with the real SerialTransport.
 */
#include "logger/logger_window.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "link/serial_transport.h"
#include "logger/example_records.h"
#include "logger/logger_interval.h"
#include "main/main_window.h"
#include "main/program.h"
#include "platform/settings_store.h"
#include "sim/pty_unit.h"
#include "support/closed_device.h"
#include "support/fake_device_lister.h"
#include "support/file_kinds.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"
#include "support/temp_settings_home.h"
#include "support/unprivileged.h"
#include "support/widget_texts.h"
#include "ui_logger_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The event the fake link logs for each poll request; event lists are compared against it.
constexpr const char* kPoll = "write 20 00 0B 2B";
// A read that asked for 48 bytes and got all 48; the fault cases log fewer bytes after the arrow.
constexpr const char* kFullRead = "read 48 -> 48";

std::string ReadBytes(const std::string& path) {
  // Reading in binary mode keeps CR LF and single bytes for exact comparison.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ready for a start: options open, no run, no pin held.
void ExpectIdleWindow(const TForm10& form, const LoggerState& state) {
  const Ui::TForm10& c = *form.ui;
  EXPECT_FALSE(c.bbFile->isHidden());
  EXPECT_TRUE(c.gbData->isEnabled());
  EXPECT_TRUE(c.gbIntervall->isEnabled());
  EXPECT_TRUE(c.rgDaten->isEnabled());
  EXPECT_FALSE(c.bbStop->isEnabled());
  // A yellow window marks a running logger, as ExpectLocked checks; when idle the window must show
  // any other colour.
  EXPECT_NE(form.palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_FALSE(state.LinkHeld);
}

// Builds on ProgramFixture, which provides app, unit, ui, log, transport and home as used here.
// Members initialise in declaration order and before the constructor body. So savedLocale_ holds
// the default from before German is set, and Start() runs before form, c and state bind to the
// windows it created.
class LoggerWindowTest : public testing::ProgramFixture {
 protected:
  LoggerWindowTest() {
    // The PC columns follow the regional settings; German ones make the expected files exact.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The simulated unit answers every poll with the example record unless a test replaces
    // liveRecord or sets faults.
    unit.liveRecord = testing::ExampleRecord().bytes;
  }
  // Restoring the default locale keeps other tests from inheriting the German one.
  ~LoggerWindowTest() override { QLocale::setDefault(savedLocale_); }

  QLocale savedLocale_;
  // The comma expression makes Start() run as a member initialiser, ahead of the references below
  // that need app's windows.
  bool started_ = (Start(), true);
  TForm10& form = *app.Form10;
  Ui::TForm10& c = *form.ui;
  LoggerState& state = app.logger;
  testing::TempDir dir;
  QDateTime now{QDate(2024, 3, 2), QTime(9, 5, 1)};
  // The window's clock is replaced by a lambda reading now, so tests move the PC time columns by
  // changing now.
  bool clockSet_ = (
      form.CurrentDateTime = [this] { return now; }, true);

  std::string Path(const char* name) const { return (dir.path() / name).string(); }

  // Ticks the given columns only.
  void Choose(std::initializer_list<int> columns) {
    // Every box is unticked first so columns from an earlier choice or from stored options do not
    // remain.
    for (QCheckBox* box : form.ValueBoxes()) box->setChecked(false);
    for (int i : columns) form.ValueBoxes()[static_cast<std::size_t>(i)]->setChecked(true);
  }
  // Clicks "Start Datenlogger" with the file dialog answering answer.
  void StartWith(const std::optional<std::string>& answer) {
    // The answer is queued before the click because the click opens the file dialog, which takes
    // the next queued answer; nullopt plays a cancelled dialog.
    ui.openAnswers.push_back(answer);
    c.bbFile->click();
  }
  // Starts a run in the given file mode into a log file that is a folder: no record reaches it.
  void StartIntoAFolder(int mode) {
    form.show();
    // The mode is set after show, because show reloads the stored options over the controls.
    c.rgDaten->setItemIndex(mode);
    // A folder at the file's path makes every append fail while the run itself goes on.
    std::filesystem::create_directory(dir.path() / "Log1");
    StartWith(Path("Log1"));
  }
  std::vector<std::string> LabelTexts() const {
    std::vector<std::string> out;
    for (QLabel* label : form.ValueLabels()) out.push_back(label->text().toStdString());
    return out;
  }
  // What the fakes saw since the last call.
  std::vector<std::string> TakeEvents() {
    // Moving the events out and clearing the log means each check sees only what one action
    // caused.
    std::vector<std::string> out = std::move(log.events);
    log.Clear();
    return out;
  }
  void ExpectIdle() { ExpectIdleWindow(form, state); }
  void ExpectLocked() {
    EXPECT_TRUE(c.bbFile->isHidden());
    EXPECT_FALSE(c.gbData->isEnabled());
    EXPECT_FALSE(c.gbIntervall->isEnabled());
    EXPECT_FALSE(c.rgDaten->isEnabled());
    EXPECT_TRUE(c.bbStop->isEnabled());
    // The separator and Beenden stay usable during a run; the separator is read again at each CSV
    // record, as a later test shows.
    EXPECT_TRUE(c.edTZ->isEnabled());
    EXPECT_TRUE(c.bbBeenden->isEnabled());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 255, 0));
  }
};

TEST_F(LoggerWindowTest, ControlsAndTextsAsCreated) {
  // Each entry gives the object name, the property and the expected German text.
  testing::ExpectTexts(form, {
                                 {"TForm10", "windowTitle", "Datenlogger"},
                                 {"gbData", "title", "Aufzeichnungsdaten"},
                                 {"cb0", "text", "Datensatz #"},
                                 {"cb1", "text", "PC Zeit"},
                                 {"cb2", "text", "PC Datum"},
                                 {"cb3", "text", "BC Zeit"},
                                 {"cb4", "text", "Geschwindigkeit [kmh]"},
                                 {"cb5", "text", "Drehzahl [UPM]"},
                                 {"cb6", "text", "Gesamtkilometer [km]"},
                                 {"cb7", "text", "PID"},
                                 {"cb8", "text", "PID Wert"},
                                 {"cb9", "text", "Tankinhalt [Liter]"},
                                 {"cb10", "text", "Aktueller Verbrauch [L/100km]"},
                                 {"cb11", "text", "Verbrauchsmittelwert [L/100km]"},
                                 {"cb12", "text", "Innentemperatur (nur mit Fühler) [°C]"},
                                 {"cb13", "text", "Aussentemperatur [°C]"},
                                 {"cb14", "text", "Motortemperatur [°C]"},
                                 {"cb15", "text", "Spannung [V]"},
                                 {"cb16", "text", "Ladedruck [bar]"},
                                 {"cb17", "text", "Tankrohwert"},
                                 {"cb18", "text", "Ganganzeige"},
                                 {"cb19", "text", "Warnungen"},
                                 {"cb20", "text", "Tempomat"},
                                 {"cbTavro", "text", "Tavro"},
                                 {"cbTavro", "toolTip", "Tavro oder original Tempomat"},
                                 {"gbIntervall", "title", "Intervall"},
                                 {"rgDaten", "title", "Daten Anzeigen/Speichern als"},
                                 {"gbFile", "title", "Datei"},
                                 {"edFile", "text", ""},
                                 {"edTZ", "text", ";"},
                                 {"edTZ", "toolTip", "Trennzeichen für CSV-Datensatz"},
                                 {"bbFile", "text", "Start Datenlogger"},
                                 {"bbFile", "toolTip", "Datei auswählen und Aufzeichnung starten"},
                                 {"bbStop", "text", "Stop Datenlogger"},
                                 {"bbStop", "toolTip", "Aufzeichnung beenden"},
                                 {"bbBeenden", "text", "Beenden"},
                                 {"bbBeenden", "toolTip", "Dialog beenden"},
                             });
  EXPECT_EQ(c.rgDaten->items(), QStringList({"Nur Anzeigen", "ASCII", "CSV"}));
  // The mode starts at ASCII, index 1 of the list above.
  EXPECT_EQ(c.rgDaten->itemIndex(), 1);
  EXPECT_EQ(c.udIntervall->minimum(), 0);
  EXPECT_EQ(c.udIntervall->maximum(), 9999);
  // Position 2 is one second, as the interval table of a later test shows.
  EXPECT_EQ(c.udIntervall->position(), 2);
  EXPECT_TRUE(c.edIntervall->isReadOnly());
  EXPECT_TRUE(c.edFile->isReadOnly());
  EXPECT_TRUE(c.bbBeenden->isDefault());
  for (QLabel* label : form.ValueLabels()) {
    EXPECT_EQ(label->text(), "0");
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
  }
  EXPECT_FALSE(form.Timer1->isActive());
  // This is the window's own filter; the dialog gets a filter per mode, as the ASCII and CSV runs
  // show.
  EXPECT_EQ(form.dlgNameFilter, "OrvelLogger (*.csv)|*.csv");
  EXPECT_FALSE(state.LinkHeld);
  // Before any run, record numbering starts at 0 and log file numbering at 1.
  EXPECT_EQ(state.RecordCounter, 0);
  EXPECT_EQ(state.LogFileNumber, 1);
}

TEST_F(LoggerWindowTest, FirstShowWithNothingStoredClearsEveryBoxAndKeepsTheFormSettings) {
  form.show();
  // With nothing stored, every column box is cleared, while the other controls keep the values the
  // form was built with.
  for (QCheckBox* box : form.ValueBoxes()) EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_FALSE(c.cbTavro->isChecked());
  EXPECT_EQ(c.edIntervall->text(), "1s");
  EXPECT_EQ(c.rgDaten->itemIndex(), 1);
  EXPECT_EQ(c.edTZ->text(), ";");
  EXPECT_EQ(c.edFile->text(), "");
  EXPECT_FALSE(c.gbFile->isHidden());
  // The main window's port search found a port.
  EXPECT_TRUE(c.bbFile->isEnabled());
  ExpectIdle();
  EXPECT_THAT(ui.errors, IsEmpty());
}

TEST_F(LoggerWindowTest, OptionsSavedAtClosingComeBackAtTheNextShow) {
  form.show();
  Choose({0, 3, 20});
  c.cbTavro->setChecked(true);
  c.udIntervall->setPosition(11);
  c.rgDaten->setItemIndex(2);
  c.edFile->setText("/data/Fahrt 1.csv");
  c.edTZ->setText(",");
  // Closing writes each option under its control's name, with boxes stored as 1 or 0, as the reads
  // below check.
  form.close();

  SettingsStore store;
  for (int i = 0; i < kLiveColumnCount; ++i) {
    const bool ticked = i == 0 || i == 3 || i == 20;
    EXPECT_EQ(store.ReadInt("cb" + std::to_string(i)).value, ticked ? 1 : 0) << i;
  }
  EXPECT_EQ(store.ReadInt("cbTavro").value, 1);
  EXPECT_EQ(store.ReadInt("udIntervall").value, 11);
  EXPECT_EQ(store.ReadInt("rgDaten").value, 2);
  EXPECT_EQ(store.ReadString("edFile").value, "/data/Fahrt 1.csv");
  EXPECT_EQ(store.ReadString("edTZ").value, ",");

  // Every control is changed after closing, so the next show must bring back the stored values
  // rather than keep these.
  Choose({1, 2});
  c.cbTavro->setChecked(false);
  c.udIntervall->setPosition(0);
  c.rgDaten->setItemIndex(0);
  c.edFile->setText("");
  c.edTZ->setText("x");
  form.show();
  for (int i = 0; i < kLiveColumnCount; ++i)
    EXPECT_EQ(form.ValueBoxes()[static_cast<std::size_t>(i)]->isChecked(), i == 0 || i == 3 || i == 20) << i;
  EXPECT_TRUE(c.cbTavro->isChecked());
  EXPECT_EQ(c.udIntervall->position(), 11);
  // Position 11 shows "10s": from position 2 on, the text is one second less than the position, so
  // 2 gives 1s and 9999 gives 9998s.
  EXPECT_EQ(c.edIntervall->text(), "10s");
  EXPECT_EQ(c.rgDaten->itemIndex(), 2);
  EXPECT_FALSE(c.gbFile->isHidden());
  EXPECT_EQ(c.edFile->text(), "/data/Fahrt 1.csv");
  EXPECT_EQ(c.edTZ->text(), ",");
}

TEST_F(LoggerWindowTest, MissingValuesClearTheBoxesButLeaveTheOtherControls) {
  {
    SettingsStore store;
    store.WriteInt("cb3", 1);
    store.WriteInt("cb4", 0);
    // A stored 5 ticks the box just as 1 would.
    store.WriteInt("cbTavro", 5);
    // Mode 0, display only, hides the file group, as checked below.
    store.WriteInt("rgDaten", 0);
    ASSERT_TRUE(store.Sync());
  }
  c.udIntervall->setPosition(7);
  c.edFile->setText("kept.txt");
  c.edTZ->setText("|");
  form.show();
  // Boxes without a stored value are cleared like cb4 with its stored 0, so only cb3 stays ticked.
  // The interval, file and separator keep the form's values because nothing was stored for them.
  for (int i = 0; i < kLiveColumnCount; ++i)
    EXPECT_EQ(form.ValueBoxes()[static_cast<std::size_t>(i)]->isChecked(), i == 3) << i;
  EXPECT_TRUE(c.cbTavro->isChecked());
  EXPECT_EQ(c.udIntervall->position(), 7);
  EXPECT_EQ(c.edIntervall->text(), "6s");
  EXPECT_EQ(c.rgDaten->itemIndex(), 0);
  EXPECT_TRUE(c.gbFile->isHidden());
  EXPECT_EQ(c.edFile->text(), "kept.txt");
  EXPECT_EQ(c.edTZ->text(), "|");
}

TEST_F(LoggerWindowTest, StoredValuesAreTakenWithinTheControlsRanges) {
  {
    SettingsStore store;
    store.WriteInt("udIntervall", 20000);
    store.WriteInt("rgDaten", 7);
    ASSERT_TRUE(store.Sync());
  }
  form.show();
  // 20000 is taken as the maximum 9999, and mode 7 as the last item, index 2.
  EXPECT_EQ(c.udIntervall->position(), 9999);
  EXPECT_EQ(c.edIntervall->text(), "9998s");
  EXPECT_EQ(c.rgDaten->itemIndex(), 2);
}

TEST_F(LoggerWindowTest, AValueOfTheWrongTypeIsReportedAndTheOthersStillLoad) {
  {
    // The values are written through QSettings directly so that badly typed values can sit under
    // the same keys SettingsStore reads.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "vexorium", "OrvelSetup");
    raw.setValue("cb2", "ja");
    raw.setValue("udIntervall", "schnell");
    raw.setValue("rgDaten", 2);
    // A string list where the separator text belongs.
    raw.setValue("edTZ", QStringList{"a", "b"});
    raw.setValue("edFile", "f.csv");
    raw.sync();
  }
  c.edTZ->setText(";");
  form.show();
  // Each badly typed key gives one error, in the order cb2, udIntervall, edTZ, and each error
  // names its key in quotes. The well-typed rgDaten and edFile still load.
  ASSERT_EQ(ui.errors.size(), 3u);
  EXPECT_NE(ui.errors[0].find("\"cb2\""), std::string::npos);
  EXPECT_NE(ui.errors[1].find("\"udIntervall\""), std::string::npos);
  EXPECT_NE(ui.errors[2].find("\"edTZ\""), std::string::npos);
  EXPECT_TRUE(c.cb2->isChecked());  // as the form had it
  // "1s" is the form's position 2, kept because the stored value could not be read.
  EXPECT_EQ(c.edIntervall->text(), "1s");
  EXPECT_EQ(c.rgDaten->itemIndex(), 2);
  EXPECT_EQ(c.edFile->text(), "f.csv");
  EXPECT_EQ(c.edTZ->text(), ";");
}

TEST_F(LoggerWindowTest, OptionsThatCannotBeStoredAreReported) {
  form.show();
  // A file where the organisation folder belongs.
  std::filesystem::remove_all(home.filePath("vexorium").toStdString());
  std::ofstream(home.filePath("vexorium").toStdString()) << "";
  // Closing tries to store the options, fails on that path, and reports exactly one message.
  form.close();
  EXPECT_THAT(ui.errors, ElementsAre("Die Einstellungen konnten nicht gespeichert werden."));
}

TEST_F(LoggerWindowTest, IntervalPositionsGiveTextTimerIntervalAndPinHolding) {
  const struct {
    int position;
    const char* text;
    int ms;
    bool held;
  } cases[] = {
      {0, "0.25s", 250, true}, {1, "0.5s", 500, true},    {2, "1s", 1000, true},
      {10, "9s", 9000, true},  {11, "10s", 10000, false}, {9999, "9998s", 9998000, false},
  };
  form.show();
  c.rgDaten->setItemIndex(0);
  // For each position the test checks the text and millisecond helpers, the edit after an arrow
  // step, the timer interval after a start, and whether the pin stays held. Up to position 10 (9
  // s) the run holds the pin; from 10 s on, each tick drives it.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.position);
    EXPECT_EQ(IntervalText(k.position), k.text);
    EXPECT_EQ(IntervalMs(k.position), k.ms);
    // The arrows step onto the position and the edit follows.
    if (k.position == 0) {
      // Position 0 cannot be reached by stepping up, so it is reached by stepping down from 1.
      c.udIntervall->setPosition(1);
      c.udIntervall->Step(UpDown::Button::Down);
    } else {
      c.udIntervall->setPosition(k.position - 1);
      c.udIntervall->Step(UpDown::Button::Up);
    }
    EXPECT_EQ(c.edIntervall->text(), k.text);
    // Mode 0 was chosen, so this start opens no file dialog.
    c.bbFile->click();
    EXPECT_EQ(form.Timer1->interval(), k.ms);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(state.LinkHeld, k.held);
    // Stopping releases the pin before the next case starts.
    c.bbStop->click();
  }
  // The ends of the range hold.
  c.udIntervall->setPosition(0);
  c.udIntervall->Step(UpDown::Button::Down);
  EXPECT_EQ(c.edIntervall->text(), "0.25s");
  c.udIntervall->setPosition(9999);
  c.udIntervall->Step(UpDown::Button::Up);
  EXPECT_EQ(c.edIntervall->text(), "9998s");
}

TEST_F(LoggerWindowTest, AsciiRunThroughTheFileDialogAppendsEachRecordAsLinesAndEnd) {
  form.show();
  Choose({0, 1, 2, 3, 13, 18, 19, 20});
  c.cbTavro->setChecked(true);
  c.udIntervall->setPosition(0);
  c.rgDaten->setItemIndex(1);
  const std::string path = Path("Log1.txt");
  {
    std::ofstream existing(path, std::ios::binary);
    existing << "vorher\r\n";
  }
  StartWith(path);

  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  const FileDialogOptions& options = ui.fileDialogs[0].options;
  // An open dialog, not a save dialog, that neither requires the file to exist nor asks before
  // overwriting, since records are appended.
  EXPECT_FALSE(ui.fileDialogs[0].save);
  EXPECT_EQ(options.filter, "Daten (*.txt)|*.txt");
  // The proposed name comes from LogFileNumber, which the start then raises from 1 to 2.
  EXPECT_EQ(options.fileName, "Log1");
  EXPECT_EQ(options.defaultExt, "csv");
  EXPECT_FALSE(options.fileMustExist);
  EXPECT_FALSE(options.overwritePrompt);
  EXPECT_EQ(c.edFile->text().toStdString(), path);
  EXPECT_EQ(state.LogFileNumber, 2);
  ExpectLocked();
  EXPECT_TRUE(form.Timer1->isActive());
  // The first record came at once.
  EXPECT_EQ(state.RecordCounter, 2);

  now = now.addSecs(1);
  // A few fields of the example record are changed so the second record's lines differ from the
  // first's.
  unit.liveRecord = testing::ExampleRecord().S16(31, 12).U8(44, 'N').U8(45, 0x81).U8(46, 0x9A).bytes;
  // Calling the tick by hand takes the place of the timer firing; now moved on one second, so the
  // PC time line advances.
  form.Timer1Timer(form.Timer1);
  EXPECT_EQ(state.RecordCounter, 3);

  // Each record is its chosen columns, one line each in column order, then "End", every line ended
  // by CR LF, after the line that was already there.
  EXPECT_EQ(
      ReadBytes(path),
      "vorher\r\n"
      "1\r\n09:05:01\r\n02.03.24\r\n14:35.250\r\n  -3\r\nD3\r\n\xD6l,\r\nTs,Bremse!,Fehler,\r\nEnd\r\n"
      "2\r\n09:05:02\r\n02.03.24\r\n14:35.250\r\n +12\r\nN\r\nT\xFCr L,Werkstattmodus\r\nLevel:2,Data:9\r\n"
      "End\r\n");
  // Every label holds the last record, checked or not.
  EXPECT_EQ(LabelTexts()[6], "123456");
  EXPECT_EQ(LabelTexts()[20], "Level:2,Data:9");

  c.bbStop->click();
  ExpectIdle();
  // Stopping keeps the chosen path in edFile.
  EXPECT_EQ(c.edFile->text().toStdString(), path);
}

TEST_F(LoggerWindowTest, CsvRunWritesTheHeaderWithTheFirstRecordOnlyAndReadsTheSeparatorAtEachRecord) {
  form.show();
  Choose({0, 4, 9, 16, 20});
  c.cbTavro->setChecked(false);
  c.rgDaten->setItemIndex(2);
  c.edTZ->setText("");  // becomes ";" at the start
  const std::string path = Path("Fahrt.csv");
  StartWith(path);
  EXPECT_EQ(ui.fileDialogs.back().options.filter, "Daten (*.csv)|*.csv");
  EXPECT_EQ(c.edTZ->text(), ";");

  // The start wrote the header and record 1, so these three ticks write records 2 to 4, each with
  // the separator edTZ holds at that moment.
  form.Timer1Timer(form.Timer1);
  c.edTZ->setText(" | ");
  form.Timer1Timer(form.Timer1);
  // An empty separator set during a run is used as it is and joins the texts. Only at the start is
  // it replaced by ";".
  c.edTZ->setText("");
  form.Timer1Timer(form.Timer1);

  // The header ends without a separator because column 20 is chosen; each data line ends with one
  // after the empty cruise text.
  EXPECT_EQ(ReadBytes(path),
            "Datensatz;Geschwindigkeit [kmh];Tankinhalt [L];Ladedruck [bar];Tempomat\r\n"
            "1;87;42.5;+0.85;;\r\n"
            "2;87;42.5;+0.85;;\r\n"
            "3 | 87 | 42.5 | +0.85 |  | \r\n"
            "48742.5+0.85\r\n");

  // A second run into the same file appends a header of its own.
  c.bbStop->click();
  Choose({0, 5});
  c.edTZ->setText(";");
  StartWith(path);
  // The second start proposes Log2, since LogFileNumber rose with the first start.
  EXPECT_EQ(ui.fileDialogs.back().options.fileName, "Log2");
  // Column 20 is not chosen this time, so both the header and the data end with the separator.
  EXPECT_THAT(ReadBytes(path),
              ::testing::EndsWith("48742.5+0.85\r\nDatensatz;Drehzahl [UPM];\r\n1;2450;\r\n"));
}

TEST_F(LoggerWindowTest, DisplayOnlyShowsTheRecordsAndWritesNoFile) {
  form.show();
  c.rgDaten->setItemIndex(0);
  EXPECT_TRUE(c.gbFile->isHidden());
  c.edFile->setText(QString::fromStdString(Path("nie.csv")));
  c.cbTavro->setChecked(true);
  c.edTZ->setText("");
  c.bbFile->click();

  // Display-only mode opens no dialog, but the start still raises LogFileNumber and replaces the
  // empty separator.
  EXPECT_THAT(ui.fileDialogs, IsEmpty());
  EXPECT_EQ(state.LogFileNumber, 2);
  EXPECT_EQ(c.edTZ->text(), ";");
  EXPECT_EQ(c.edFile->text().toStdString(), Path("nie.csv"));
  ExpectLocked();
  form.Timer1Timer(form.Timer1);

  // Label 0 shows 2 after the start's record and one tick; the PC columns come from the fixed
  // clock in German format.
  std::vector<std::string> expected{"2", "09:05:01", "02.03.24"};
  for (const char* text : testing::kExampleTexts) expected.push_back(text);
  EXPECT_EQ(LabelTexts(), expected);
  // Nothing was written, not even to the path in edFile.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(LoggerWindowTest, RecordsThatAreShortMissingOrWronglySummedChangeNothing) {
  form.show();
  c.rgDaten->setItemIndex(2);
  c.udIntervall->setPosition(11);  // the ticks drive the pin themselves
  Choose({0, 1});
  const std::string path = Path("Log1.csv");
  StartWith(path);
  // A snapshot after the start's record; each failing case below must leave the file, the labels
  // and the counter as they are.
  const std::string afterFirst = ReadBytes(path);
  const std::vector<std::string> labels = LabelTexts();
  ASSERT_EQ(labels[0], "1");

  const struct {
    const char* what;
    std::function<void()> fault;
    const char* read;
  } cases[] = {
      {"sum one off",
       [&] {
         // The simulated unit sums the record as it sends it; the reply's byte 47 is made one more.
         const std::uint8_t sum = testing::RecordBuilder{unit.liveRecord}.WithSum()[47];
         // replyByte sets byte 47 of the reply to sum + 1. The cast wraps 256 to 0, so the byte
         // always differs from the correct sum.
         unit.faults.replyByte = {47, static_cast<std::uint8_t>(sum + 1)};
       },
       kFullRead},
      {"47 bytes", [&] { unit.faults.shortReply = 47; }, "read 48 -> 47"},
      {"silent", [&] { unit.faults.silent = true; }, "read 48 -> 0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Faults are reset before each case so that only one is active.
    unit.faults = {};
    k.fault();
    TakeEvents();
    form.Timer1Timer(form.Timer1);
    // Even a rejected reply gets the full pin sequence, so the pin is released after every poll.
    EXPECT_THAT(TakeEvents(), ElementsAre("pin 1/0", "sleep 350", kPoll, k.read, "pin 1/1", "sleep 50"));
    EXPECT_EQ(LabelTexts(), labels);
    EXPECT_EQ(state.RecordCounter, 2);
    EXPECT_EQ(ReadBytes(path), afterFirst);
  }

  // The next good record takes the next number: no gaps for dropped replies.
  unit.faults = {};
  form.Timer1Timer(form.Timer1);
  EXPECT_EQ(LabelTexts()[0], "2");
  // The good record takes number 2, which the dropped replies did not use; the PC time repeats
  // because now did not change.
  EXPECT_THAT(ReadBytes(path), ::testing::EndsWith("\r\n2;09:05:01;\r\n"));
}

TEST_F(LoggerWindowTest, BelowTenSecondsTheRunHoldsThePinFromStartToStop) {
  form.show();
  c.rgDaten->setItemIndex(0);
  c.udIntervall->setPosition(10);
  c.bbFile->click();
  // The start opens the link and sets the pin before its first poll, and no release follows, so
  // the pin stays held.
  EXPECT_THAT(TakeEvents(),
              ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", kPoll, kFullRead));
  EXPECT_TRUE(state.LinkHeld);
  form.Timer1Timer(form.Timer1);
  // While the pin is held, a tick only polls and reads.
  EXPECT_THAT(TakeEvents(), ElementsAre(kPoll, kFullRead));
  c.bbStop->click();
  // Stop releases the pin, with a short pause after it.
  EXPECT_THAT(TakeEvents(), ElementsAre("pin 1/1", "sleep 50"));
  EXPECT_FALSE(state.LinkHeld);
  // The link stays open after a stop.
  EXPECT_NE(app.link.LinkHandle, InvalidLinkHandle);
}

TEST_F(LoggerWindowTest, FromTenSecondsEachTickDrivesThePinAndStopLeavesTheLinkAlone) {
  form.show();
  c.rgDaten->setItemIndex(0);
  c.udIntervall->setPosition(11);
  c.bbFile->click();
  // From ten seconds on, the start's own poll is wrapped in setting and releasing the pin, so
  // nothing is held between ticks.
  EXPECT_THAT(TakeEvents(), ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", kPoll, kFullRead,
                                        "pin 1/1", "sleep 50"));
  EXPECT_FALSE(state.LinkHeld);
  form.Timer1Timer(form.Timer1);
  EXPECT_THAT(TakeEvents(), ElementsAre("pin 1/0", "sleep 350", kPoll, kFullRead, "pin 1/1", "sleep 50"));
  c.bbStop->click();
  // Stop has no pin to release.
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(LoggerWindowTest, AStartWithoutLinkShowsWhyInTheWindowAndLeavesItReadyForTheNextStart) {
  const struct {
    const char* what;
    std::optional<AccessRefusal> refusal;
    const char* status;
  } cases[] = {
      {"held by another program", std::nullopt, "Fehler beim öffnen der Schnittstelle!"},
      {"no permission", AccessRefusal{"/dev/ttyUSB0", "dialout"},
       "Fehler beim öffnen der Schnittstelle!\n"
       "Keine Berechtigung für /dev/ttyUSB0: nur Mitglieder der Gruppe dialout dürfen die Schnittstelle "
       "öffnen."},
  };
  const struct {
    const char* what;
    int position;
  } intervals[] = {{"pin held for the run", 2}, {"pin driven by each tick", 11}};
  form.show();
  c.rgDaten->setItemIndex(0);
  // The main window's log is saved to show that the failure never reaches it.
  const QStringList mainLogBefore = MemoLines();
  for (const auto& k : cases) {
    for (const auto& interval : intervals) {
      SCOPED_TRACE(std::string(k.what) + ", " + interval.what);
      // openFails makes the next open fail; a refusal, when set, adds the device and group to the
      // message.
      transport.openFails = true;
      transport.refusal = k.refusal;
      c.udIntervall->setPosition(interval.position);
      TakeEvents();
      c.bbFile->click();

      // Nothing went to the unit, and the pin was never driven.
      EXPECT_THAT(TakeEvents(), ElementsAre("open 1 9600"));
      ExpectIdle();
      EXPECT_TRUE(c.bbFile->isEnabled());
      EXPECT_EQ(c.lblStatus->text().toStdString(), k.status);
      // No record was read, so label 0 keeps its initial "0".
      EXPECT_EQ(LabelTexts()[0], "0");
      // The reason is in this window, not in the main window's log behind it.
      EXPECT_EQ(MemoLines(), mainLogBefore);
      EXPECT_THAT(ui.errors, IsEmpty());
    }
  }

  // The user frees the port and starts again: the run goes and the failure is gone.
  transport.openFails = false;
  c.udIntervall->setPosition(2);
  c.bbFile->click();
  ExpectLocked();
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_TRUE(state.LinkHeld);
  EXPECT_EQ(LabelTexts()[0], "1");
  // A successful start clears the earlier open failure from lblStatus.
  EXPECT_EQ(c.lblStatus->text(), "");
  c.bbStop->click();
  ExpectIdle();
}

TEST_F(LoggerWindowTest, PollsWithoutLinkAreMissedPollsAndTheLinkIsTriedAgainAtEachTick) {
  // The colours a label shows as current and as out of date.
  const QColor current = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
  const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  ASSERT_NE(current, grey);
  form.show();
  c.rgDaten->setItemIndex(0);
  c.udIntervall->setPosition(11);
  c.bbFile->click();
  ASSERT_EQ(LabelTexts()[0], "1");
  // One reply lost, then the user picks the port again (the link closes) and another program takes it.
  unit.faults.silent = true;
  form.Timer1Timer(form.Timer1);
  unit.faults = {};
  form1().cbComChange(nullptr);
  transport.openFails = true;
  transport.refusal = AccessRefusal{"/dev/ttyS0", "uucp"};
  TakeEvents();

  form.Timer1Timer(form.Timer1);
  // No pin is driven without a link.
  EXPECT_THAT(TakeEvents(), ElementsAre("open 1 9600"));
  const std::string openFailure =
      "Fehler beim öffnen der Schnittstelle!\n"
      "Keine Berechtigung für /dev/ttyS0: nur Mitglieder der Gruppe uucp dürfen die Schnittstelle öffnen.";
  EXPECT_EQ(c.lblStatus->text().toStdString(), openFailure);
  // The lost reply plus this failed open are two misses only, so the labels still show the current
  // colour.
  EXPECT_EQ(c.lbl0->palette().color(QPalette::WindowText), current);
  EXPECT_TRUE(form.Timer1->isActive());

  // The lost reply and two polls without link: three in a row.
  form.Timer1Timer(form.Timer1);
  // At the third miss in a row the no-reply line is added below the open failure, and the labels
  // turn grey.
  EXPECT_EQ(c.lblStatus->text().toStdString(), openFailure + "\nFehler: keine Antwort vom BC");
  // The whole reason is in view, not cut off below the label.
  EXPECT_LE(c.lblStatus->heightForWidth(c.lblStatus->width()), c.lblStatus->height());
  EXPECT_EQ(c.lbl0->palette().color(QPalette::WindowText), grey);
  EXPECT_EQ(LabelTexts()[0], "1");
  // Missed polls use up no record number.
  EXPECT_EQ(state.RecordCounter, 2);
  EXPECT_TRUE(form.Timer1->isActive());

  // The port is free again: the next tick opens it and brings the next record.
  transport.openFails = false;
  TakeEvents();
  form.Timer1Timer(form.Timer1);
  // With the link gone, the tick opens it again before the pin sequence.
  EXPECT_THAT(TakeEvents(), ElementsAre("open 1 9600", "sleep 800", "pin 1/0", "sleep 350", kPoll, kFullRead,
                                        "pin 1/1", "sleep 50"));
  EXPECT_EQ(LabelTexts()[0], "2");
  // One good record clears both lines at once.
  EXPECT_EQ(c.lblStatus->text(), "");
  EXPECT_EQ(c.lbl0->palette().color(QPalette::WindowText), current);
  EXPECT_THAT(ui.errors, IsEmpty());
}

TEST_F(LoggerWindowTest, CancelledDialogStartsNothingAndTheSameNameIsProposedAgain) {
  form.show();
  c.rgDaten->setItemIndex(1);
  // A cancelled dialog and an empty answer both start nothing and leave LogFileNumber at 1, so the
  // dialog proposes Log1 again.
  StartWith(std::nullopt);
  StartWith(std::string());
  // The accepted file starts a run and raises the number, so the dialog after the stop proposes
  // Log2.
  StartWith(Path("a.txt"));
  c.bbStop->click();
  StartWith(std::nullopt);
  ASSERT_EQ(ui.fileDialogs.size(), 4u);
  EXPECT_EQ(ui.fileDialogs[0].options.fileName, "Log1");
  EXPECT_EQ(ui.fileDialogs[1].options.fileName, "Log1");
  EXPECT_EQ(ui.fileDialogs[2].options.fileName, "Log1");
  EXPECT_EQ(ui.fileDialogs[3].options.fileName, "Log2");
  EXPECT_EQ(state.LogFileNumber, 2);
  ExpectIdle();
  // The cancelled last dialog leaves edFile holding the last accepted path.
  EXPECT_EQ(c.edFile->text().toStdString(), Path("a.txt"));
}

TEST_F(LoggerWindowTest, LabelsOfUntickedValuesHideAtTheNextStartOnly) {
  form.show();
  c.rgDaten->setItemIndex(0);
  Choose({0, 5});
  c.bbFile->click();
  // At the start, labels of unticked columns are hidden.
  for (int i = 0; i < kLiveColumnCount; ++i)
    EXPECT_EQ(form.ValueLabels()[static_cast<std::size_t>(i)]->isHidden(), i != 0 && i != 5) << i;
  c.bbStop->click();
  Choose({0});
  // Unticking while idle hides nothing, and lbl5 keeps the value of the last record.
  EXPECT_FALSE(c.lbl5->isHidden());
  EXPECT_EQ(c.lbl5->text(), "2450");
  c.bbFile->click();
  // The next start hides it.
  EXPECT_TRUE(c.lbl5->isHidden());
}

TEST_F(LoggerWindowTest, ALogFileThatCannotBeOpenedLosesItsRecordsButNotTheirNumbers) {
  form.show();
  c.rgDaten->setItemIndex(2);
  // The folder "fehlt" does not exist, so every append fails while the run keeps numbering
  // records.
  StartWith(Path("fehlt/Log1.csv"));
  form.Timer1Timer(form.Timer1);
  EXPECT_EQ(LabelTexts()[0], "2");
  // The start and one tick used numbers 1 and 2, so the next is 3.
  EXPECT_EQ(state.RecordCounter, 3);
  // No error dialog opens; write failures are shown in lblStatus instead.
  EXPECT_THAT(ui.errors, IsEmpty());
  // The missing folder is not created.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// How a log file can fail to be written even for root, and how the user mends it.
struct UnwritableFile {
  const char* what;
  // spoil makes the path unwritable; mend gives the file a writable folder again, so the next
  // append succeeds.
  std::function<void(const std::filesystem::path&)> spoil;
  std::function<void(const std::filesystem::path&)> mend;
};

const UnwritableFile kUnwritableFiles[] = {
    {"its folder is a regular file",
     [](const std::filesystem::path& file) { std::ofstream(file.parent_path()) << "kein Ordner"; },
     [](const std::filesystem::path& file) {
       // The regular file in the folder's place is removed and a real folder is created there.
       std::filesystem::remove(file.parent_path());
       std::filesystem::create_directory(file.parent_path());
     }},
    {"it is a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
     [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
};

TEST_F(LoggerWindowTest, ARecordThatCannotBeWrittenIsShownAtOnceUntilARecordReachesTheFileAgain) {
  const struct {
    const char* mode;
    int index;
    // Record 3, the first that reaches the file, with column 0 and 4 chosen.
    const char* firstWritten;
  } modes[] = {
      // The CSV header goes with the first record that reaches the file.
      {"CSV", 2, "Datensatz;Geschwindigkeit [kmh];\r\n3;87;\r\n"},
      {"ASCII", 1, "3\r\n87\r\nEnd\r\n"},
  };
  form.show();
  Choose({0, 4});
  // The base colour of an unmarked edit, to compare edFile against once a write succeeds again.
  const QColor unmarked = c.edTZ->palette().color(QPalette::Base);
  ASSERT_NE(unmarked, QColor(Qt::red));
  for (const auto& file : kUnwritableFiles) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(std::string(file.what) + ", " + mode.mode);
      const std::filesystem::path path =
          dir.path() / (std::string(file.what) + ", " + mode.mode) / "Log1.txt";
      file.spoil(path);
      c.rgDaten->setItemIndex(mode.index);
      EXPECT_EQ(c.lblStatus->text(), "");
      StartWith(path.string());
      // The start's record 1 and this tick's record 2 both fail to be written.
      form.Timer1Timer(form.Timer1);

      // Records 1 and 2 are lost, and said so in the window, with the file's name.
      const QStringList status = c.lblStatus->text().split('\n');
      ASSERT_EQ(status.size(), 2);
      EXPECT_EQ(status[0], "Fehler: Datei konnte nicht geschrieben werden!");
      // The second line ends with the file's name.
      EXPECT_TRUE(status[1].endsWith("/Log1.txt")) << status[1].toStdString();
      EXPECT_FALSE(c.lblStatus->isHidden());
      // edFile stays red for as long as writes fail.
      EXPECT_EQ(c.edFile->palette().color(QPalette::Base), QColor(Qt::red));
      EXPECT_EQ(LabelTexts()[0], "2");
      EXPECT_TRUE(form.Timer1->isActive());
      EXPECT_THAT(ui.errors, IsEmpty());

      file.mend(path);
      // After mending, record 3 reaches the file; in CSV the header comes first because no earlier
      // record reached the file.
      form.Timer1Timer(form.Timer1);
      EXPECT_EQ(ReadBytes(path.string()), mode.firstWritten);
      EXPECT_EQ(c.lblStatus->text(), "");
      EXPECT_EQ(c.edFile->palette().color(QPalette::Base), unmarked);
      // Record 3 has been used, so the next is 4.
      EXPECT_EQ(state.RecordCounter, 4);

      // Record 4 finds its file again; a header is never repeated within the run.
      form.Timer1Timer(form.Timer1);
      EXPECT_EQ(ReadBytes(path.string()),
                std::string(mode.firstWritten) + (mode.index == 2 ? "4;87;\r\n" : "4\r\n87\r\nEnd\r\n"));
      c.bbStop->click();
    }
  }
}

// A record that finds no room (here: a file size limit, as a full disk would) leaves no piece of itself:
// the file holds whole records only, and a CSV header that did not fit with its record is still due
// when the disk has room again.
TEST_F(LoggerWindowTest, ARecordThatFindsNoRoomLeavesNoPieceAndAHeaderWaitsForRoom) {
  // With the sizes above: at limit 41, the header (34 bytes) and record 1 (7) fill exactly 41, and
  // record 2 would need 48. At 40 not even the header fits with its record, so the header is still
  // due at record 7. At 61, three records give 55 and a fourth would need 62. In ASCII each record
  // is 12 bytes, so at 30 only two fit.
  const std::string header = "Datensatz;Geschwindigkeit [kmh];\r\n";  // 34 bytes, each record 7
  const struct {
    const char* mode;
    int index;
    std::uint64_t limit;
    // The file when records 1 to 6 have met the limit, and what record 7 adds once it is lifted.
    std::string atTheLimit;
    std::string added;
  } cases[] = {
      {"CSV", 2, 20, "", header + "7;87;\r\n"},
      {"CSV", 2, 40, "", header + "7;87;\r\n"},
      {"CSV", 2, 41, header + "1;87;\r\n", "7;87;\r\n"},
      {"CSV", 2, 61, header + "1;87;\r\n2;87;\r\n3;87;\r\n", "7;87;\r\n"},
      {"CSV", 2, 62, header + "1;87;\r\n2;87;\r\n3;87;\r\n4;87;\r\n", "7;87;\r\n"},
      {"ASCII", 1, 30, "1\r\n87\r\nEnd\r\n2\r\n87\r\nEnd\r\n", "7\r\n87\r\nEnd\r\n"},
  };
  form.show();
  Choose({0, 4});
  for (const auto& run : cases) {
    SCOPED_TRACE(std::string(run.mode) + " " + std::to_string(run.limit));
    // Each case writes its own file.
    const std::string path = Path((std::string(run.mode) + std::to_string(run.limit) + ".log").c_str());
    c.rgDaten->setItemIndex(run.index);
    // The lambda's result comes back as child: 0 when every step held, otherwise 1 to 4 for the
    // first check that failed.
    const int child = testing::RunWithFileSizeLimit(run.limit, [&] {
      StartWith(path);
      // These five ticks give records 2 to 6, the start having given record 1.
      for (int record = 2; record <= 6; ++record) form.Timer1Timer(form.Timer1);
      if (ReadBytes(path) != run.atTheLimit) return 1;
      if (!c.lblStatus->text().startsWith("Fehler: Datei konnte nicht geschrieben werden!")) return 2;
      // Lifting the limit lets record 7 be appended whole, together with the header where none was
      // written yet.
      if (!testing::LiftFileSizeLimit()) return 3;
      form.Timer1Timer(form.Timer1);
      return c.lblStatus->text().isEmpty() ? 0 : 4;
    });
    EXPECT_EQ(child, 0);
    // The file is checked again here against what actually reached the disk.
    EXPECT_EQ(ReadBytes(path), run.atTheLimit + run.added);
  }
}

TEST_F(LoggerWindowTest, AFailedWriteShownAtStopIsClearedByTheNextStart) {
  // A CSV run into a folder, so the start's record cannot be written.
  StartIntoAFolder(2);
  c.bbStop->click();
  // The failure stays in view after the stop.
  EXPECT_NE(c.lblStatus->text(), "");

  // A start into the display only: no file, no failure of the last run left shown.
  c.rgDaten->setItemIndex(0);
  c.bbFile->click();
  // The new start clears the old status even though it uses no file.
  EXPECT_EQ(c.lblStatus->text(), "");
  // edFile is no longer red: its base colour equals that of the unmarked edTZ.
  EXPECT_EQ(c.edFile->palette().color(QPalette::Base), c.edTZ->palette().color(QPalette::Base));
}

TEST_F(LoggerWindowTest, AUnitSilentForThreePollsInARowIsShownAndItsValuesGreyedUntilAGoodRecord) {
  // The colours a label shows as current and as out of date, whatever the window's own colours.
  const QColor current = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
  const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  ASSERT_NE(current, grey);
  // Collects each label's text colour, to compare with all current or all grey.
  auto labelColours = [&] {
    std::vector<QColor> out;
    for (QLabel* label : form.ValueLabels()) out.push_back(label->palette().color(QPalette::WindowText));
    return out;
  };
  const std::vector<QColor> allCurrent(kLiveColumnCount, current);
  const std::vector<QColor> allGrey(kLiveColumnCount, grey);

  const struct {
    const char* what;
    std::function<void()> fault;
  } faults[] = {
      {"no reply", [&] { unit.faults.silent = true; }},
      {"47 bytes", [&] { unit.faults.shortReply = 47; }},
      {"sum one off",
       [&] {
         const std::uint8_t sum = testing::RecordBuilder{unit.liveRecord}.WithSum()[47];
         unit.faults.replyByte = {47, static_cast<std::uint8_t>(sum + 1)};
       }},
  };
  form.show();
  c.rgDaten->setItemIndex(0);
  for (const auto& k : faults) {
    SCOPED_TRACE(k.what);
    unit.faults = {};
    // Each fault gets a new run, which numbers from 1 again, as label 0 shows.
    c.bbFile->click();
    ASSERT_EQ(LabelTexts()[0], "1");
    const std::vector<std::string> labels = LabelTexts();
    EXPECT_EQ(labelColours(), allCurrent);

    // Two misses, a good record, two misses: never three in a row.
    k.fault();
    form.Timer1Timer(form.Timer1);
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(c.lblStatus->text(), "");
    EXPECT_EQ(labelColours(), allCurrent);
    unit.faults = {};
    form.Timer1Timer(form.Timer1);
    k.fault();
    form.Timer1Timer(form.Timer1);
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(c.lblStatus->text(), "");
    EXPECT_EQ(labelColours(), allCurrent);
    // The only good record among these five ticks is number 2.
    EXPECT_EQ(LabelTexts()[0], "2");

    // The third miss in a row.
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(c.lblStatus->text(), "Fehler: keine Antwort vom BC");
    // All labels turn grey at once.
    EXPECT_EQ(labelColours(), allGrey);
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(c.lblStatus->text(), "Fehler: keine Antwort vom BC");
    // The values stay as the last record left them, and no number is used up.
    EXPECT_EQ(LabelTexts()[0], "2");
    // The missed ticks used no number, so the counter stays at 3.
    EXPECT_EQ(state.RecordCounter, 3);
    EXPECT_TRUE(form.Timer1->isActive());

    unit.faults = {};
    form.Timer1Timer(form.Timer1);
    EXPECT_EQ(c.lblStatus->text(), "");
    EXPECT_EQ(labelColours(), allCurrent);
    EXPECT_EQ(LabelTexts()[0], "3");
    c.bbStop->click();
    // After the stop the values keep the look of the record they hold.
    EXPECT_EQ(labelColours(), allCurrent);
  }
  EXPECT_THAT(ui.errors, IsEmpty());
}

TEST_F(LoggerWindowTest, ASilentUnitAndAnUnwritableFileAreShownTogether) {
  // An ASCII run into a folder, so the start's record cannot be written.
  StartIntoAFolder(1);
  unit.faults.silent = true;
  // Three silent polls in a row add the no-reply line.
  for (int i = 0; i < 3; ++i) form.Timer1Timer(form.Timer1);
  const QStringList status = c.lblStatus->text().split('\n');
  // Three lines: the write failure, the file's name and the missing reply.
  ASSERT_EQ(status.size(), 3);
  EXPECT_EQ(status[0], "Fehler: Datei konnte nicht geschrieben werden!");
  EXPECT_EQ(status[2], "Fehler: keine Antwort vom BC");
  EXPECT_EQ(c.edFile->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(LoggerWindowTest, TicksNeverRunInsideOneAnother) {
  form.show();
  c.rgDaten->setItemIndex(0);
  c.bbFile->click();
  // A tick falling due while one waits for the unit.
  log.onEvent = [&](const std::string& e) {
    // The hook runs a tick at the moment the poll is sent, as if the timer fired while waiting for
    // the reply.
    if (e == kPoll) form.Timer1Timer(form.Timer1);
  };
  TakeEvents();
  form.Timer1Timer(form.Timer1);
  log.onEvent = nullptr;
  // Only one poll and one read were logged, so the nested tick did nothing.
  EXPECT_THAT(TakeEvents(), ElementsAre(kPoll, kFullRead));
  // Only one record number was used.
  EXPECT_EQ(state.RecordCounter, 3);
}

TEST_F(LoggerWindowTest, ClosingDuringARunStopsReleasesThePinAndSavesTheOptions) {
  const struct {
    const char* how;
    std::function<void(TForm10&)> close;
  } ways[] = {
      {"Beenden", [](TForm10& f) { f.ui->bbBeenden->click(); }},
      {"close box", [](TForm10& f) { f.close(); }},
      {"Escape",
       [](TForm10& f) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&f, &escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // onShowModal runs while the main window's logger button shows this window modally, so the
    // whole run takes place inside that call.
    ui.onShowModal = [&](QWidget*) {
      c.rgDaten->setItemIndex(0);
      c.udIntervall->setPosition(3);
      c.cb7->setChecked(true);
      c.bbFile->click();
      TakeEvents();
      // Each way of closing must hide the window.
      way.close(form);
      EXPECT_TRUE(form.isHidden());
    };
    form1().bbLoggerClick(nullptr);
    // Closing stops the run; at position 3, below ten seconds, the pin was held and is released
    // now.
    EXPECT_THAT(TakeEvents(), ElementsAre("pin 1/1", "sleep 50"));
    ExpectIdle();
    // The options from the run were stored on closing.
    SettingsStore store;
    EXPECT_EQ(store.ReadInt("udIntervall").value, 3);
    EXPECT_EQ(store.ReadInt("rgDaten").value, 0);
    EXPECT_EQ(store.ReadInt("cb7").value, 1);
    EXPECT_EQ(store.ReadString("edTZ").value, ";");
    // Start the next way from nothing stored.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "vexorium", "OrvelSetup").clear();
  }
}

// The logger over the real serial transport: port 5 is a device another program may hold, or one this
// user may not open. The pauses are fake; the line is real.
class LoggerOnASerialLineTest : public ::testing::Test {
 protected:
  // Widgets need an application object before any window is built.
  LoggerOnASerialLineTest() { testing::EnsureApplication(); }
  ~LoggerOnASerialLineTest() override {
    // The main window is closed only if Start() created the windows.
    if (windows_) app.Form1->close();
  }

  // The program as it starts, then the logger shown for display only.
  void Start() {
    // The unique_ptr keeps the windows built over app alive until the fixture ends.
    windows_ = std::make_unique<ProgramWindows>(app);
    app.Form1->show();
    // The main window's port search must have found port 5, where the pseudo-terminal is linked.
    ASSERT_EQ(app.link.PortNumber, kPort);
    form().show();
    // Display-only mode needs no file dialog.
    c().rgDaten->setItemIndex(0);
  }
  TForm10& form() { return *app.Form10; }
  Ui::TForm10& c() { return *app.Form10->ui; }
  std::string Status() { return c().lblStatus->text().toStdString(); }
  // Another program opens the line and locks it, as terminal programs do.
  int HoldElsewhere() {
    // O_NOCTTY keeps the line from becoming this process's controlling terminal; with LOCK_NB,
    // flock takes the lock at once or fails.
    const int fd = ::open(unit.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  static constexpr int kPort = 5;
  testing::TempSettingsHome home;
  testing::TempDir tmp;
  std::filesystem::path ports = tmp.path() / "ports";
  sim::PtyUnit unit;
  testing::FakeClock clock;
  testing::FakeDeviceLister lister;
  // The transport gets the clock for its pauses, the folder holding the port links, and the device
  // lister.
  SerialTransport transport{clock, ports, lister};
  testing::ScriptedUi ui;
  // app is declared after the transport, clock and ui it takes, so they are built first.
  AppContext app{transport, clock, ui};

 private:
  std::unique_ptr<ProgramWindows> windows_;
};

TEST_F(LoggerOnASerialLineTest, APortHeldByAnotherProgramIsShownInTheLoggerAndCountsAsMissedPolls) {
  if (!unit.ok()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  // LinkInto places the line in ports as port 5.
  ASSERT_TRUE(unit.LinkInto(ports, kPort));
  ASSERT_TRUE(unit.Start());
  Start();

  int other = HoldElsewhere();
  c().bbFile->click();
  EXPECT_EQ(Status(), "Fehler beim öffnen der Schnittstelle!");
  ExpectIdleWindow(form(), app.logger);
  // The failed open left no link.
  EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);

  // The other program lets go: the next start runs and the first record comes at once.
  ::close(other);
  // With the lock gone, this start opens the line.
  c().bbFile->click();
  EXPECT_TRUE(form().Timer1->isActive());
  EXPECT_TRUE(c().bbFile->isHidden());
  EXPECT_EQ(c().lbl0->text(), "1");
  EXPECT_EQ(Status(), "");

  // During the run the user picks the port again, which closes the link, and the other program takes it.
  app.Form1->cbComChange(nullptr);
  other = HoldElsewhere();
  // Two ticks that cannot open the line are two misses, so only the open failure is shown.
  form().Timer1Timer(form().Timer1);
  form().Timer1Timer(form().Timer1);
  EXPECT_EQ(Status(), "Fehler beim öffnen der Schnittstelle!");
  // The third miss in a row adds the no-reply line.
  form().Timer1Timer(form().Timer1);
  EXPECT_EQ(Status(), "Fehler beim öffnen der Schnittstelle!\nFehler: keine Antwort vom BC");
  EXPECT_TRUE(form().Timer1->isActive());

  ::close(other);
  // The next tick opens the line and reads record 2.
  form().Timer1Timer(form().Timer1);
  EXPECT_EQ(c().lbl0->text(), "2");
  EXPECT_EQ(Status(), "");
  c().bbStop->click();
  ExpectIdleWindow(form(), app.logger);
}

// As root the start runs in a child that became nobody (see CloseDevice).
TEST_F(LoggerOnASerialLineTest, ADeviceThisUserMayNotOpenNamesItsGroupInTheLogger) {
  // A plain file under tmp is linked as com5 in ports, so the transport opens it as port 5.
  const std::filesystem::path device = tmp.path() / "dev" / "ttyUSB0";
  std::filesystem::create_directories(device.parent_path());
  std::ofstream(device).put('x');
  std::filesystem::create_directories(ports);
  std::filesystem::create_symlink(device, ports / "com5");
  // The result gives a skip reason when the device could not be closed here, and the group the
  // message must name.
  const testing::ClosedDevice closed = testing::CloseDevice(device, tmp.path(), ports);
  if (!closed.skipReason.empty()) GTEST_SKIP() << closed.skipReason;
  // CloseDevice reports its problems as test failures, so any failure so far stops the test.
  ASSERT_FALSE(::testing::Test::HasFailure()) << "the device could not be closed";
  Start();

  // The click runs as the unprivileged user; the lambda returns the window state and the status as
  // one string, to compare outside.
  const std::string seen = testing::AsUnprivilegedUser([this] {
    c().bbFile->click();
    const bool idle = !c().bbFile->isHidden() && c().bbFile->isEnabled() && !c().bbStop->isEnabled() &&
                      !form().Timer1->isActive();
    return std::string(idle ? "idle" : "locked") + "\n" + Status();
  });
  // The message names the resolved device path, not the com5 link.
  EXPECT_EQ(seen, "idle\nFehler beim öffnen der Schnittstelle!\nKeine Berechtigung für " +
                      std::filesystem::canonical(device).string() + ": nur Mitglieder der Gruppe " +
                      closed.group + " dürfen die Schnittstelle öffnen.");
}

}  // namespace
}  // namespace orvel
