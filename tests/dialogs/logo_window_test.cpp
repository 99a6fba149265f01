/*
 * Tests the logo window in two parts. The first is PackLogo, which turns a loaded picture into the
 * fixed logo buffer of three bytes per column. The second is the window itself: its controls,
 * loading a BMP through the open dialog with size and depth checks, refusing bad files, drawing
 * and scrolling the picture, and sending the packed bytes to the unit. The fixture supplies a
 * scripted UI, transport, unit and event log. Each test queues dialog and message box answers
 * first, then clicks or triggers a control, and then inspects the log, memo, unit memory and
 * widget states.
 */
#include "dialogs/logo_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <set>

#include "main/main_window.h"
#include "support/bmp_writer.h"
#include "support/file_kinds.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "support/qt_temp_dir.h"
#include "support/widget_texts.h"
#include "ui_logo_window.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Pixels = std::set<std::pair<int, int>>;

// Colours are compared as 24-bit RGB, so screenshot pixels are masked with 0xFFFFFF before
// comparing.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A picture whose listed pixels (x, y) have colour ink and all others white.
BitmapPicture Picture(int width, int height, const Pixels& black, std::uint32_t ink = 0) {
  BitmapPicture p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = 1;
  // Pixels are stored row-major as RGB values, so (x, y) is at y × width + x. The listed pixels
  // overwrite the white fill.
  p.pixels.assign(static_cast<std::size_t>(width * height), kWhite);
  for (const auto& [x, y] : black) p.pixels[static_cast<std::size_t>(y * width + x)] = ink;
  return p;
}

// This adapts HexBytes, which takes an int count, to the size_t sizes of buffers.
std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  return testing::HexBytes(bytes, static_cast<int>(n));
}

// Expected packed bytes: all zero but the listed ones.
std::string PackedWith(std::initializer_list<std::pair<int, std::uint8_t>> set) {
  // Value-initialised, so every byte not listed stays zero and matches an untouched buffer slot.
  LogoBytes bytes{};
  for (const auto& [i, v] : set) bytes[static_cast<std::size_t>(i)] = v;
  return Hex(bytes.data(), bytes.size());
}

struct PackCase {
  const char* name;
  BitmapPicture picture;
  std::string packed;
};
// Lets gtest print a case by its name instead of dumping the picture's pixels.
void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.name;
}

// Column c owns bytes 3c, 3c+1 and 3c+2. The third holds rows 0..7, the second rows 8..15 and the
// first rows 16..23, with the bit equal to row mod 8. For example, (121, 20) lands in byte 363 as
// 0x10, and (5, 3) lands in byte 17 as 0x08.
std::vector<PackCase> PackCases() {
  std::string allBlack;
  // All black gives 1F FF FF per column: the first byte gets only five bits because the logo has
  // just rows 16..20 there.
  for (int c = 0; c < kLogoWidth; ++c) allBlack += (c ? " " : "") + std::string("1F FF FF");
  Pixels every;
  for (int x = 0; x < kLogoWidth; ++x) {
    for (int y = 0; y < kLogoHeight; ++y) every.insert({x, y});
  }
  return {
      {"White", Picture(122, 21, {}), PackedWith({})},
      {"TopLeft", Picture(122, 21, {{0, 0}}), PackedWith({{2, 0x01}})},
      {"BottomRight", Picture(122, 21, {{121, 20}}), PackedWith({{363, 0x10}})},
      {"AllBlack", Picture(122, 21, every), allBlack},
      // Each byte's first and last row, in the third byte, the second and the first.
      {"ByteEdges", Picture(122, 21, {{0, 7}, {1, 8}, {2, 15}, {3, 16}}),
       PackedWith({{2, 0x80}, {4, 0x01}, {7, 0x80}, {9, 0x01}})},
      {"ColumnsInOrder", Picture(122, 21, {{5, 3}, {6, 10}, {100, 18}}),
       PackedWith({{17, 0x08}, {19, 0x04}, {300, 0x04}})},
      // Only colour 0 is black: the darkest grey and a dark blue are not.
      {"NearlyBlackIsNotSet", Picture(122, 21, {{0, 0}, {1, 1}}, 0x000001), PackedWith({})},
      {"DarkBlueIsNotSet", Picture(122, 21, {{0, 0}}, 0x000080), PackedWith({})},
      // A picture too large for the logo fills the buffer and stops there.
      {"WiderThanTheLogo", Picture(300, 21, {{121, 0}, {122, 0}, {299, 20}}), PackedWith({{365, 0x01}})},
      // Rows 24..31 of a band have no byte; a second band has no room.
      {"TallerThanTheLogo", Picture(122, 40, {{0, 23}, {0, 24}, {0, 31}, {0, 32}}), PackedWith({{0, 0x80}})},
      {"SmallerThanTheLogo", Picture(2, 2, {{1, 1}}), PackedWith({{5, 0x02}})},
  };
}

