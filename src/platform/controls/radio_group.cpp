#include "platform/controls/radio_group.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <algorithm>

namespace orvel {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), grid_(new QGridLayout(this)) {}

void RadioGroup::setItems(const QStringList& items) {
  const int wanted = items_.isEmpty() ? waitingIndex_ : index_;
  items_ = items;
  waitingIndex_ = -1;
  index_ = std::clamp(wanted, -1, static_cast<int>(items_.size()) - 1);
  Rebuild();
}

void RadioGroup::setItemIndex(int index) {
  if (items_.isEmpty()) {
    waitingIndex_ = index;
    return;
  }
  Select(std::clamp(index, -1, static_cast<int>(items_.size()) - 1));
}

void RadioGroup::setColumns(int columns) {
  columns_ = std::max(columns, 1);
  Rebuild();
}

void RadioGroup::Select(int index) {
  if (index == index_) return;
  index_ = index;
  ShowChecks();
  // Only a button that becomes checked is a click; clearing the group is not.
  if (index_ >= 0) emit clicked();
}

void RadioGroup::Rebuild() {
  qDeleteAll(buttons_);
  buttons_.clear();
  const int count = static_cast<int>(items_.size());
  const int rows = (count + columns_ - 1) / columns_;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(items_[i], this);
    grid_->addWidget(button, i % rows, i / rows);
    // The index follows the checked button whoever checked it: the mouse, the keyboard or an
    // accessibility action (a screen reader's toggle never clicks). The checks we set ourselves follow
    // the index already and are no choice of the user.
    connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked && !showingChecks_) Select(i);
    });
    buttons_.append(button);
  }
  ShowChecks();
}

void RadioGroup::ShowChecks() {
  // Auto-exclusive buttons refuse to clear the last checked one, which "no selection" needs.
  const QScopedValueRollback<bool> showing(showingChecks_, true);
  for (int i = 0; i < buttons_.size(); ++i) {
    QRadioButton* button = buttons_[i];
    button->setAutoExclusive(false);
    button->setChecked(i == index_);
    button->setAutoExclusive(true);
  }
}

}  // namespace orvel
