/*
 * Formats a double in 'g' form to 15 significant digits with the locale's decimal separator.
 */
#include "platform/float_text.h"

#include <QLocale>
#include <QString>

namespace orvel {

std::string FloatToStr(double value) {
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text.toStdString();
}

}  // namespace orvel
