/*
 * Checks, one field at a time, that the main window's settings controls and the configuration
 * image agree in both directions. MainWindowFields is the hand-typed table of each control's byte,
 * bit mask and image values. MappedWindow tells the shared mapping helpers how to find a control
 * by name, how to fill the controls from the image before a check body runs, and how to store them
 * back. The two tests pass the same table and the same defaults to the two helpers, one for each
 * direction.
 */
#include "support/mapping_table.h"

#include <vector>

#include "main/config_image.h"
#include "main_window_fixture.h"

namespace orvel::testing {
namespace {

// The main window's settings controls, typed by hand: control, byte, bits, and the value of each item or
// state.
std::vector<MappedField> MainWindowFields() {
  // Pairs read image value first and control value second: cb12h24h's item 0 stands for 11, and
  // rgLenker's item 0 for 1. UpDownTacho's byte holds a signed value in two's complement, so 206
  // shows as 206 - 256 = -50 and 255 shows as -1. Byte 34 carries seven tick boxes, one bit each;
  // byte 30 holds one font per bit; byte 28 holds three lists on the disjoint masks 0x04, 0x03 and
  // 0x18. A 0xFFFF mask spans two bytes, enough for UpDownKm's top of 25000. rgTyp's extra bytes
  // 15 and 16 are the two that upRPM holds.
  return {
      {"chkUseClock", 24, 0xFF, Ticks()},
      {"cb12h24h", 25, 0xFF, {{11, 0}, {23, 1}}},
      {"UpDownTrimmen", 10, 0xFF, Positions({34, 49, 64})},
      {"UpDownKm", 17, 0xFFFF, Positions({1000, 10000, 25000})},
      {"UpDownDays", 19, 0xFFFF, Positions({10, 350, 1000})},
      {"UpDownTacho", 12, 0xFF, {{206, -50}, {255, -1}, {0, 0}, {50, 50}}},
      {"UpDownVerbrauch", 11, 0xFF, {{130, -126}, {0, 0}, {126, 126}}},
      {"upRPM", 15, 0xFFFF, Positions({0, 6000, 9999})},
      {"cbRPM", 7, 0xFF, Items(6)},
      {"cbEis", 2, 0xFF, Items(13)},
      {"cbEisBlinkAnzeige", 69, 0xFF, Items(5, 0, 50)},
      {"chkUseStatistikR", 34, 0x01, Ticks()},
      {"chkStatistikRmaxKmh", 13, 0x01, Ticks()},
      {"cbStatistikTimeR", 67, 0xFF, Items(4)},
      {"chkUseStatistikS", 34, 0x02, Ticks()},
      {"chkStatistikSmaxKmh", 13, 0x10, Ticks()},
      {"UpDownAutoReset", 14, 0xFF, Positions({0, 5, 250})},
      {"cbStatistikTimeS", 68, 0xFF, Items(4)},
      {"chkUseStatistikT", 34, 0x20, Ticks()},
      {"chkStatistikTmaxKmh", 13, 0x80, Ticks()},
      {"chkStatistikTClr", 79, 0x01, Ticks()},
      {"cbStatistikTimeT", 78, 0xFF, Items(4)},
      {"cbPage11", 35, 0xFF, Items(15)},
      {"cbPage12", 36, 0xFF, Items(15)},
      {"cbPage13", 37, 0xFF, Items(15)},
      {"cbPage14", 38, 0xFF, Items(15)},
      {"chkPage1", 34, 0x04, Ticks()},
      {"cbPage21", 39, 0xFF, Items(15)},
      {"cbPage22", 40, 0xFF, Items(15)},
      {"cbPage23", 41, 0xFF, Items(15)},
      {"cbPage24", 42, 0xFF, Items(15)},
      {"chkPage2", 34, 0x08, Ticks()},
      {"cbPage3", 72, 0xFF, Items(8)},
      {"cbPage3Font", 73, 0xFF, Items(2)},
      {"cbPage3InfoFeld", 74, 0xFF, Items(12)},
      {"chkPage3", 34, 0x10, Ticks()},
      {"chkUseOBD", 34, 0x40, Ticks()},
      {"UpDownScan", 33, 0xFF, Positions({0, 5, 250})},
      {"cbLCDMax", 76, 0xFF, Items(4)},
      {"cbDimmLCD", 5, 0xFF, Items(4)},
      {"cbFreqLCD", 9, 0xFF, Items(6, 249)},
      {"UpDownLCD", 23, 0xFF, Positions({0, 100, 250})},
      {"cbKleinesInfoFeld", 3, 0xFF, Items(11)},
      {"UpDownKleinesInfoFeld", 31, 0xFF, Positions({0, 5, 250})},
      {"cbInfoUhr", 103, 0x01, Ticks()},
      {"cbInfoKmh", 103, 0x02, Ticks()},
      {"cbInfoRPM", 103, 0x04, Ticks()},
      {"cbInfoVolt", 103, 0x08, Ticks()},
      {"cbInfoLadedruck", 103, 0x10, Ticks()},
      {"cbInfoOeltemp", 103, 0x20, Ticks()},
      {"cbInfoOeldruck", 103, 0x40, Ticks()},
      {"cbInfoOptTemp", 103, 0x80, Ticks()},
      {"cbInfoVerbrauchsmittel", 102, 0x01, Ticks()},
      {"cbInfoInnentemperatur", 102, 0x02, Ticks()},
      {"cbSymbole", 29, 0xFF, Items(2)},
      {"cbFont0", 30, 0x01, Items(2)},
      {"cbFont1", 30, 0x02, Items(2)},
      {"cbFont2", 30, 0x04, Items(2)},
      {"cbFont3", 30, 0x08, Items(2)},
      {"cbFont4", 30, 0x10, Items(2)},
      {"cbFont5", 30, 0x20, Items(2)},
      {"cbFont6", 30, 0x40, Items(2)},
      {"cbFont7", 30, 0x80, Items(2)},
      {"cbBalken", 4, 0xFF, Items(13)},
      {"rgLenker", 98, 0xFF, {{1, 0}, {0, 1}}},
      // A click on the engine type brings its engine speed warning and rpm bar step along.
      {"rgTyp", 1, 0xFF, Items(3), {}, {15, 16, 43}},
      {"rgGrad", 27, 0xFF, Items(2)},
      {"rgBar", 26, 0xFF, Items(2)},
      {"cbDruckArt", 0, 0xFF, Items(3)},
      {"cbKmMilen", 28, 0x04, Items(2)},
      {"cbLiterGallonen", 28, 0x03, Items(3)},
      {"cbVerbrauch", 28, 0x18, Items(4)},
  };
}

// Lookups try form1 first and fall back to form7 only for names form1 lacks. Each check body runs
// right after ImageToControls, and storing is ControlsToImage alone.
class MainWindowMappingTest : public MainWindowTest {
 protected:
  // The OBD page's check box lives in the OBD dialog but is part of the main window's mapping.
  MappedWindow window{[this](const std::string& name) -> QObject* {
                        const QString objectName = QString::fromStdString(name);
                        QObject* control = form1.findChild<QObject*>(objectName);
                        return control ? control : form7.findChild<QObject*>(objectName);
                      },
                      [this](const std::function<void()>& whileShown) {
                        // Filling the controls first means each check body sees the controls as
                        // the current image sets them.
                        form1.ImageToControls();
                        whileShown();
                      },
                      [this] { form1.ControlsToImage(); }};

  // A fresh image with only the defaults applied, kept apart from app.ConfigImage, which the
  // checks change.
  ConfigImageBytes Defaults() const {
    ConfigImageBytes image{};
    ApplyDefaultImage(image);
    return image;
  }
};

TEST_F(MainWindowMappingTest, EachFieldShowsInItsControlAlone) {
  ExpectEachFieldShowsInItsControlAlone(app.ConfigImage, Defaults(), MainWindowFields(), window);
}

TEST_F(MainWindowMappingTest, EachControlStoresIntoItsFieldAlone) {
  ExpectEachControlStoresIntoItsFieldAlone(app.ConfigImage, Defaults(), MainWindowFields(), window);
}

}  // namespace
}  // namespace orvel::testing
