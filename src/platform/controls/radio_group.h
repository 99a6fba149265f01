#pragma once

#include <QGroupBox>
#include <QStringList>

class QRadioButton;
class QGridLayout;

namespace orvel {

// A group box of radio buttons chosen by index. The index follows the button the user checks, by mouse,
// keyboard or accessibility action. Setting the index from code runs the click handler (the clicked()
// signal) once when an item becomes selected, as a click by the user does. An index past the
// last item selects the last item; -1 (or less) selects none and, as no button is clicked, emits nothing.
// Changing the items keeps the index (clamped to the new last item) and emits nothing.
//
// In Designer, promote a QGroupBox: class "orvel::RadioGroup", header "platform/controls/radio_group.h".
// uic sets "itemIndex" in setupUi but the translatable "items" only in retranslateUi, so an index set
// while the group has no items yet waits for the first items.
class RadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList items READ items WRITE setItems)
  Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
  Q_PROPERTY(int columns READ columns WRITE setColumns)

 public:
  explicit RadioGroup(QWidget* parent = nullptr);

  QStringList items() const { return items_; }
  void setItems(const QStringList& items);
  int itemIndex() const { return index_; }
  void setItemIndex(int index);
  int columns() const { return columns_; }
  // Items fill the columns top to bottom, then left to right.
  void setColumns(int columns);

  QRadioButton* button(int index) const { return buttons_.value(index); }

 signals:
  // The click handler: emitted whenever an item becomes selected, by the user or by code, once.
  void clicked();

 private:
  void Rebuild();
  void ShowChecks();
  void Select(int index);

  QStringList items_;
  QList<QRadioButton*> buttons_;
  QGridLayout* grid_;
  int index_ = -1;
  int waitingIndex_ = -1;
  int columns_ = 1;
  // True while ShowChecks sets the buttons' checks from the index.
  bool showingChecks_ = false;
};

}  // namespace orvel
