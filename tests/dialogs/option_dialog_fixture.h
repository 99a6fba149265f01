#pragma once

#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "main/config_image.h"
#include "platform/controls/drop_down_list.h"
#include "support/program_fixture.h"

namespace orvel::testing {

// A byte a dialog stores and the lowest value it can hold (1 for a byte the unit cannot use as 0).
struct HeldByte {
  int byte;
  int lowest = 0;
};

// Lays each value a byte can hold over the default image, one byte at a time, and confirms the dialog
// without touching it: the whole image must come back as laid. Returns the values that did not, as
// "byte=value" texts, so one failure names them all. The dialog's show sequence and OK run directly,
// without a real show for each of the thousands of images.
template <typename Dialog>
std::vector<std::string> ValuesAnUntouchedConfirmChanges(ConfigImageBytes& image, Dialog& dialog,
                                                         const std::vector<HeldByte>& bytes) {
  std::vector<std::string> changed;
  for (const HeldByte& held : bytes) {
    for (int value = held.lowest; value <= 255; ++value) {
      ApplyDefaultImage(image);
      image[static_cast<std::size_t>(held.byte)] = static_cast<std::uint8_t>(value);
      const ConfigImageBytes laid = image;
      dialog.FormShow(&dialog);
      dialog.bbOKClick(&dialog);
      if (image != laid) changed.push_back(std::to_string(held.byte) + "=" + std::to_string(value));
    }
  }
  return changed;
}

// The whole program's windows over the built-in default image, for the dialogs that edit the image.
class OptionDialogFixture : public ProgramFixture {
 protected:
  OptionDialogFixture() {
    CreateWindows();
    ApplyDefaultImage(app.ConfigImage);
  }
  ~OptionDialogFixture() override { QLocale::setDefault(savedLocale_); }

  // Lays bytes over the image.
  void Lay(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    for (const auto& [index, value] : bytes) app.ConfigImage[static_cast<std::size_t>(index)] = value;
  }
  std::uint8_t Byte(int index) const { return app.ConfigImage[static_cast<std::size_t>(index)]; }

  // Shows window modally; act does what the user does meanwhile.
  void WithDialog(QWidget* window, const std::function<void()>& act) { WithModal(window, act); }

  // The positions at which two images differ.
  static std::vector<int> ChangedBytes(const ConfigImageBytes& before, const ConfigImageBytes& after) {
    std::vector<int> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] != after[i]) changed.push_back(static_cast<int>(i));
    }
    return changed;
  }

  // The user picks an item, which runs the list's change handler.
  static void Choose(DropDownList* list, int index) {
    list->setItemIndex(index);
    emit list->activated(index);
  }

 private:
  QLocale savedLocale_;
};

}  // namespace orvel::testing
