#pragma once

#include <QHash>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class QObject;
class QWidget;

namespace orvel {

// What a window loaded: the bytes it read and what each of its controls showed right after. Its store
// then writes the window's formula only for the controls the user changed since; a control left alone
// gives back the bits it was loaded from, even where its formula would round, clamp or drop them.
//
// A control counts as changed when its position, index, check state or track bar value differs from
// the one remembered, however it got there: mouse, keyboard, the accessibility bus, or another
// control's handler reacting to the user.
//
// A byte that a handler wrote while the window was shown (the engine type's reaction to the scale,
// a restored default) counts as changed as a whole: giving back the loaded byte over it would make
// OK undo what Cancel keeps.
class LoadedState {
 public:
  // The bits of a byte that some controls stand for together.
  struct Field {
    int mask;
    std::vector<const QObject*> controls;
  };

  // Call at the end of the load, with the bytes the window edits, where they live: the store compares
  // them with the copy taken here to see which ones handlers wrote meanwhile.
  void Remember(std::span<const std::uint8_t> bytes, const QWidget* window);

  std::uint8_t Loaded(int index) const { return bytes_.at(static_cast<std::size_t>(index)); }
  bool Changed(const QObject* control) const;

  // The byte to store: the formula's bits for every field whose controls changed (every field of a
  // byte written since the load), all other bits as the byte holds them, including bits no field names.
  std::uint8_t StoreBits(int index, std::uint8_t formula, const std::vector<Field>& fields) const;
  // A whole byte that controls stand for together.
  std::uint8_t Store(int index, std::uint8_t formula, std::initializer_list<const QObject*> controls) const;

  // The same for a byte the unit cannot work with as 0, whose formula never gives 0: where the bits
  // kept and the bits changed come to 0 together (a loaded 0 left alone, or the one loaded bit
  // cleared), the byte is stored as formula, that is as the controls show it.
  std::uint8_t StoreBitsNonZero(int index, std::uint8_t formula, const std::vector<Field>& fields) const;
  std::uint8_t StoreNonZero(int index, std::uint8_t formula,
                            std::initializer_list<const QObject*> controls) const;

 private:
  bool Changed(const std::vector<const QObject*>& controls) const;

  std::vector<std::uint8_t> bytes_;
  std::span<const std::uint8_t> live_;
  QHash<const QObject*, int> shown_;
};

}  // namespace orvel