// One test instance per picture from PackCases.
class LogoPacking : public ::testing::TestWithParam<PackCase> {};

TEST_P(LogoPacking, ThreeBytesAColumnForTheBlackPixels) {
  const LogoBytes packed = PackLogo(GetParam().picture);
  EXPECT_EQ(Hex(packed.data(), packed.size()), GetParam().packed);
}

// Each instance is named after its case, so a failure names the picture.
INSTANTIATE_TEST_SUITE_P(Pictures, LogoPacking, ::testing::ValuesIn(PackCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// This fixture drives the logo form of the program built by ProgramFixture.
class LogoWindowTest : public testing::ProgramFixture {
 protected:
  // Members initialise in declaration order. The comma expression runs CreateWindows() before form
  // and controls bind to the created form.
  bool created_ = (CreateWindows(), true);
  TFormMain& form = *app.FormMain;
  Ui::TFormMain& controls = *form.ui;
  testing::QtTempDir dir;

  // Places every test file inside the temporary directory, which is removed with the fixture.
  std::string Path(const std::string& name) const { return (dir.path() + "/" + name.c_str()).toStdString(); }

  // Writes a bitmap file whose listed pixels are black and the others white.
  std::string WriteLogo(const std::string& name, int width, int height, int bits, const Pixels& black = {}) {
    // Palette depths write colour indexes: index 0 is black and 1 is white. Deeper files write the
    // RGB value directly, as the lambda below chooses by bits.
    const std::string path = Path(name);
    testing::BmpLayout layout = testing::BmpLayout().Bits(bits);
    if (bits <= 8) layout.palette = {0x000000, 0xFFFFFF};
    testing::WriteBytes(path, testing::MakeBmp(
                                  width, height,
                                  [&](int x, int y) -> std::uint32_t {
                                    const bool isBlack = black.count({x, y}) > 0;
                                    if (bits <= 8) return isBlack ? 0 : 1;
                                    return isBlack ? 0 : kWhite;
                                  },
                                  layout));
    return path;
  }
  // Runs the menu's load with the open dialog answering path (nothing: cancelled).
  void Load(const std::optional<std::string>& path) {
    // The answer must be queued before the trigger, because the dialog consumes it while the menu
    // action runs.
    ui.openAnswers.push_back(path);
    controls.mnOpenBMP->trigger();
  }
  // Loads a good logo with the listed black pixels.
  void LoadLogo(const Pixels& black) { Load(WriteLogo("logo.bmp", 122, 21, 1, black)); }
  // Queues the confirmation answer, then presses the transfer button. IDYES lets the transfer
  // proceed.
  void Transfer(int answer = IDYES) {
    ui.messageBoxAnswers.push_back(answer);
    controls.bbOK->click();
  }
  std::vector<std::string> Memo() const { return testing::MemoLines(*controls.Memo1); }
  // Keeps the first four bytes of each frame the unit received, as hex text.
  std::vector<std::string> WrittenFrames() const {
    std::vector<std::string> out;
    for (const auto& f : unit.frames) out.push_back(testing::HexBytes(f.data(), 4));
    return out;
  }
  // Switches the remote-key mode on, as an adapter that drives its pin allows; that opens the link.
  QCheckBox* RemoteKeysOn() {
    // Succeeding pin control is what allows the remote-key mode to switch on and show its buttons.
    transport.pinResult = LinkOk;
    QCheckBox* enable = app.Form1->ui->cbEnable;
    enable->setChecked(true);
    EXPECT_TRUE(app.Form1->ui->bbTastL->isVisibleTo(app.Form1));
    return enable;
  }
  // The unit's copy of the logo area, for comparison with the packed buffer.
  std::string UnitLogo() const { return Hex(unit.memory.data() + kLogoFirstAddress, kLogoBytes); }
};

// Checks the window as created. The transfer button starts hidden until a logo is accepted, and
// the progress bar starts at 0 of 100.
TEST_F(LogoWindowTest, ControlsAndTextsAsCreated) {
  testing::ExpectTexts(form, {
                                 {"TFormMain", "windowTitle", "Bitvane V1.0"},
                                 {"Label1", "text", "Erforderliche Bildparameter:"},
                                 {"Label2", "text", "bmp, 122 x 21 Pixel, monochrome"},
                                 {"bbOK", "text", "Bild übertragen"},
                                 {"bbOK", "toolTip", "Bild zum BC übertragen"},
                                 {"bbAbbruch", "text", "Beenden"},
                                 {"mnFile", "title", "&Datei"},
                                 {"mnOpenBMP", "text", "&Lade BMP..."},
                                 {"Exit1", "text", "Beenden"},
                             });
  EXPECT_EQ(controls.mnOpenBMP->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(controls.Exit1->shortcut(), QKeySequence("Ctrl+X"));
  const QList<QAction*> items = controls.mnFile->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], controls.mnOpenBMP);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3], controls.Exit1);

  EXPECT_FALSE(controls.bbOK->isVisibleTo(&form));
  EXPECT_TRUE(controls.pbBalken->isVisibleTo(&form));
  EXPECT_EQ(controls.pbBalken->minimum(), 0);
  EXPECT_EQ(controls.pbBalken->maximum(), 100);
  EXPECT_EQ(controls.pbBalken->value(), 0);
  EXPECT_THAT(Memo(), IsEmpty());
  EXPECT_EQ(controls.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // The client area below the menu.
  EXPECT_EQ(form.width(), 388);
  // QRect::bottom() is inclusive, hence the extra 1 when measuring the client area below the menu.
  EXPECT_EQ(form.height() - controls.MainMenu1->geometry().bottom() - 1, 441);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// A cancelled dialog still records its options, so their values can be checked without loading
// anything.
TEST_F(LogoWindowTest, OpenDialogAsksForABitmap) {
  Load(std::nullopt);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  const FileDialogOptions& options = ui.fileDialogs[0].options;
  EXPECT_FALSE(ui.fileDialogs[0].save);
  EXPECT_EQ(options.filter, "Logo (*.bmp)|*.BMP");
  EXPECT_EQ(options.title, "Lade Bitmap graphic");
  EXPECT_EQ(options.defaultExt, "BMP");
}

struct LoadCase {
  const char* name;
  int width;
  int height;
  int bits;
  std::vector<std::string> lines;
  bool accepted;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LogoLoad : public LogoWindowTest, public ::testing::WithParamInterface<LoadCase> {};

// A line logged beforehand must vanish, because each load clears the memo. A wrong depth alone
// only warns and is still accepted. A wrong width or height hides the button, but the picture is
// kept either way.
TEST_P(LogoLoad, ChecksSizeAndDepth) {
  const LoadCase& c = GetParam();
  form.AddLogLine("from before");
  Load(WriteLogo("picture.bmp", c.width, c.height, c.bits));
  EXPECT_THAT(ui.errors, IsEmpty());
  EXPECT_EQ(Memo(), c.lines) << "the log starts afresh";
  EXPECT_EQ(controls.bbOK->isVisibleTo(&form), c.accepted);
  ASSERT_TRUE(form.LogoBitmap);
  EXPECT_EQ(form.LogoBitmap->width, c.width) << "the picture is kept whatever its size";
  EXPECT_EQ(form.LogoBitmap->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LogoLoad,
    ::testing::Values(
        LoadCase{"Monochrome", 122, 21, 1, {"Logo wurde übernommen."}, true},
        LoadCase{
            "TwentyFourBits", 122, 21, 24, {"Logo ist nicht monochrome!", "Logo wurde übernommen."}, true},
        LoadCase{"FourBits", 122, 21, 4, {"Logo ist nicht monochrome!", "Logo wurde übernommen."}, true},
        LoadCase{"Narrow", 100, 21, 1, {"Logo ist nicht 122 Pixel breit!"}, false},
        LoadCase{"Wide", 123, 21, 1, {"Logo ist nicht 122 Pixel breit!"}, false},
        LoadCase{"Low", 122, 20, 8, {"Logo ist nicht 21 Pixel hoch!", "Logo ist nicht monochrome!"}, false},
        LoadCase{"AllWrong",
                 100,
                 30,
                 32,
                 {"Logo ist nicht 122 Pixel breit!", "Logo ist nicht 21 Pixel hoch!",
                  "Logo ist nicht monochrome!"},
                 false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct BadFileCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // none: the file does not exist
  const char* error;                // %s: the file's path
};
void PrintTo(const BadFileCase& c, std::ostream* os) {
  *os << c.name;
}

class LogoBadFile : public LogoWindowTest, public ::testing::WithParamInterface<BadFileCase> {};

// A good logo with pixel (0,0) black is loaded first. A refused file must then raise exactly one
// error and hide the button. The memo and the earlier picture stay as they were.
TEST_P(LogoBadFile, IsRefusedAndTheLoadedLogoStays) {
  const BadFileCase& c = GetParam();
  LoadLogo({{0, 0}});
  ASSERT_TRUE(controls.bbOK->isVisibleTo(&form));
  const std::vector<std::string> memo = Memo();

  const std::string path = Path("bad.bmp");
  // An empty byte list writes nothing, so the path does not exist.
  if (!c.bytes.empty()) testing::WriteBytes(path, c.bytes);
  Load(path);

  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0], FormatText(c.error, path.c_str()));
  EXPECT_FALSE(controls.bbOK->isVisibleTo(&form));
  EXPECT_EQ(Memo(), memo) << "the log is left as it was";
  ASSERT_TRUE(form.LogoBitmap);
  EXPECT_EQ(form.LogoBitmap->width, 122);
  EXPECT_EQ(form.LogoBitmap->Pixel(0, 0), 0u);
}

// Cutting off the last 10 bytes leaves a file shorter than its header promises.
std::vector<std::uint8_t> Truncated() {
  std::vector<std::uint8_t> bytes = testing::MakeBmp(122, 21, [](int, int) { return 1u; });
  bytes.resize(bytes.size() - 10);
  return bytes;
}
// Offsets 18 and 22 are the width and height fields of the BMP info header. Both are set to the
// largest positive 32-bit value.
std::vector<std::uint8_t> Huge() {
  std::vector<std::uint8_t> bytes = testing::MakeBmp(122, 21, [](int, int) { return 1u; });
  testing::PutU32(bytes, 18, 0x7FFFFFFF);
  testing::PutU32(bytes, 22, 0x7FFFFFFF);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LogoBadFile,
    ::testing::Values(BadFileCase{"Missing", {}, "Die Datei %s kann nicht gelesen werden."},
                      BadFileCase{
                          "Text", {'l', 'o', 'g', 'o', '\n'}, "Die Datei %s ist kein gültiges Bitmap."},
                      BadFileCase{"Truncated", Truncated(), "Die Datei %s ist kein gültiges Bitmap."},
                      BadFileCase{"Huge", Huge(), "Das Bild %s ist zu groß."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Only a regular file is read; anything else is refused at once as an unreadable file, and the logo
// loaded before stays.
TEST_F(LogoWindowTest, OnlyARegularFileIsRead) {
  // Each round reloads the known logo and clears errors. A regular path holds a different picture
  // with (5,5) black, so the two pixel checks tell which picture the form kept.
  for (const testing::PathKindCase& c : testing::kPathKinds) {
    SCOPED_TRACE(c.name);
    LoadLogo({{0, 0}});
    ui.errors.clear();
    const bool regular = c.kind == testing::PathKind::Regular;
    const std::string path =
        regular ? WriteLogo("kind.bmp", 122, 21, 1, {{5, 5}})
                : testing::MakePath(dir.path().toStdString(), c.kind, testing::Use::Read, c.name);
    Load(path);

    if (regular) {
      EXPECT_THAT(ui.errors, IsEmpty());
    } else {
      EXPECT_THAT(ui.errors, ElementsAre("Die Datei " + path + " kann nicht gelesen werden."));
    }
    ASSERT_TRUE(form.LogoBitmap);
    EXPECT_EQ(form.LogoBitmap->Pixel(0, 0), regular ? kWhite : 0u);
    EXPECT_EQ(form.LogoBitmap->Pixel(5, 5), regular ? 0u : kWhite);
  }
}

// Cancelling a later load hides the button, but the picture and memo from the accepted load
// remain.
TEST_F(LogoWindowTest, ACancelledLoadHidesTheButtonAndKeepsThePicture) {
  LoadLogo({{3, 4}});
  Load(std::nullopt);
  EXPECT_FALSE(controls.bbOK->isVisibleTo(&form));
  EXPECT_EQ(Memo(), std::vector<std::string>{"Logo wurde übernommen."});
  EXPECT_EQ(form.LogoBitmap->Pixel(3, 4), 0u);
}

// The picture's top-left is just below the menu. Opposite corners are black and their neighbours
// white, so the picture is neither shifted nor scaled. A 122 × 21 picture needs no scroll bars.
TEST_F(LogoWindowTest, ThePictureIsDrawnBelowTheMenu) {
  LoadLogo({{0, 0}, {121, 20}});
  const QImage shot = form.grab().toImage();
  const int top = controls.MainMenu1->geometry().bottom() + 1;
  EXPECT_EQ(shot.pixel(0, top) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.pixel(121, top + 20) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.pixel(1, top) & 0xFFFFFF, kWhite);
  EXPECT_EQ(shot.pixel(120, top + 20) & 0xFFFFFF, kWhite);
  EXPECT_FALSE(controls.HorzScrollBar->isVisibleTo(&form));
  EXPECT_FALSE(controls.VertScrollBar->isVisibleTo(&form));
}

// In a 388-pixel-wide window the bar's range is 212. Scrolling by 200 puts picture column 300 at
// window column 100.
TEST_F(LogoWindowTest, APictureWiderThanTheWindowScrolls) {
  Load(WriteLogo("wide.bmp", 600, 21, 1, {{300, 0}}));
  ASSERT_TRUE(controls.HorzScrollBar->isVisibleTo(&form));
  EXPECT_FALSE(controls.VertScrollBar->isVisibleTo(&form));
  EXPECT_EQ(controls.HorzScrollBar->maximum(), 600 - 388);
  controls.HorzScrollBar->setValue(200);
  const QImage shot = form.grab().toImage();
  EXPECT_EQ(shot.pixel(100, controls.MainMenu1->geometry().bottom() + 1) & 0xFFFFFF, 0u);
}

// A spread of black pixels (every seventh column) exercises all three bytes of many columns. The
// log is cleared after loading, so it holds only the transfer's events. Unit memory outside the
// logo area must match the snapshot.
TEST_F(LogoWindowTest, WholeTransferWritesThePackedLogoIntoTheUnit) {
  Pixels black{{0, 0}, {121, 20}, {60, 10}};
  for (int x = 0; x < kLogoWidth; x += 7) black.insert({x, x % kLogoHeight});
  LoadLogo(black);
  log.Clear();
  const auto seenBefore = unit.memory;

  Transfer();

  const LogoBytes expected = PackLogo(*form.LogoBitmap);
  EXPECT_EQ(Hex(form.LogoBuffer.data(), kLogoBytes), Hex(expected.data(), kLogoBytes));
  EXPECT_EQ(UnitLogo(), Hex(expected.data(), kLogoBytes));
  EXPECT_TRUE(std::equal(unit.memory.begin(), unit.memory.begin() + kLogoFirstAddress, seenBefore.begin()));
  EXPECT_TRUE(std::equal(unit.memory.begin() + kLogoFirstAddress + kLogoBytes, unit.memory.end(),
                         seenBefore.begin() + kLogoFirstAddress + kLogoBytes))
      << "nothing outside the logo area";

  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].text, "ACHTUNG:\nSoll das aktuelle Logo zum BC übertragen werden?\n");
  EXPECT_EQ(ui.messageBoxes[0].caption, "Info");
  EXPECT_EQ(ui.messageBoxes[0].flags, 0x134u);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Logo wurde übernommen.", "Konvertiere das Logo...",
                                              "Übertrage das Logo zum BC...", "Übetragung beendet!"}));
  EXPECT_EQ(ui.beeps, 0);
  EXPECT_THAT(app.Form1->ui->Memo1->toPlainText().toStdString(), IsEmpty()) << "the main log is not used";

  // The exchange sequence, one acknowledge per byte, no closing command.
  std::vector<std::string> expectedEvents{"messagebox " + ui.messageBoxes[0].text, "open 1 9600", "sleep 800",
                                          "pin 1/0", "sleep 350"};
  // Each logo byte is written at its own address and followed by a one-byte read that returns 1,
  // its acknowledge.
  for (int j = 0; j < kLogoBytes; ++j) {
    const Frame f =
        WriteFrame(static_cast<std::uint16_t>(kLogoFirstAddress + j), expected[static_cast<std::size_t>(j)]);
    expectedEvents.push_back("write " + testing::HexBytes(f.data(), 4));
    expectedEvents.push_back("read 1 -> 1");
  }
  expectedEvents.push_back("sleep 750");
  expectedEvents.push_back("pin 1/1");
  EXPECT_EQ(log.events, expectedEvents);
  // These checks pin the exact bytes of two frames, independent of WriteFrame itself.
  EXPECT_EQ(WrittenFrames()[2], "1E 02 01 21");
  EXPECT_EQ(WrittenFrames().back().substr(0, 5), "1F 6D");
  EXPECT_EQ(unit.writesDone, 0);

  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbOK->isEnabled());
  EXPECT_EQ(controls.bbOK->text(), "Bild übertragen");
  EXPECT_FALSE(controls.pbBalken->isVisibleTo(&form)) << "hidden from the first transfer on";
  EXPECT_EQ(controls.pbBalken->maximum(), kLogoBytes);
  // The bar's maximum is the byte count, and it stops at the last byte's index.
  EXPECT_EQ(controls.pbBalken->value(), kLogoBytes - 1);
}

