#pragma once

#include <QTemporaryDir>
#include <stdexcept>
#include <string>

namespace orvel::testing {

// A QTemporaryDir that stops the test when it could not be made. An invalid one has an empty path, which
// turns the test's "<folder>/name" into "/name" at the root of the file system.
class QtTempDir : public QTemporaryDir {
 public:
  QtTempDir() {
    if (!isValid()) throw std::runtime_error("no temporary folder: " + errorString().toStdString());
  }
};

}  // namespace orvel::testing
