#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "main/config_image.h"

namespace orvel::testing {

// One state of a control and the value its field holds for it. shown is what the control shows: the item
// of a list or radio group, 0/1 for a check box, the position of an up-down or the value of a track bar.
struct FieldState {
  int value;
  int shown;
};

// A control and the bits of the image it stands for, typed by hand: control, byte, bits and the value of
// each item or state, never taken from the program's own tables. The field is the bits of mask in byte (a
// mask above 0xFF spans byte and byte + 1, high byte first); its value counts from the mask's lowest bit.
struct MappedField {
  std::string control;
  int byte;
  unsigned mask;
  std::vector<FieldState> states;
  // Controls that follow the same field (a list and the track bar of one bar content byte).
  std::vector<std::string> alsoShows = {};
  // Bytes that a user's change of the control rewrites as well, where the control's handler does so.
  std::vector<int> alsoStores = {};
};

// count items, item i standing for firstValue + i * step.
std::vector<FieldState> Items(int count, int firstValue = 0, int step = 1);
// A check box for a field of one bit, or a byte that is 0 or 1.
std::vector<FieldState> Ticks();
// Positions that are the field's value itself.
std::vector<FieldState> Positions(std::initializer_list<int> positions);

// How the tests reach a window that edits the image.
struct MappedWindow {
  // A control of the window by name.
  std::function<QObject*(const std::string&)> find;
  // Shows the image in the controls as the window does when it opens, runs whileShown, and leaves the
  // window without storing (unless whileShown stored).
  std::function<void(const std::function<void()>& whileShown)> show;
  // Stores the controls into the image as the window's confirmation does; runs within show.
  std::function<void()> store;
};

// What a control shows, as FieldState::shown counts it.
int StateOf(const QObject* control);
// Brings a control to a state the way a user does: picks the item, clicks the box or radio button, steps
// the arrows, drags the track bar; each runs the handler a user's action runs.
void SetAsUser(QObject* control, int shown);

// Load direction: an image that differs from base only in one field shows that field's state in its
// control, and every other control of the table as the base image shows it.
void ExpectEachFieldShowsInItsControlAlone(ConfigImageBytes& image, const ConfigImageBytes& base,
                                           const std::vector<MappedField>& table, const MappedWindow& window);

// Store direction: with the base image shown, a user's change of one control to a state stores that
// state's value in its field and changes no other bit of the image than its field's (and alsoStores).
void ExpectEachControlStoresIntoItsFieldAlone(ConfigImageBytes& image, const ConfigImageBytes& base,
                                              const std::vector<MappedField>& table,
                                              const MappedWindow& window);

}  // namespace orvel::testing