// Pixel (0,0) sets 0x01 in the column's third byte, which reads "00 00 01" in the unit. A
// successful transfer also unchecks remote-key mode and hides its three buttons.
TEST_F(LogoWindowTest, TheTransferSwitchesTheRemoteKeysOff) {
  LoadLogo({{0, 0}});
  QCheckBox* enable = RemoteKeysOn();
  Transfer();
  EXPECT_EQ(UnitLogo().substr(0, 8), "00 00 01");
  EXPECT_FALSE(enable->isChecked());
  EXPECT_FALSE(app.Form1->ui->bbTastL->isVisibleTo(app.Form1));
  EXPECT_FALSE(app.Form1->ui->bbTastR->isVisibleTo(app.Form1));
  EXPECT_FALSE(app.Form1->ui->bbMenue->isVisibleTo(app.Form1));
}

TEST_F(LogoWindowTest, DuringTheTransferTheWindowIsBusy) {
  LoadLogo({});
  std::vector<std::string> states;
  // Samples the form's state at two events: when the link pin goes low before the first byte, and
  // at the pause after the last byte.
  log.onEvent = [&](const std::string& e) {
    if (e != "pin 1/0" && e != "sleep 750") return;
    states.push_back(e + (form.isEnabled() ? " enabled" : " disabled") + " " +
                     controls.bbOK->text().toStdString() + (controls.bbOK->isEnabled() ? " on" : " off") +
                     (controls.pbBalken->isVisibleTo(&form) ? " bar" : " nobar"));
  };
  Transfer();
  // Unhooked so the lambda, which captures locals, cannot run after this scope.
  log.onEvent = nullptr;
  EXPECT_THAT(states, ElementsAre("pin 1/0 disabled ... off bar", "sleep 750 disabled ... off nobar"));
}

