#include "support/qt_app.h"

#include <QApplication>

namespace orvel::testing {

void EnsureApplication() {
  if (QApplication::instance()) return;
  // QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "orvel_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace orvel::testing
