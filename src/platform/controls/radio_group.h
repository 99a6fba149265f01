#pragma once

#include <QGroupBox>
#include <QStringList>

class QRadioButton;
class QGridLayout;

namespace orvel {

// A group box of radio buttons chosen by index. Setting the index from code runs the click handler
// (the clicked() signal) when the index changes, as a click by the user does. An index past the last
// item selects the last item; -1 selects none.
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
  void setColumns(int columns);

 signals:
  // The click handler: emitted whenever the index changes, by the user or by code.
  void clicked();

 private:
  void Rebuild();

  QStringList items_;
  QList<QRadioButton*> buttons_;
  QGridLayout* grid_;
  int index_ = -1;
  int columns_ = 1;
};

}  // namespace orvel
