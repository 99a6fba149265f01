#include "platform/controls/drop_down_list.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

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

QString DropDownList::ElidedInField(const QStyleOptionComboBox& option) const {
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The style writes the label one pixel inside each side of the field and clips it at the field.
  return QFontMetrics(font()).elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
}

void DropDownList::initStyleOption(QStyleOptionComboBox* option) const {
  QComboBox::initStyleOption(option);
  option->currentText = ElidedInField(*option);
}

QString DropDownList::shownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return option.currentText;
}

bool DropDownList::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && shownText() != currentText()) {
    const QString hint = toolTip();
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       hint.isEmpty() ? currentText() : currentText() + '\n' + hint, this);
    return true;
  }
  return QComboBox::event(event);
}

}  // namespace orvel
