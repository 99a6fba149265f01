/*
 * Checks a window's controls against a hand-typed table of image fields, in both directions. The
 * helpers read and write a field's bits in a byte image: one byte, or two bytes high first when
 * the mask exceeds 0xFF. StateOf reads what a control shows, and SetAsUser changes it through the
 * path a user's action takes, so the window's handlers run. Both checks assign image before every
 * show, so image must be the bytes the window loads from and stores into. Each check compares a
 * result against a reference made from base: the controls' states, or the image stored with
 * nothing changed.
 */
#include "support/mapping_table.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <bit>
#include <map>
#include <string>

#include "platform/controls/radio_group.h"
#include "platform/controls/up_down.h"

namespace orvel::testing {

namespace {

// A mask above 0xFF covers two bytes. Mask 0x0300 spans byte and byte + 1, while mask 0x30 covers
// byte alone.
int Width(const MappedField& f) {
  return f.mask > 0xFF ? 2 : 1;
}

// High byte first: bytes 0x12 and 0x34 read as 0x1234.
int Word(const ConfigImageBytes& image, const MappedField& f) {
  return Width(f) == 2 ? image[f.byte] * 256 + image[f.byte + 1] : image[f.byte];
}

// The low 8 bits go to the field's last byte, which is f.byte for a one-byte field and f.byte + 1
// for a two-byte field.
void PutWord(ConfigImageBytes& image, const MappedField& f, int word) {
  if (Width(f) == 2) image[f.byte] = static_cast<std::uint8_t>(word >> 8);
  image[f.byte + Width(f) - 1] = static_cast<std::uint8_t>(word);
}

// The count of zero bits below the mask's lowest set bit. For mask 0x30 this is 4.
int Shift(const MappedField& f) {
  return std::countr_zero(f.mask);
}

// For byte 0x5A and mask 0x30: 0x5A & 0x30 = 0x10, and shifted right by 4 this gives value 1.
int FieldValue(const ConfigImageBytes& image, const MappedField& f) {
  return static_cast<int>((static_cast<unsigned>(Word(image, f)) & f.mask) >> Shift(f));
}

// Replaces only the field's bits in a copy of base; bits of value beyond the mask are cut off. For
// word 0x5A, mask 0x30 and value 2: (0x5A & ~0x30) = 0x4A, ORed with 0x20 gives 0x6A.
ConfigImageBytes WithField(const ConfigImageBytes& base, const MappedField& f, int value) {
  ConfigImageBytes image = base;
  const unsigned word = (static_cast<unsigned>(Word(base, f)) & ~f.mask) |
                        ((static_cast<unsigned>(value) << Shift(f)) & f.mask);
  PutWord(image, f, static_cast<int>(word));
  return image;
}

bool Owns(const MappedField& f, int byte) {
  return byte >= f.byte && byte < f.byte + Width(f);
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A missing control adds a failure and yields null. StateOf and SetAsUser then report "(none)"
// rather than dereference it.
QObject* Find(const MappedWindow& window, const std::string& name) {
  QObject* control = window.find(name);
  EXPECT_NE(control, nullptr) << "no control " << name;
  return control;
}

}  // namespace

// For example, Items(3, 10, 5) gives values 10, 15 and 20, shown as items 0, 1 and 2.
std::vector<FieldState> Items(int count, int firstValue, int step) {
  std::vector<FieldState> states;
  for (int i = 0; i < count; ++i) states.push_back({firstValue + i * step, i});
  return states;
}

std::vector<FieldState> Ticks() {
  return {{0, 0}, {1, 1}};
}

std::vector<FieldState> Positions(std::initializer_list<int> positions) {
  std::vector<FieldState> states;
  for (int p : positions) states.push_back({p, p});
  return states;
}

// The kinds are tried in this order. A control of none of them adds a failure and yields -999.
int StateOf(const QObject* control) {
  if (const auto* upDown = qobject_cast<const UpDown*>(control)) return upDown->position();
  if (const auto* group = qobject_cast<const RadioGroup*>(control)) return group->itemIndex();
  if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentIndex();
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) return box->isChecked() ? 1 : 0;
  if (const auto* slider = qobject_cast<const QSlider*>(control)) return slider->value();
  ADD_FAILURE() << "no state for " << (control ? control->objectName().toStdString() : "(none)");
  return -999;
}

void SetAsUser(QObject* control, int shown) {
  if (auto* upDown = qobject_cast<UpDown*>(control)) {
    // Steps one arrow at a time toward shown. A step that leaves the position unchanged, as at a
    // limit, fails instead of looping forever.
    while (upDown->position() != shown) {
      const int before = upDown->position();
      upDown->Step(shown > before ? UpDown::Button::Up : UpDown::Button::Down);
      if (upDown->position() == before) {
        ADD_FAILURE() << control->objectName().toStdString() << " cannot be stepped to " << shown;
        return;
      }
    }
  } else if (auto* group = qobject_cast<RadioGroup*>(control)) {
    group->button(shown)->click();
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    // setCurrentIndex does not emit activated, the signal of a user's pick, so the signal is
    // emitted by hand.
    list->setCurrentIndex(shown);
    emit list->activated(shown);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // A click: the state changes, then clicked() follows. The window may have disabled the box for the
    // moment (a user would first enable it elsewhere); the state left is what counts here.
    if (box->isChecked() != (shown != 0)) {
      box->setChecked(shown != 0);
      emit box->clicked(shown != 0);
    }
  } else if (auto* slider = qobject_cast<QSlider*>(control)) {
    // While the slider is held down, setSliderPosition emits sliderMoved, and the release emits
    // sliderReleased, as in a drag.
    slider->setSliderDown(true);
    slider->setSliderPosition(shown);
    slider->setSliderDown(false);
  } else {
    ADD_FAILURE() << "cannot set " << (control ? control->objectName().toStdString() : "(none)");
  }
}

void ExpectEachFieldShowsInItsControlAlone(ConfigImageBytes& image, const ConfigImageBytes& base,
                                           const std::vector<MappedField>& table,
                                           const MappedWindow& window) {
  // The state each control shows for the base image, which every control whose field is unchanged
  // must show again.
  std::map<std::string, int> baseShown;
  image = base;
  window.show([&] {
    for (const MappedField& f : table) baseShown[f.control] = StateOf(Find(window, f.control));
  });
  for (const MappedField& f : table) {
    for (const FieldState& s : f.states) {
      SCOPED_TRACE(::testing::Message() << f.control << " loaded from value " << s.value);
      image = WithField(base, f, s.value);
      window.show([&] {
        for (const MappedField& other : table) {
          if (Lists(f.alsoShows, other.control)) continue;
          // The changed field's control must show s.shown; controls in alsoShows follow the same
          // field and are skipped above.
          const int expected = &other == &f ? s.shown : baseShown[other.control];
          EXPECT_EQ(StateOf(Find(window, other.control)), expected) << other.control;
        }
      });
    }
  }
}

void ExpectEachControlStoresIntoItsFieldAlone(ConfigImageBytes& image, const ConfigImageBytes& base,
                                              const std::vector<MappedField>& table,
                                              const MappedWindow& window) {
  // What the window stores when nothing is changed; a change is measured against it.
  image = base;
  window.show(window.store);
  const ConfigImageBytes untouched = image;
  for (const MappedField& f : table) {
    for (const FieldState& s : f.states) {
      SCOPED_TRACE(::testing::Message() << f.control << " set to " << s.shown);
      image = base;
      window.show([&] {
        SetAsUser(Find(window, f.control), s.shown);
        window.store();
      });
      EXPECT_EQ(FieldValue(image, f), s.value);
      // Zeroing the field in both images and comparing the words checks that bits sharing the
      // field's bytes, outside the mask, stay as stored.
      EXPECT_EQ(Word(WithField(image, f, 0), f), Word(WithField(untouched, f, 0), f))
          << "bits beside the field";
      // Every byte the field does not own must match untouched, except bytes listed in alsoStores.
      for (int byte = 0; byte < static_cast<int>(image.size()); ++byte) {
        if (Owns(f, byte) || std::find(f.alsoStores.begin(), f.alsoStores.end(), byte) != f.alsoStores.end())
          continue;
        EXPECT_EQ(image[byte], untouched[byte]) << "byte " << byte;
      }
    }
  }
}

}  // namespace orvel::testing
