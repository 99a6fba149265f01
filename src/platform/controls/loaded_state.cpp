/*
 * Takes, at the end of a window's load, a copy of the edited bytes and one number per child
 * control that holds a value, then builds each byte to store from the window's formula and the
 * byte as it now lives. Remember must run before any Changed or Store call; Store and StoreNonZero
 * wrap StoreBits with one field covering the whole byte.
 */
#include "platform/controls/loaded_state.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/controls/radio_group.h"
#include "platform/controls/up_down.h"

namespace orvel {

namespace {

// What a control shows, as one number; nothing for a widget that holds no value.
std::optional<int> StateOf(const QObject* control) {
  if (const auto* upDown = qobject_cast<const UpDown*>(control)) return upDown->position();
  if (const auto* group = qobject_cast<const RadioGroup*>(control)) return group->itemIndex();
  if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentIndex();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    // A button that cannot be checked holds no value; it fails the slider test below and gives
    // nothing.
    if (button->isCheckable()) return button->isChecked() ? 1 : 0;
  }
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(control)) return slider->value();
  return std::nullopt;
}

}  // namespace

void LoadedState::Remember(std::span<const std::uint8_t> bytes, const QWidget* window) {
  bytes_.assign(bytes.begin(), bytes.end());
  // Only a view is kept, so the caller's bytes must outlive this object; StoreBits reads them as
  // they are at store time.
  live_ = bytes;
  shown_.clear();
  for (const QObject* control : window->findChildren<QObject*>()) {
    if (const std::optional<int> state = StateOf(control)) shown_.insert(control, *state);
  }
}

bool LoadedState::Changed(const QObject* control) const {
  const auto shown = shown_.constFind(control);
  // A control the load never saw has no loaded bits to give back.
  return shown == shown_.constEnd() || StateOf(control) != *shown;
}

bool LoadedState::Changed(const std::vector<const QObject*>& controls) const {
  return std::any_of(controls.begin(), controls.end(),
                     [this](const QObject* control) { return Changed(control); });
}

std::uint8_t LoadedState::StoreBits(int index, std::uint8_t formula, const std::vector<Field>& fields) const {
  const std::uint8_t now = live_[static_cast<std::size_t>(index)];
  // A byte that differs from its loaded copy marks every field as changed.
  const bool written = now != Loaded(index);
  int changed = 0;
  for (const Field& field : fields) {
    if (written || Changed(field.controls)) changed |= field.mask;
  }
  // Example: formula 0x0C, a changed field of mask 0x0F, an unchanged one of 0xF0, byte now 0x53:
  // 0x0C | 0x50 = 0x5C.
  return static_cast<std::uint8_t>((formula & changed) | (now & ~changed));
}

std::uint8_t LoadedState::Store(int index, std::uint8_t formula,
                                std::initializer_list<const QObject*> controls) const {
  // 0xFF covers all eight bits, so the whole byte follows the formula or stays as it lives.
  return StoreBits(index, formula, {Field{0xFF, controls}});
}

std::uint8_t LoadedState::StoreBitsNonZero(int index, std::uint8_t formula,
                                           const std::vector<Field>& fields) const {
  const std::uint8_t stored = StoreBits(index, formula, fields);
  return stored != 0 ? stored : formula;
}

std::uint8_t LoadedState::StoreNonZero(int index, std::uint8_t formula,
                                       std::initializer_list<const QObject*> controls) const {
  return StoreBitsNonZero(index, formula, {Field{0xFF, controls}});
}

}  // namespace orvel
