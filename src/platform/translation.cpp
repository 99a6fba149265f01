#include "platform/translation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>
#include <optional>

#include "platform/catalogue_locator.h"
#include "platform/mo_catalogue.h"

namespace orvel {

namespace {

struct Translation {
  std::string language = "de";
  std::optional<MoCatalogue> catalogue;
};

Translation& Current() {
  static Translation translation;
  return translation;
}

// Serves uic's retranslateUi (QCoreApplication::translate) from the same catalogue as `_`: the msgid is
// the source text, the form's class name as context plays no part.
class CatalogueTranslator final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* /*context*/, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    const auto& catalogue = Current().catalogue;
    if (!catalogue || sourceText == nullptr) return {};
    const std::string* text = catalogue->Find(sourceText);
    return text ? QString::fromStdString(*text) : QString();
  }

  bool isEmpty() const override { return !Current().catalogue || Current().catalogue->size() == 0; }
};

QPointer<CatalogueTranslator>& InstalledTranslator() {
  static QPointer<CatalogueTranslator> translator;
  return translator;
}

// The application owns the translator, so it goes with the application. Installing anew sends the
// windows a language change.
void InstallTranslator() {
  QPointer<CatalogueTranslator>& installed = InstalledTranslator();
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  if (Current().catalogue && QCoreApplication::instance()) {
    installed = new CatalogueTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
  }
}

}  // namespace

void UseLanguage(const std::string& language) {
  UseLanguage(language, RunningProgramFile());
}

void UseLanguage(const std::string& language, const std::filesystem::path& programFile) {
  Translation& current = Current();
  current.language = language;
  current.catalogue.reset();
  // A catalogue that cannot be read leaves the texts German, as a missing one does.
  if (const auto bytes = FindCatalogueFile(programFile, language))
    current.catalogue = MoCatalogue::Parse(*bytes);
  InstallTranslator();
}

const std::string& CurrentLanguage() {
  return Current().language;
}

std::string _(const char* msgid) {
  if (msgid == nullptr) return {};
  const auto& catalogue = Current().catalogue;
  const std::string* text = catalogue ? catalogue->Find(msgid) : nullptr;
  return text ? *text : std::string(msgid);
}

std::string _(const std::string& msgid) {
  return _(msgid.c_str());
}

}  // namespace orvel
