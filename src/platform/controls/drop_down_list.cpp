#include "platform/controls/drop_down_list.h"

namespace orvel {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // A combo box selects its first item when items arrive in an empty list, unless it has a placeholder;
  // our lists keep "no selection" until the window sets an index. A blank shows nothing.
  setPlaceholderText(QStringLiteral(" "));
  // activated() comes from the user only, so code that sets the index runs no handler.
  connect(this, &QComboBox::activated, this, &DropDownList::changed);
}

void DropDownList::setItemIndex(int index) {
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

}  // namespace orvel
