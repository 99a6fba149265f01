#include "platform/controls/up_down.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <algorithm>

namespace orvel {

namespace {

// A screen reader names the arrows as the edit they step: the bound one, else the edit they sit against
// on its right, whose label names it.
class UpDownAccessible final : public QAccessibleWidget {
 public:
  explicit UpDownAccessible(UpDown* upDown) : QAccessibleWidget(upDown, QAccessible::SpinBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(Edit())) return edit->text(t);
    }
    return QAccessibleWidget::text(t);
  }

 private:
  QLineEdit* Edit() const {
    const auto* upDown = static_cast<const UpDown*>(widget());
    if (upDown->associate()) return upDown->associate();
    const QWidget* parent = upDown->parentWidget();
    if (!parent) return nullptr;
    for (QLineEdit* edit : parent->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
      if (edit->geometry().right() + 1 == upDown->x() && edit->y() == upDown->y()) return edit;
    }
    return nullptr;
  }
};

QAccessibleInterface* UpDownAccessibleFactory(const QString& key, QObject* object) {
  if (key != QLatin1String(UpDown::staticMetaObject.className())) return nullptr;
  return new UpDownAccessible(static_cast<UpDown*>(object));
}

}  // namespace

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
  [[maybe_unused]] static const bool accessibleInstalled =
      (QAccessible::installFactory(UpDownAccessibleFactory), true);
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
