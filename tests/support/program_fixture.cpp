#include "support/program_fixture.h"

#include <QPlainTextEdit>

#include "main/main_window.h"
#include "ui_main_window.h"

namespace orvel::testing {

QStringList ProgramFixture::MemoLines() const {
  const QString text = app.Form1->ui->Memo1->toPlainText();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void ProgramFixture::WithModal(QWidget* window, const std::function<void()>& act) {
  ui.onShowModal = [window, &act](QWidget* shown) {
    if (shown == window) act();
  };
  ui.ShowModal(window);
  // act lives only for this call; a later modal show must not reach it.
  ui.onShowModal = nullptr;
}

}  // namespace orvel::testing
