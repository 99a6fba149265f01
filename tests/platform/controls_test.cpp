/*
 * Tests the RadioGroup, UpDown and DropDownList controls, a Designer form that promotes them, and
 * two ways of moving a progress bar. Each test builds a fresh control and drives it either from
 * code through its setters or as a user would, with QTest mouse and key input or an accessibility
 * action. QSignalSpy counts the control's clicked or changed signal, so each test checks both the
 * resulting index or position and whether the handler signal fired. Values set from code are
 * clamped or mapped to none and emit nothing, while user input emits once per real change. The
 * shared fixture makes sure an application object exists and puts back the default locale that
 * some tests change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>
#include <functional>

#include "platform/controls/drop_down_list.h"
#include "platform/controls/paced_progress.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/up_down.h"
#include "support/accessible_action.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "ui_controls_test_form.h"

namespace orvel {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so every widget built in these tests has an
  // application object behind it.
  static void SetUpTestSuite() { testing::EnsureApplication(); }
  // Several tests call QLocale::setDefault to check digit grouping; restoring it here keeps German
  // separators from leaking into the expected text of later tests.
  void TearDown() override { QLocale::setDefault(savedLocale_); }

 private:
  // A default-constructed QLocale copies the default locale in force when the fixture is built,
  // which is before the test body changes it.
  QLocale savedLocale_;
};

// --- RadioGroup -------------------------------------------------------------------------------------

std::vector<int> CheckedButtons(const RadioGroup& group) {
  // Collects the index of every checked button, so two checked buttons at once would show up as
  // two entries and fail the comparison with Shown.
  std::vector<int> checked;
  for (int i = 0; i < group.items().size(); ++i)
    if (group.button(i)->isChecked()) checked.push_back(i);
  return checked;
}

// The checked buttons a group shows for an index: that one, or none.
std::vector<int> Shown(int index) {
  // Any negative index maps to no checked button, for example Shown(-1) is {} and Shown(2) is {2}.
  return index < 0 ? std::vector<int>{} : std::vector<int>{index};
}

// The items are set before the index, so the index is clamped against three items at once instead
// of waiting for the first items.
void StartWithThreeItems(RadioGroup& group, int index) {
  group.setItems({"a", "b", "c"});
  group.setItemIndex(index);
}

// start is the index before the call, set is the value passed to setItemIndex, expected is the
// resulting itemIndex, and clicks is the number of clicked signals.
struct RadioIndexCase {
  int start;
  int set;
  int expected;
  int clicks;
};

TEST_F(ControlsTest, RadioGroupIndexFromCodeClicksWhenAnItemBecomesSelected) {
  const RadioIndexCase cases[] = {
      {-1, 0, 0, 1},    // first selection
      {0, 2, 2, 1},     // another item
      {1, 1, 1, 0},     // no change, no click
      {-1, 5, 2, 1},    // past the last item: the last item
      {2, 7, 2, 0},     // past the end while on the last item: no change
      {1, -1, -1, 0},   // none: no button is clicked
      {1, -4, -1, 0},   // below -1 is none as well
      {-1, -1, -1, 0},  // stays none
  };
  // Each case gets its own group. For example, {-1, 5, 2, 1} starts with no selection, 5 is
  // clamped to the last index 2, and that change emits one click.
  for (const RadioIndexCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.set);
    RadioGroup group;
    StartWithThreeItems(group, c.start);
    // The spy is attached after the starting index is set, so only the call under test is counted.
    QSignalSpy clicks(&group, &RadioGroup::clicked);
    group.setItemIndex(c.set);
    EXPECT_EQ(group.itemIndex(), c.expected);
    EXPECT_EQ(clicks.count(), c.clicks);
    // The checked buttons must agree with itemIndex, with exactly one button checked for a valid
    // index and none for -1.
    EXPECT_EQ(CheckedButtons(group), Shown(c.expected));
  }
}

TEST_F(ControlsTest, RadioGroupUserClickSelectsAndClicksOnlyOnChange) {
  RadioGroup group;
  group.setItems({"a", "b", "c"});
  group.show();
  QSignalSpy clicks(&group, &RadioGroup::clicked);

  // Starting from no selection, a click on the third button selects it and emits clicked once.
  QTest::mouseClick(group.button(2), Qt::LeftButton);
  EXPECT_EQ(group.itemIndex(), 2);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(CheckedButtons(group), std::vector<int>{2});

  // The selected button again: nothing changes, no handler.
  QTest::mouseClick(group.button(2), Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(CheckedButtons(group), std::vector<int>{2});

  // A click on a different button moves the index and emits again.
  QTest::mouseClick(group.button(0), Qt::LeftButton);
  EXPECT_EQ(group.itemIndex(), 0);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_EQ(CheckedButtons(group), std::vector<int>{0});

  // After "none" from code a click selects again.
  group.setItemIndex(-1);
  EXPECT_THAT(CheckedButtons(group), ::testing::IsEmpty());
  QTest::mouseClick(group.button(1), Qt::LeftButton);
  EXPECT_EQ(group.itemIndex(), 1);
  EXPECT_EQ(clicks.count(), 3);
}

// Ways a user checks a radio button besides the mouse: the space key, and a screen reader's toggle
// action, which checks the button without clicking it.
struct UserCheckCase {
  const char* name;
  std::function<void(QRadioButton*)> check;
};

TEST_F(ControlsTest, RadioGroupIndexFollowsTheButtonTheUserChecksAnyWay) {
  const UserCheckCase cases[] = {
      {"space key", [](QRadioButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
      {"accessibility toggle",
       [](QRadioButton* b) { testing::DoAccessibleAction(b, QAccessibleActionInterface::toggleAction()); }},
  };
  for (const UserCheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    RadioGroup group;
    StartWithThreeItems(group, 0);
    group.show();
    QSignalSpy clicks(&group, &RadioGroup::clicked);

    // Moves from index 0 to index 2 through the case's input method and not through a mouse click.
    c.check(group.button(2));
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(CheckedButtons(group), std::vector<int>{2});

    // The checked button again: it stays checked, nothing changes.
    c.check(group.button(2));
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(clicks.count(), 1);

    // From "none" set by code.
    group.setItemIndex(-1);
    c.check(group.button(1));
    EXPECT_EQ(group.itemIndex(), 1);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(CheckedButtons(group), std::vector<int>{1});

    // The program's own index runs the handler once; the checks it sets are no second choice.
    group.setItemIndex(0);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(CheckedButtons(group), std::vector<int>{0});

    // A disabled group takes no choice.
    group.setEnabled(false);
    // The check is attempted on a disabled group, and the index, the checked button and the click
    // count must all stay as they were.
    c.check(group.button(2));
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(CheckedButtons(group), std::vector<int>{0});
    EXPECT_EQ(clicks.count(), 3);
  }
}

// start is the index before the new items, items is the new list, and expected is the index after
// setItems.
struct RadioItemsCase {
  int start;
  QStringList items;
  int expected;
};

TEST_F(ControlsTest, RadioGroupNewItemsKeepTheIndexClampedWithoutClick) {
  const RadioItemsCase cases[] = {
      {2, {"x", "y", "z", "w"}, 2},  // texts follow the units, the index keeps its meaning
      {2, {"x", "y"}, 1},            // fewer items: the last one
      {2, {}, -1},                   // no items: none
      {-1, {"x", "y"}, -1},
  };
  for (const RadioItemsCase& c : cases) {
    SCOPED_TRACE(c.items.join(",").toStdString());
    RadioGroup group;
    StartWithThreeItems(group, c.start);
    // The spy is attached after the start, so only setItems is observed, and it must not emit at
    // all.
    QSignalSpy clicks(&group, &RadioGroup::clicked);
    group.setItems(c.items);
    EXPECT_EQ(group.itemIndex(), c.expected);
    EXPECT_EQ(clicks.count(), 0);
    // The old buttons must be gone from the group's children, so the number of radio buttons found
    // equals the number of new items.
    EXPECT_EQ(group.findChildren<QRadioButton*>().size(), c.items.size());
    EXPECT_EQ(CheckedButtons(group), Shown(c.expected));
    // With an empty list button(0) gives no button, and the comparison falls back to QString()
    // against items.value(0), which is also empty.
    EXPECT_EQ(group.button(0) ? group.button(0)->text() : QString(), c.items.value(0));
  }
}

TEST_F(ControlsTest, RadioGroupIndexSetBeforeTheFirstItemsWaitsForThem) {
  // The order of a uic form: index in setupUi, translated items in retranslateUi.
  RadioGroup group;
  QSignalSpy clicks(&group, &RadioGroup::clicked);
  // With no items yet the index cannot be shown, so itemIndex reads -1 while the value 4 waits.
  // The first three items then clamp it to 2 without a click.
  group.setItemIndex(4);
  EXPECT_EQ(group.itemIndex(), -1);
  group.setItems({"a", "b", "c"});
  EXPECT_EQ(group.itemIndex(), 2);
  EXPECT_EQ(CheckedButtons(group), std::vector<int>{2});
  EXPECT_EQ(clicks.count(), 0);
  // Only the first items take the waiting index.
  group.setItemIndex(-1);
  group.setItems({"d", "e"});
  EXPECT_EQ(group.itemIndex(), -1);
}

// With two columns and five items, each column takes ceil(5/2) = 3 rows, so items 0 to 2 fill
// column 0 and items 3 and 4 fill column 1.
TEST_F(ControlsTest, RadioGroupFillsColumnsTopToBottom) {
  RadioGroup group;
  group.setColumns(2);
  group.setItems({"0", "1", "2", "3", "4"});
  auto* grid = qobject_cast<QGridLayout*>(group.layout());
  // The placement checks below need a grid layout, so the test stops here if the group uses
  // another layout.
  ASSERT_NE(grid, nullptr);
  const int expected[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 5; ++i) {
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // indexOf turns the button into its layout index, and getItemPosition writes that entry's row
    // and column.
    grid->getItemPosition(grid->indexOf(group.button(i)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, expected[i][0]) << "item " << i;
    EXPECT_EQ(column, expected[i][1]) << "item " << i;
  }
}

// --- UpDown -----------------------------------------------------------------------------------------

QToolButton* Arrow(const UpDown& upDown, Qt::ArrowType type) {
  // Finds the arrow button by its arrow type and returns nullptr if the UpDown has none, so
  // callers assert before clicking it.
  for (QToolButton* arrow : upDown.findChildren<QToolButton*>())
    if (arrow->arrowType() == type) return arrow;
  return nullptr;
}

// minimum and maximum form the range, set is passed to setPosition, and expected is the clamped
// position.
struct PositionCase {
  int minimum;
  int maximum;
  int set;
  int expected;
};

// A position from code is clamped into the range, for example 0 in 1000..25000 gives 1000 and -200
// in -126..126 gives -126, and no clicked signal is emitted.
TEST_F(ControlsTest, UpDownPositionFromCodeIsClampedAndRunsNoHandler) {
  const PositionCase cases[] = {
      {1000, 25000, 5000, 5000}, {1000, 25000, 0, 1000}, {1000, 25000, 30000, 25000},
      {-126, 126, -200, -126},   {-126, 126, 251, 126},  {0, 9999, 9999, 9999},
      {34, 64, 39, 39},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minimum << ".." << c.maximum << " set " << c.set);
    UpDown upDown;
    upDown.setMinimum(c.minimum);
    upDown.setMaximum(c.maximum);
    QSignalSpy clicks(&upDown, &UpDown::clicked);
    upDown.setPosition(c.set);
    EXPECT_EQ(upDown.position(), c.expected);
    EXPECT_EQ(clicks.count(), 0);
  }
}

// Lowering the maximum to 2000 pulls 5000 down to 2000. The final range 3000..4000 leaves 2000
// below the minimum, so the position ends at 3000.
TEST_F(ControlsTest, UpDownRangeChangeClampsThePosition) {
  UpDown upDown;
  upDown.setMaximum(9999);
  upDown.setPosition(5000);
  upDown.setMaximum(2000);
  EXPECT_EQ(upDown.position(), 2000);
  upDown.setMinimum(3000);
  upDown.setMaximum(4000);
  EXPECT_EQ(upDown.position(), 3000);
}

// start is the position before the step, button is the arrow used, and expected is the position
// after Step.
struct StepCase {
  int minimum;
  int maximum;
  int increment;
  int start;
  UpDown::Button button;
  int expected;
};

TEST_F(ControlsTest, UpDownArrowStepsByIncrementAndStopsAtTheEnds) {
  using enum UpDown::Button;
  const StepCase cases[] = {
      {0, 9999, 100, 300, Up, 400},
      {0, 9999, 100, 300, Down, 200},
      {0, 9999, 100, 9950, Up, 9999},  // a step past the end stops at the end
      {0, 9999, 100, 9999, Up, 9999},  // at the end: no wrap
      {0, 9999, 100, 50, Down, 0},     // past the start
      {0, 9999, 100, 0, Down, 0},      // at the start: no wrap
      {-50, 50, 1, -50, Down, -50},    // negative range
      {-50, 50, 1, -1, Up, 0},         //
      {1000, 25000, 100, 1000, Up, 1100},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << (c.button == Up ? " up" : " down"));
    UpDown upDown;
    upDown.setMinimum(c.minimum);
    upDown.setMaximum(c.maximum);
    upDown.setIncrement(c.increment);
    upDown.setPosition(c.start);
    QSignalSpy clicks(&upDown, &UpDown::clicked);
    upDown.Step(c.button);
    EXPECT_EQ(upDown.position(), c.expected);
    // The handler runs even when the arrow could not move the position.
    ASSERT_EQ(clicks.count(), 1);
    // The signal's first argument says which arrow was used. For example, 9950 Up in 0..9999 stops
    // at 9999 and still emits one click carrying Up.
    EXPECT_EQ(clicks.at(0).at(0).value<UpDown::Button>(), c.button);
  }
}

// A vertical UpDown steps with up and down arrows. A horizontal one uses the right arrow to go up
// and the left arrow to go down.
TEST_F(ControlsTest, UpDownArrowButtonsStepInBothOrientations) {
  const struct {
    Qt::Orientation orientation;
    Qt::ArrowType up;
    Qt::ArrowType down;
  } cases[] = {{Qt::Vertical, Qt::UpArrow, Qt::DownArrow}, {Qt::Horizontal, Qt::RightArrow, Qt::LeftArrow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation == Qt::Vertical ? "vertical" : "horizontal");
    UpDown upDown;
    upDown.setOrientation(c.orientation);
    upDown.setPosition(10);
    upDown.show();
    QSignalSpy clicks(&upDown, &UpDown::clicked);
    ASSERT_NE(Arrow(upDown, c.up), nullptr);
    ASSERT_NE(Arrow(upDown, c.down), nullptr);
    QTest::mouseClick(Arrow(upDown, c.up), Qt::LeftButton);
    EXPECT_EQ(upDown.position(), 11);
    QTest::mouseClick(Arrow(upDown, c.down), Qt::LeftButton);
    QTest::mouseClick(Arrow(upDown, c.down), Qt::LeftButton);
    EXPECT_EQ(upDown.position(), 9);
    // Three presses: one up from 10 to 11, then two down to 9. The first and last signals carry
    // the arrow that was pressed.
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(0).at(0).value<UpDown::Button>(), UpDown::Button::Up);
    EXPECT_EQ(clicks.at(2).at(0).value<UpDown::Button>(), UpDown::Button::Down);
  }
}

// locale becomes the default locale, position is set from code, and text is what the associated
// edit must show.
struct ShowCase {
  QLocale locale;
  int position;
  QString text;
};

// The default locale's thousands separator is used, "." for German and "," for US English. Values
// below 1000, negative ones included, have no separator.
TEST_F(ControlsTest, UpDownShowsItsPositionGroupedByThousandsOfTheDefaultLocale) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const ShowCase cases[] = {
      {german, 6000, "6.000"}, {german, 9999, "9.999"},  {german, 999, "999"},    {german, -50, "-50"},
      {german, 0, "0"},        {english, 6000, "6,000"}, {english, -126, "-126"},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The fixture's TearDown puts the previous default locale back after the test.
    QLocale::setDefault(c.locale);
    QLineEdit edit;
    UpDown upDown;
    // The range is widened so that negative positions such as -126 are shown unclamped.
    upDown.setMinimum(-9999);
    upDown.setMaximum(9999);
    upDown.setShowsPosition(true);
    upDown.setAssociate(&edit);
    upDown.setPosition(c.position);
    EXPECT_EQ(edit.text(), c.text);
  }
}

// While showsPosition is false the edit keeps its own text, even after a step. Turning it on
// writes the current position at once: 1200 plus one step is 1201, shown as "1.201".
TEST_F(ControlsTest, UpDownWritesItsEditOnlyWhenItShowsThePosition) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QLineEdit edit("39 s");
  UpDown upDown;
  upDown.setMaximum(9999);
  upDown.setAssociate(&edit);
  upDown.setPosition(1200);
  upDown.Step(UpDown::Button::Up);
  EXPECT_EQ(edit.text(), "39 s");  // the window's display code owns this edit

  upDown.setShowsPosition(true);
  EXPECT_EQ(edit.text(), "1.201");
  upDown.Step(UpDown::Button::Up);
  EXPECT_EQ(edit.text(), "1.202");
  // Lowering the maximum clamps the position and rewrites the edit with the clamped value, 1000.
  upDown.setMaximum(1000);
  EXPECT_EQ(edit.text(), "1.000");
}

// --- DropDownList -----------------------------------------------------------------------------------

TEST_F(ControlsTest, DropDownListIndexFromCodeRunsNoHandlerAndShowsNoneForMissingItems) {
  // set is passed to setItemIndex and expected is the resulting index. Unlike RadioGroup, an index
  // past the last item gives none, not the last item.
  const struct {
    int set;
    int expected;
  } cases[] = {{0, 0}, {2, 2}, {3, -1}, {12, -1}, {-1, -1}, {-5, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    DropDownList list;
    list.addItems({"1 UPM", "5 UPM", "10 UPM"});
    // Every case starts from item 1, so {-1, -1} also moves from a selection to none, and even
    // that change must emit nothing.
    list.setItemIndex(1);
    QSignalSpy changes(&list, &DropDownList::changed);
    list.setItemIndex(c.set);
    EXPECT_EQ(list.itemIndex(), c.expected);
    // The list's own itemIndex and QComboBox's currentIndex must agree.
    EXPECT_EQ(list.currentIndex(), c.expected);
    EXPECT_EQ(changes.count(), 0);
  }
}

// A plain non-editable QComboBox selects its first item when the first item is added; this list
// must keep no selection until an index is set.
TEST_F(ControlsTest, DropDownListHasNoSelectionUntilAnIndexIsSet) {
  DropDownList list;
  list.addItem("Kein Blinken");
  list.addItems({"5s blinken", "10s blinken"});
  EXPECT_EQ(list.itemIndex(), -1);
  EXPECT_FALSE(list.isEditable());
}

// The Down key moves from item 0 to item 1, and a choice made from the keyboard emits changed
// once.
TEST_F(ControlsTest, DropDownListUserChoiceRunsTheChangeHandler) {
  DropDownList list;
  list.addItems({"1 UPM", "5 UPM", "10 UPM"});
  list.setItemIndex(0);
  list.show();
  QSignalSpy changes(&list, &DropDownList::changed);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(changes.count(), 1);
}

// An item wider than the closed field is painted cut short with "…" and offered whole as the tool tip;
// the list's items, texts and index stay as they are.
TEST_F(ControlsTest, DropDownListShowsAWideItemElidedWithTheWholeTextAsToolTip) {
  const QString wide = "Verbrauchsmittelwert der letzten Fahrt in Litern";
  DropDownList list;
  list.setToolTip("Anzeige");
  list.addItems({"Uhrzeit", wide});
  // 120 pixels is too narrow for the long item, which forces the shortened display.
  list.resize(120, 24);
  QStyleOptionComboBox option;
  option.initFrom(&list);
  // The edit-field sub-control is the area the closed list paints its text into, and the shortened
  // text has to fit inside it.
  const QRect field =
      list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
  // Hides any tooltip left over, sends a tooltip help event at (5, 5), and returns the visible
  // tooltip text, or an empty string when none is shown.
  const auto toolTipAt = [&list] {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), list.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&list, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };

  list.setItemIndex(1);
  const QString shown = list.shownText();
  // The shown text must end with the ellipsis character.
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // With the ellipsis removed, what remains must be the start of the whole item text.
  EXPECT_TRUE(wide.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_LE(QFontMetrics(list.font()).horizontalAdvance(shown), field.width() - 2);
  // The tooltip is the whole item text, a line break, and then the list's own tooltip. toolTip()
  // itself stays "Anzeige".
  EXPECT_EQ(toolTipAt(), wide + "\nAnzeige");
  EXPECT_EQ(list.currentText(), wide);
  EXPECT_EQ(list.itemText(1), wide);
  EXPECT_EQ(list.itemIndex(), 1);
  EXPECT_EQ(list.toolTip(), "Anzeige");

  // What the field paints is the shortened text: a plain list holding it paints the same picture.
  QComboBox plain;
  plain.addItem(shown);
  plain.resize(list.size());
  // Compares pixels: the list must paint exactly what a plain combo box of the same size paints
  // for the shortened text.
  EXPECT_EQ(list.grab().toImage(), plain.grab().toImage());

  // A short item is shown as it is, and the tooltip falls back to the list's own text.
  list.setItemIndex(0);
  EXPECT_EQ(list.shownText(), "Uhrzeit");
  EXPECT_EQ(toolTipAt(), "Anzeige");
  // Hidden so the tooltip does not stay visible into later tests.
  QToolTip::hideText();
}

// --- Designer forms ---------------------------------------------------------------------------------

TEST_F(ControlsTest, PromotedControlsOfAFormAreFoundByNameWithTheirFormSettings) {
  // Set to German so the position the form shows is grouped as "6.000".
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QWidget window;
  Ui::ControlsTestForm ui;
  // setupUi creates the promoted controls with the property values from the form.
  ui.setupUi(&window);

  // Looking a control up by object name must give the same object that the generated Ui struct
  // holds.
  auto* rgGrad = window.findChild<RadioGroup*>("rgGrad");
  ASSERT_EQ(rgGrad, ui.rgGrad);
  EXPECT_EQ(rgGrad->title(), "Temperatur");
  EXPECT_EQ(rgGrad->items(), QStringList({"°C", "°F", "K"}));
  EXPECT_EQ(rgGrad->itemIndex(), 1);
  EXPECT_EQ(rgGrad->columns(), 2);

  auto* upRPM = window.findChild<UpDown*>("upRPM");
  ASSERT_EQ(upRPM, ui.upRPM);
  EXPECT_EQ(upRPM->maximum(), 9999);
  EXPECT_EQ(upRPM->increment(), 100);
  EXPECT_EQ(upRPM->position(), 300);
  EXPECT_TRUE(upRPM->showsPosition());
  // The edit is linked after setupUi, so the next setPosition is what writes its text.
  upRPM->setAssociate(window.findChild<QLineEdit*>("edRPM"));
  upRPM->setPosition(6000);
  EXPECT_EQ(ui.edRPM->text(), "6.000");

  auto* cbRPM = window.findChild<DropDownList*>("cbRPM");
  ASSERT_EQ(cbRPM, ui.cbRPM);
  EXPECT_EQ(cbRPM->count(), 3);
  EXPECT_EQ(cbRPM->itemText(2), "10 UPM");
  // The form fills the list's items but sets no index, so none is selected.
  EXPECT_EQ(cbRPM->itemIndex(), -1);
}

// --- Progress bars moved by transfers -----------------------------------------------------------------

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  // The filter is installed on construction, so paints are counted from then on.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  // Counts paint events and passes every event on, so the widget still paints normally.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(ControlsTest, AQuietProgressStepPaintsWithTheNextMessagesOnly) {
  QProgressBar bar;
  bar.setRange(0, 10);
  bar.resize(200, 20);
  bar.show();
  // Flushes the paints caused by show, so the counter starts after them.
  QCoreApplication::processEvents();
  PaintCounter counter(&bar);

  // A plain setValue repaints at once, without waiting for the event loop.
  bar.setValue(1);
  ASSERT_EQ(counter.paints, 1) << "a plain step repaints on the spot";

  // SetProgressQuietly changes the value with no immediate paint; the repaint arrives only with
  // the next processed events.
  SetProgressQuietly(bar, 5);
  EXPECT_EQ(bar.value(), 5);
  EXPECT_EQ(counter.paints, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);

  // Without messages the paced bar paints itself, the first step at once.
  PacedProgress paced;
  // The first SetPosition paints immediately with no event processing, which brings the count from
  // 2 to 3.
  paced.SetPosition(bar, 7);
  EXPECT_EQ(bar.value(), 7);
  EXPECT_EQ(counter.paints, 3);
}

}  // namespace
}  // namespace orvel
