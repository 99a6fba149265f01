/*
 * Implements the fixture's image helpers and mouse input. Load resets the shared image to its
 * defaults, lays the given bytes over it (a later pair for the same position wins) and fills the
 * controls. Stored writes the controls back and returns the image. Mouse events reach the widget
 * through sendEvent, so it never has to be shown.
 */
#include "main_window_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "ui_main_window.h"

namespace orvel::testing {

namespace {

void SendMouse(QWidget* widget, QEvent::Type type) {
  const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
  // A release event lists no held buttons, while a press or double click holds the left one.
  QMouseEvent event(type, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void MainWindowTest::Load(ByteValues bytes) {
  ApplyDefaultImage(app.ConfigImage);
  for (const auto& [position, value] : bytes) app.ConfigImage[position] = value;
  form1.ImageToControls();
}

ConfigImageBytes MainWindowTest::Stored() {
  form1.ControlsToImage();
  return app.ConfigImage;
}

void Click(QWidget* widget) {
  SendMouse(widget, QEvent::MouseButtonPress);
  SendMouse(widget, QEvent::MouseButtonRelease);
}

void DoubleClick(QWidget* widget) {
  Click(widget);
  SendMouse(widget, QEvent::MouseButtonDblClick);
  SendMouse(widget, QEvent::MouseButtonRelease);
}

}  // namespace orvel::testing
