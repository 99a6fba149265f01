#include "platform/controls/loaded_state.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QSlider>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/controls/drop_down_list.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/up_down.h"
#include "support/qt_app.h"

namespace orvel {
namespace {

// A window with one control of each kind, loaded from byte 0 = 0xA5 and byte 1 = 7.
class LoadedStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  LoadedStateTest() {
    list->addItems({"a", "b", "c"});
    list->setItemIndex(-1);
    group->setItems({"x", "y"});
    group->setItemIndex(1);
    upDown->setPosition(40);
    track->setValue(3);
    loaded.Remember(bytes, &window);
  }

  QWidget window;
  QCheckBox* box = new QCheckBox(&window);
  DropDownList* list = new DropDownList(&window);
  RadioGroup* group = new RadioGroup(&window);
  UpDown* upDown = new UpDown(&window);
  QSlider* track = new QSlider(&window);
  std::array<std::uint8_t, 2> bytes = {0xA5, 7};
  LoadedState loaded;
};

TEST_F(LoadedStateTest, ControlsLeftAloneGiveBackTheLoadedByteWhateverTheFormulaSays) {
  EXPECT_EQ(loaded.Store(1, 99, {upDown, track}), 7);
  EXPECT_EQ(loaded.StoreBits(0, 0x00, {{0x01, {box}}, {0x06, {list}}}), 0xA5)
      << "also the bits no field names";
}

TEST_F(LoadedStateTest, AChangedFieldTakesTheFormulaAndItsNeighboursKeepTheirBits) {
  box->setChecked(true);
  // Bit 0 from the formula; bits 1-2 and the bits no field names as loaded (0xA5).
  EXPECT_EQ(loaded.StoreBits(0, 0x00, {{0x01, {box}}, {0x06, {list}}}), 0xA4);
  EXPECT_EQ(loaded.Store(0, 0x42, {list, box}), 0x42);
}

TEST_F(LoadedStateTest, EveryKindOfControlCountsAsChangedOnlyWhenItsValueDiffers) {
  const std::function<void()> changes[] = {
      [&] { box->setChecked(true); },  [&] { list->setItemIndex(2); },
      [&] { group->setItemIndex(0); }, [&] { upDown->Step(UpDown::Button::Up); },
      [&] { track->setValue(4); },
  };
  const QObject* const controls[] = {box, list, group, upDown, track};
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    loaded.Remember(bytes, &window);
    for (const QObject* control : controls) EXPECT_FALSE(loaded.Changed(control)) << i;
    changes[i]();
    EXPECT_TRUE(loaded.Changed(controls[i])) << i;
  }
  upDown->Step(UpDown::Button::Down);
  upDown->Step(UpDown::Button::Up);
  EXPECT_FALSE(loaded.Changed(upDown)) << "back where it was loaded";
}

// The accessibility bus toggles a box without a mouse; the store still sees the change.
TEST_F(LoadedStateTest, AChangeThroughTheAccessibilityBusCounts) {
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(access, nullptr);
  ASSERT_NE(access->actionInterface(), nullptr);
  access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(box->isChecked());
  EXPECT_EQ(loaded.Store(0, 0x01, {box}), 0x01);
}

TEST_F(LoadedStateTest, AZeroTheUnitCannotUseIsStoredAsTheControlsShowIt) {
  bytes = {0, 0};
  loaded.Remember(bytes, &window);
  EXPECT_EQ(loaded.StoreNonZero(1, 40, {upDown}), 40);
  EXPECT_EQ(loaded.Store(1, 40, {upDown}), 0) << "a byte that may be 0 keeps it";
}

// A byte the unit cannot use as 0: where the bits kept from the load and the changed fields' bits come
// to 0 together, the byte is stored as the controls show it.
TEST_F(LoadedStateTest, TheZeroRuleHoldsForTheByteFinallyStored) {
  QCheckBox other(&window);
  bytes = {0x80, 0};
  other.setChecked(true);
  loaded.Remember(bytes, &window);
  other.setChecked(false);  // the one loaded bit cleared; the formula of nothing ticked is 1
  EXPECT_EQ(loaded.StoreBitsNonZero(0, 0x01, {{0x01, {box}}, {0x80, {&other}}}), 0x01);
  EXPECT_EQ(loaded.StoreBits(0, 0x01, {{0x01, {box}}, {0x80, {&other}}}), 0x00) << "a byte that may be 0";
  box->setChecked(true);
  EXPECT_EQ(loaded.StoreBitsNonZero(0, 0x01, {{0x01, {box}}, {0x80, {&other}}}), 0x01);
  other.setChecked(true);
  box->setChecked(false);
  EXPECT_EQ(loaded.StoreBitsNonZero(0, 0x81, {{0x01, {box}}, {0x80, {&other}}}), 0x80)
      << "left as loaded: the loaded bit, not the formula's";
}

// A handler that writes a byte while the window is shown makes it a changed byte: every field takes
// its formula, and bits no field names keep what the handler wrote, not what was loaded.
TEST_F(LoadedStateTest, AByteWrittenWhileShownCountsAsChanged) {
  bytes[1] = 9;
  EXPECT_EQ(loaded.Store(1, 40, {upDown}), 40) << "the controls left alone";
  EXPECT_EQ(loaded.Store(0, 0x42, {list}), 0xA5) << "a byte nobody wrote keeps its loaded value";
  bytes[0] = 0xF0;
  EXPECT_EQ(loaded.StoreBits(0, 0x03, {{0x01, {box}}, {0x06, {list}}}), 0xF3);
  bytes[0] = 0xA5;
  EXPECT_EQ(loaded.StoreBits(0, 0x00, {{0x01, {box}}}), 0xA5) << "written back as loaded: nothing changed";
}

TEST_F(LoadedStateTest, AControlTheLoadNeverSawCountsAsChanged) {
  QCheckBox later(&window);
  EXPECT_TRUE(loaded.Changed(&later));
}

}  // namespace
}  // namespace orvel
