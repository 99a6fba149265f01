#pragma once

#include <QLocale>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "main/config_image.h"
#include "platform/controls/drop_down_list.h"
#include "support/program_fixture.h"

namespace orvel::testing {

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