// Declining the confirmation opens no link, sends nothing and adds no memo lines.
TEST_F(LogoWindowTest, NoSendsNothing) {
  LoadLogo({{0, 0}});
  Transfer(IDNO);
  EXPECT_EQ(transport.opens, 0);
  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(Memo(), std::vector<std::string>{"Logo wurde übernommen."});
  EXPECT_EQ(controls.bbOK->text(), "Bild übertragen");
  EXPECT_TRUE(form.isEnabled());
}

// noAckFrom is the index of the first write the unit leaves unacknowledged.
struct AckCase {
  const char* name;
  int noAckFrom;
  std::string failureLine;
};
void PrintTo(const AckCase& c, std::ostream* os) {
  *os << c.name;
}

class LogoMissingAcknowledge : public LogoWindowTest, public ::testing::WithParamInterface<AckCase> {};

// The acknowledge is the byte written: byte 0 (column 0, rows 16..20) is 0x01 and byte 199 (column 66,
// rows 8..15) 0x02, what the failure lines for bytes 1 and 200 report.
TEST_P(LogoMissingAcknowledge, EndsTheTransferWithOneBeep) {
  const AckCase& c = GetParam();
  // These pixels set byte 0 to 0x01, byte 2 to 0x01, byte 199 to 0x02 and byte 363 to 0x10. The
  // "Last" case stops at byte 365, after byte 364 (0), hence D:0.
  LoadLogo({{0, 0}, {0, 16}, {66, 9}, {121, 20}});
  unit.faults.noAckFromWrite = c.noAckFrom;
  QCheckBox* enable = RemoteKeysOn();
  log.Clear();

  Transfer();

  EXPECT_EQ(ui.beeps, 1);
  // The failed byte's frame is still sent, so the count is noAckFrom + 1.
  EXPECT_EQ(unit.frames.size(), static_cast<std::size_t>(c.noAckFrom + 1)) << "nothing after the failed byte";
  EXPECT_EQ(Memo(),
            (std::vector<std::string>{"Logo wurde übernommen.", "Konvertiere das Logo...",
                                      "Übertrage das Logo zum BC...", c.failureLine, "Übetragung beendet!"}));
  EXPECT_THAT(log.events, ::testing::IsSupersetOf({"sleep 750", "pin 1/1"}));
  EXPECT_EQ(log.events.back(), "pin 1/1");
  EXPECT_FALSE(enable->isChecked()) << "the remote keys are switched off after a failure too";
  EXPECT_FALSE(controls.pbBalken->isVisibleTo(&form));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbOK->isEnabled());
  EXPECT_EQ(controls.bbOK->text(), "Bild übertragen");
  for (int j = 0; j < c.noAckFrom; ++j) {
    EXPECT_EQ(unit.memory[static_cast<std::size_t>(kLogoFirstAddress + j)],
              form.LogoBuffer[static_cast<std::size_t>(j)]);
  }
  // Byte 363 reaches the unit only when the failure comes later than it.
  EXPECT_EQ(unit.memory[kLogoFirstAddress + 363], c.noAckFrom > 363 ? 0x10 : 0)
      << "nothing after the failure";
}

