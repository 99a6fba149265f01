#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <string>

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

}  // namespace orvel::testing
