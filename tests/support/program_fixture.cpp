#include "support/program_fixture.h"

#include <QPlainTextEdit>

#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel::testing {

QStringList ProgramFixture::MemoLines() const {
  const QString text = app.Form1->ui->Memo1->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

}  // namespace orvel::testing
