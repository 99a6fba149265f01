#pragma once

#include <QComboBox>

namespace orvel {

// A drop-down list without free text. Setting the index from code runs no handler; an index the list has
// no item for shows no selection (-1), and items added to an empty list leave it without selection. The
// user's choice emits changed(), the list's change handler.
//
// An item wider than the closed field shows cut short with "…", and the list's tool tip then gives the
// whole item (above the list's own hint, if it has one). Only the painting changes: the items, their
// texts and the index stay as they are.
//
// In Designer, promote a QComboBox: class "orvel::DropDownList", header "platform/controls/drop_down_list.h".
class DropDownList : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)

 public:
  explicit DropDownList(QWidget* parent = nullptr);

  int itemIndex() const { return currentIndex(); }
  void setItemIndex(int index);

  // The current item as the closed field shows it.
  QString shownText() const;

 signals:
  void changed();

 protected:
  void initStyleOption(QStyleOptionComboBox* option) const override;
  bool event(QEvent* event) override;

 private:
  QString ElidedInField(const QStyleOptionComboBox& option) const;
};

}  // namespace orvel
