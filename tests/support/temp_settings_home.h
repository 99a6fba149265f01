#pragma once

#include <QByteArray>
#include <QSettings>

#include "support/qt_temp_dir.h"

namespace orvel::testing {

// Points the program's per-user settings and files at a fresh folder for the life of a test.
// XDG_CONFIG_HOME serves the files the program places there itself; QSettings caches its folder once per
// process, so it is pointed there directly as well. It is not pointed back afterwards: a later stray
// QSettings then fails in a removed folder instead of touching the real user's settings.
class TempSettingsHome {
 public:
  TempSettingsHome()
      : saved_(qgetenv("XDG_CONFIG_HOME")), hadSaved_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }
  ~TempSettingsHome() {
    if (hadSaved_) {
      qputenv("XDG_CONFIG_HOME", saved_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  TempSettingsHome(const TempSettingsHome&) = delete;
  TempSettingsHome& operator=(const TempSettingsHome&) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QtTempDir dir_;
  QByteArray saved_;
  bool hadSaved_;
};

}  // namespace orvel::testing