INSTANTIATE_TEST_SUITE_P(Bytes, LogoMissingAcknowledge,
                         ::testing::Values(AckCase{"First", 0, "#:0 D:0 Fehler bei der Lesekontrolle!"},
                                           AckCase{"Second", 1, "#:1 D:1 Fehler bei der Lesekontrolle!"},
                                           AckCase{"Byte200", 200, "#:200 D:2 Fehler bei der Lesekontrolle!"},
                                           AckCase{"Last", 365, "#:365 D:0 Fehler bei der Lesekontrolle!"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every transfer starts with nothing acknowledged, so an earlier transfer's last answer is never reported.
TEST_F(LogoWindowTest, TheFailureLineOfANewTransferDoesNotReportAnOldAnswer) {
  LoadLogo({{66, 9}});
  unit.faults.noAckFromWrite = 200;
  Transfer();
  unit.faults.silent = true;
  Transfer();
  const std::vector<std::string> memo = Memo();
  EXPECT_EQ(std::count(memo.begin(), memo.end(), "#:200 D:2 Fehler bei der Lesekontrolle!"), 1);
  EXPECT_EQ(std::count(memo.begin(), memo.end(), "#:0 D:0 Fehler bei der Lesekontrolle!"), 1);
  EXPECT_EQ(ui.beeps, 2);
}

// With no open link and an open that fails, no pin events may occur and the remote keys stay on.
// The progress bar stays visible, unlike after a transfer that ran.
TEST_F(LogoWindowTest, WithoutALinkNothingIsSent) {
  LoadLogo({{0, 0}});
  QCheckBox* enable = RemoteKeysOn();
  // Another port was chosen since, and it cannot be opened.
  app.link.LinkHandle = InvalidLinkHandle;
  transport.openFails = true;
  log.Clear();

  Transfer();

  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Logo wurde übernommen.", "Konvertiere das Logo...",
                                              "Fehler beim Öffnen der Schnittstelle!"}));
  for (const std::string& e : log.events) EXPECT_EQ(e.rfind("pin", 0), std::string::npos) << e;
  EXPECT_TRUE(enable->isChecked()) << "the remote keys stay as they were";
  EXPECT_EQ(app.Form1->ui->cbCom->palette().color(QPalette::Base), QColor(0xFF, 0, 0))
      << "the port box turns red";
  EXPECT_TRUE(controls.pbBalken->isVisibleTo(&form));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(controls.bbOK->isEnabled());
  EXPECT_EQ(controls.bbOK->text(), "Bild übertragen");
}

