#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvel::testing {

// One text of a form: the object's name (the form's own name for the form itself), the property and the
// text it must hold.
struct TextProperty {
  const char* object;
  const char* property;
  const char* value;
};

// Checks every listed text of a form exactly.
inline void ExpectTexts(const QObject& form, std::initializer_list<TextProperty> texts) {
  for (const TextProperty& t : texts) {
    const QString name = QString::fromUtf8(t.object);
    const QObject* object = form.objectName() == name ? &form : form.findChild<QObject*>(name);
    ASSERT_NE(object, nullptr) << t.object;
    EXPECT_EQ(object->property(t.property).toString().toStdString(), t.value)
        << t.object << "." << t.property;
  }
}

// The lines of a memo, none when it is empty.
inline std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
  std::vector<std::string> lines;
  if (memo.toPlainText().isEmpty()) return lines;
  for (const QString& line : memo.toPlainText().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace orvel::testing
