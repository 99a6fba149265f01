#include "platform/controls/up_down.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <algorithm>

namespace orvel {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  for (QToolButton* arrow : {up_, down_}) {
    // Holding an arrow keeps stepping, as the arrows of an up-down control do.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout_->addWidget(arrow);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(Button::Up); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(Button::Down); });
  ArrangeArrows();
}

int UpDown::Clamped(int value) const {
  return std::max(min_, std::min(value, max_));
}

void UpDown::setMinimum(int value) {
  min_ = value;
  setPosition(position_);
}

void UpDown::setMaximum(int value) {
  max_ = value;
  setPosition(position_);
}

void UpDown::setIncrement(int value) {
  increment_ = value;
}

void UpDown::setPosition(int value) {
  position_ = Clamped(value);
  ShowPosition();
}

void UpDown::setShowsPosition(bool on) {
  showsPosition_ = on;
  ShowPosition();
}

void UpDown::setOrientation(Qt::Orientation o) {
  orientation_ = o;
  ArrangeArrows();
}

void UpDown::setAssociate(QLineEdit* edit) {
  associate_ = edit;
  ShowPosition();
}

void UpDown::Step(Button button) {
  // Wide enough that a step near the ends of int cannot overflow before the clamp.
  const long long next =
      static_cast<long long>(position_) + (button == Button::Up ? increment_ : -increment_);
  position_ = static_cast<int>(std::clamp<long long>(next, min_, std::max(min_, max_)));
  ShowPosition();
  emit clicked(button);
}

void UpDown::ShowPosition() {
  if (showsPosition_ && associate_) associate_->setText(QLocale().toString(position_));
}

void UpDown::ArrangeArrows() {
  // Vertical: up above down. Horizontal: down on the left, up on the right.
  const bool vertical = orientation_ == Qt::Vertical;
  layout_->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::RightToLeft);
  up_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  down_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
}

}  // namespace orvel