// A refusal from the transport adds a line naming the port and the group allowed to open it.
TEST_F(LogoWindowTest, APortWeMayNotOpenIsNamedWithTheGroupThatMay) {
  LoadLogo({{0, 0}});
  app.link.LinkHandle = InvalidLinkHandle;
  transport.openFails = true;
  transport.refusal = AccessRefusal{"/dev/ttyS0", "dialout"};

  Transfer();

  EXPECT_THAT(unit.frames, IsEmpty());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(Memo(),
            (std::vector<std::string>{
                "Logo wurde übernommen.", "Konvertiere das Logo...", "Fehler beim Öffnen der Schnittstelle!",
                "Keine Berechtigung für /dev/ttyS0: nur Mitglieder der Gruppe dialout dürfen die "
                "Schnittstelle öffnen."}));
}

// The hook runs while the form is modal. The second showing must find the first showing's picture,
// log and button unchanged.
TEST_F(LogoWindowTest, PictureLogAndButtonStayBetweenShowings) {
  ui.onShowModal = [&](QWidget*) { LoadLogo({{0, 0}}); };
  ui.ShowModal(&form);
  ui.onShowModal = [&](QWidget*) {
    EXPECT_EQ(Memo(), std::vector<std::string>{"Logo wurde übernommen."});
    EXPECT_TRUE(controls.bbOK->isVisible());
    EXPECT_EQ(form.LogoBitmap->Pixel(0, 0), 0u);
  };
  ui.ShowModal(&form);
}

// Each exit is tried in its own modal showing, and the form must be hidden once it returns.
TEST_F(LogoWindowTest, BothExitsCloseTheWindow) {
  for (const std::function<void()>& leave : std::vector<std::function<void()>>{
           [&] { controls.bbAbbruch->click(); }, [&] { controls.Exit1->trigger(); }}) {
    bool openAfter = true;
    ui.onShowModal = [&](QWidget*) {
      leave();
      openAfter = form.isVisible();
    };
    ui.ShowModal(&form);
    EXPECT_FALSE(openAfter);
  }
}

}  // namespace
}  // namespace orvel
