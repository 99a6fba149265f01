/*
 * Tests the main window's lifecycle through ProgramFixture. Creating the windows must set the
 * language and every window. The first show fills the default image and logs the port search.
 * Start runs only once. A stored image with a zero consumption slope or oil pressure scale is
 * dropped for the defaults. Closing ends an open link and logs it, and does nothing when no link
 * is open.
 */
#include <QCheckBox>
#include <QPushButton>
#include <algorithm>

#include "logger/logger_window.h"
#include "main/main_window.h"
#include "platform/settings_store.h"
#include "platform/translation.h"
#include "support/program_fixture.h"
#include "support/qt_printers.h"
#include "ui_logger_window.h"
#include "ui_main_window.h"

namespace orvel {
namespace {

using testing::ProgramFixture;

class LifecycleTest : public ProgramFixture {};

TEST_F(LifecycleTest, CreatingTheWindowsSetsUpTranslationAndEveryWindow) {
  CreateWindows();
  EXPECT_EQ(CurrentLanguage(), "de");
  const void* windows[] = {app.Form1, app.Form2, app.Form3, app.FormMain, app.Form4,  app.Form5,
                           app.Form6, app.Form7, app.Form8, app.Form9,    app.Form10, app.Form11};
  for (const void* w : windows) EXPECT_NE(w, nullptr);
  EXPECT_EQ(app.Form1->size(), QSize(1188, 672));
}

TEST_F(LifecycleTest, FirstShowWithoutPortsOrStoredSettings) {
  transport.ports.clear();
  Start();

  EXPECT_EQ(form1().windowTitle(), "Orvel Setup V1.30");
  EXPECT_TRUE(std::equal(DefaultImage.begin(), DefaultImage.end(), app.ConfigImage.begin()));
  // Only the first 128 bytes carry defaults; everything after them must still be zero.
  EXPECT_TRUE(std::all_of(app.ConfigImage.begin() + 128, app.ConfigImage.end(), [](auto b) { return b == 0; }));
  EXPECT_EQ(MemoLines(), QStringList({"------ Suche Ports ------", "0 Ports gefunden:",
                                      "-----------------------------------"}));
  // With no port found, every button that talks to a unit, including the file button on Form10,
  // must be disabled.
  for (QPushButton* b : {form1().ui->bbReadBC, form1().ui->bbSendBC, form1().ui->bbReadMore,
                         form1().ui->bbUpdate, form1().ui->bbSetClk, form1().ui->bbService,
                         app.Form10->ui->bbFile}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  }
  EXPECT_FALSE(form1().ui->cbEnable->isVisibleTo(&form1()));
}

TEST_F(LifecycleTest, ShowRunsItsStartOnlyOnce) {
  Start();
  // The line count after the first show; showing again must add no port search lines.
  const qsizetype lines = MemoLines().size();
  form1().hide();
  form1().show();
  EXPECT_EQ(MemoLines().size(), lines);
}

// A stored image without consumption slope (byte 44) or oil pressure scale (byte 46) is dropped whole.
class ZeroGuardTest : public ProgramFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ZeroGuardTest, StoredImageIsDroppedForTheDefaults) {
  {
    SettingsStore store;
    store.WriteInt("128", 2);
    store.WriteInt("140", 99);
    // Keys are the decimal position plus 128, so byte 44 goes under key 172; storing zero there
    // must make the whole stored image be ignored.
    store.WriteInt(std::to_string(128 + GetParam()), 0);
    store.Sync();
  }
  Start();
  EXPECT_TRUE(std::equal(DefaultImage.begin(), DefaultImage.end(), app.ConfigImage.begin()));
}

INSTANTIATE_TEST_SUITE_P(Bytes, ZeroGuardTest, ::testing::Values(44, 46));

TEST_F(LifecycleTest, CloseEndsTheOpenLink) {
  Start();
  UnitExchanges exchanges = form1().Exchanges();
  // Opens a link at 9600 baud so that closing the window has a handle to end.
  exchanges.EnsureLinkOpen(&app.link.LinkHandle, app.link.PortNumber, 9600);
  ASSERT_NE(app.link.LinkHandle, InvalidLinkHandle);
  const int closesBefore = transport.closes;

  form1().close();

  EXPECT_EQ(MemoLines().back(), "beende Port...");
  EXPECT_EQ(transport.closes, closesBefore + 1);
  EXPECT_EQ(app.link.LinkHandle, InvalidLinkHandle);
}

TEST_F(LifecycleTest, CloseWithoutLinkLogsNothing) {
  Start();
  const QStringList before = MemoLines();
  form1().close();
  EXPECT_EQ(MemoLines(), before);
  // No link was opened, so the transport sees no close call and the log stays as it was.
  EXPECT_EQ(transport.closes, 0);
}

}  // namespace
}  // namespace orvel
