// A screen reader meets every window as a window named by its caption, and every edit or up-down with a
// label beside it by that label.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <optional>

#include "dialogs/clock_dialog.h"
#include "dialogs/consumption_correction_dialog.h"
#include "dialogs/extra_settings_dialog.h"
#include "dialogs/logo_window.h"
#include "dialogs/obd_dialog.h"
#include "dialogs/page3_options_dialog.h"
#include "dialogs/peak_hold_dialog.h"
#include "dialogs/service_dialog.h"
#include "dialogs/tank_sensor_dialog.h"
#include "dialogs/trip_statistics_window.h"
#include "logger/logger_window.h"
#include "platform/controls/up_down.h"
#include "support/program_fixture.h"

namespace orvel {
namespace {

QString AccessibleName(QWidget* w) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

bool NamesSomething(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool SameRow(const QRect& a, const QRect& b) {
  return a.top() < b.bottom() && b.top() < a.bottom();
}

// The distance from the right edge of a to the left edge of b, when b follows a on the same row.
std::optional<int> Gap(const QRect& a, const QRect& b) {
  const int gap = b.left() - (a.right() + 1);
  if (!SameRow(a, b) || gap < 0) return std::nullopt;
  return gap;
}

// The label on the same row that ends just left of w, if any. A mere separator such as ":" names nothing,
// nor does a label that follows an edit or up-down: that one shows the control's unit or value.
const QLabel* LabelBeside(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  const auto follows = [parent](const QLabel& label) {
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const bool stepped = qobject_cast<const QLineEdit*>(sibling) || qobject_cast<const UpDown*>(sibling);
      const auto gap = Gap(sibling->geometry(), label.geometry());
      if (stepped && gap && *gap <= 6) return true;
    }
    return false;
  };
  const QLabel* nearest = nullptr;
  for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const auto gap = Gap(label->geometry(), w.geometry());
    if (gap && *gap <= 12 && label->isVisibleTo(w.window()) && NamesSomething(label->text()) &&
        !follows(*label) && (!nearest || label->geometry().right() > nearest->geometry().right())) {
      nearest = label;
    }
  }
  return nearest;
}

// The edit an up-down steps: the one it is bound to, else the edit it sits against.
const QLineEdit* EditOf(const UpDown& upDown) {
  if (upDown.associate()) return upDown.associate();
  for (const QLineEdit* edit : upDown.parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
    if (edit->geometry().right() + 1 == upDown.x() && edit->y() == upDown.y()) return edit;
  }
  return nullptr;
}

class AccessibilityTest : public testing::ProgramFixture {
 protected:
  void ExpectNamedControls(QWidget* window) {
    const std::string where = window->objectName().toStdString();
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
      if (const QLabel* label = LabelBeside(*edit)) {
        EXPECT_EQ(AccessibleName(edit), label->text()) << where << "." << edit->objectName().toStdString();
      }
    }
    for (UpDown* upDown : window->findChildren<UpDown*>()) {
      const QLineEdit* edit = EditOf(*upDown);
      const QLabel* label = edit ? LabelBeside(*edit) : LabelBeside(*upDown);
      if (label) {
        EXPECT_EQ(AccessibleName(upDown), label->text())
            << where << "." << upDown->objectName().toStdString();
      }
    }
  }
};

TEST_F(AccessibilityTest, WindowsAnnounceThemselvesAndNameTheirEditsByTheirLabels) {
  Start();
  QWidget* const dialogs[] = {app.Form2, app.Form3, app.FormMain, app.Form4,  app.Form5, app.Form6,
                              app.Form7, app.Form8, app.Form9,    app.Form10, app.Form11};
  const auto expectAccessible = [this](QWidget* window, QAccessible::Role role) {
    const std::string where = window->objectName().toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(accessible, nullptr) << where;
    EXPECT_EQ(accessible->role(), role) << where;
    EXPECT_FALSE(window->windowTitle().isEmpty()) << where;
    EXPECT_EQ(accessible->text(QAccessible::Name), window->windowTitle()) << where;
    ExpectNamedControls(window);
  };
  expectAccessible(app.Form1, QAccessible::Window);
  for (QWidget* dialog : dialogs) WithModal(dialog, [&] { expectAccessible(dialog, QAccessible::Dialog); });
}

}  // namespace
}  // namespace orvel
