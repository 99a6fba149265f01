#include "platform/settings_store.h"

#include <limits>

namespace orvel {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

bool FitsInt32(qlonglong v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

SettingsStore::SettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vexorium"),
                QStringLiteral("OrvelSetup")) {}

bool SettingsStore::Exists(const std::string& name) const {
  return settings_.contains(Q(name));
}

SettingsStore::IntRead SettingsStore::ReadInt(const std::string& name) const {
  const QVariant value = settings_.value(Q(name));
  if (!value.isValid()) return {};
  // The registry gives a double word as int; a quad word or a string there is of another type.
  if (value.typeId() == QMetaType::Int) return {ReadStatus::Ok, value.toInt()};
  // Text files give every value as text; only a whole decimal number within int32 is an integer.
  bool ok = false;
  const qlonglong number = value.typeId() == QMetaType::QString ? value.toString().toLongLong(&ok, 10) : 0;
  if (!ok || !FitsInt32(number)) return {ReadStatus::WrongType, 0};
  return {ReadStatus::Ok, static_cast<std::int32_t>(number)};
}

void SettingsStore::WriteInt(const std::string& name, std::int32_t value) {
  settings_.setValue(Q(name), static_cast<int>(value));
}

SettingsStore::StringRead SettingsStore::ReadString(const std::string& name) const {
  const QVariant value = settings_.value(Q(name));
  if (!value.isValid()) return {};
  if (value.typeId() != QMetaType::QString) return {ReadStatus::WrongType, {}};
  return {ReadStatus::Ok, value.toString().toStdString()};
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
  settings_.setValue(Q(name), Q(value));
}

bool SettingsStore::Sync() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace orvel
