#pragma once

#include <QWidget>

class QBoxLayout;
class QLineEdit;
class QToolButton;

namespace orvel {

// Up and down arrows over an integer position. Code sets the position without running any handler; it is
// clamped to [minimum, maximum], also when the range changes. An arrow steps by increment, stops at the
// ends (never wraps) and then emits clicked(). Bound to an edit with showsPosition, the edit shows the
// position as a signed number grouped by thousands in the default QLocale (the system's unless the program
// sets another, so German users see "6.000"); otherwise the window's own display code writes the edit.
//
// In Designer, promote a QWidget: class "orvel::UpDown", header "platform/controls/up_down.h". Keep
// "minimum" and "maximum" before "position" in the .ui; the window binds the edit with setAssociate.
class UpDown : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int increment READ increment WRITE setIncrement)
  Q_PROPERTY(int position READ position WRITE setPosition)
  Q_PROPERTY(bool showsPosition READ showsPosition WRITE setShowsPosition)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

 public:
  enum class Button { Up, Down };

  explicit UpDown(QWidget* parent = nullptr);

  int minimum() const { return min_; }
  void setMinimum(int value);
  int maximum() const { return max_; }
  void setMaximum(int value);
  int increment() const { return increment_; }
  void setIncrement(int value);
  int position() const { return position_; }
  void setPosition(int value);
  bool showsPosition() const { return showsPosition_; }
  void setShowsPosition(bool on);
  Qt::Orientation orientation() const { return orientation_; }
  void setOrientation(Qt::Orientation o);

  // The edit the arrows belong to; it shows the position only with showsPosition.
  void setAssociate(QLineEdit* edit);
  QLineEdit* associate() const { return associate_; }

  // What a click on an arrow does; public so tests can press the arrows.
  void Step(Button button);

 signals:
  // After an arrow changed (or tried to change) the position.
  void clicked(orvel::UpDown::Button button);

 private:
  void ShowPosition();
  int Clamped(int value) const;
  void ArrangeArrows();

  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
  bool showsPosition_ = false;
  Qt::Orientation orientation_ = Qt::Vertical;
  QLineEdit* associate_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
  QBoxLayout* layout_;
};

}  // namespace orvel
