/*
 * Keeps the settings block in app_.ConfigImage in two places: the settings store, read at start
 * and written on save, and INI files chosen by the user. The store also holds the port number, the
 * cbStore flag and the optional "Tasten" value. Both places name each byte with SettingsValueName,
 * so a byte keeps the same key in the store and in a file. Saving to a file first collects the
 * controls into the image, and loading from a file sends the image back to the controls.
 */
#include <QCheckBox>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "main/main_window.h"
#include "platform/build_constants.h"
#include "platform/profile_ini.h"
#include "platform/settings_store.h"
#include "ui_main_window.h"

namespace orvel {

namespace {

// The file load refuses any file that lacks this section.
constexpr const char* kIniSection = "OrvelSetup";

// Stored values are named by the byte's unit address in the current settings area: "128" .. "245".
std::string SettingsValueName(int byte) { return std::to_string(kSettingsAddress + byte); }

// The open and save dialogs share these options, so the open dialog may also return a name that
// does not exist; ProfileFile::Load's state then rejects it.
FileDialogOptions IniDialogOptions() {
  FileDialogOptions options;
  options.filter = _("Einstellungen (*.ini)|*.ini");
  options.defaultExt = "ini";
  options.overwritePrompt = false;
  options.fileMustExist = false;
  return options;
}

}  // namespace

void TForm1::ConnectPersistenceHandlers() {
  connect(ui->bSave, &QPushButton::clicked, this, [this] { bSaveClick(ui->bSave); });
  connect(ui->bLoad, &QPushButton::clicked, this, [this] { bLoadClick(ui->bLoad); });
}

void TForm1::LoadRegistrySettings() {
  SettingsStore store;
  // A value of the wrong type is reported and passed over, so the start always completes.
  auto read = [&](const std::string& name) -> std::optional<std::int32_t> {
    const SettingsStore::IntRead value = store.ReadInt(name);
    if (value.status == SettingsStore::ReadStatus::WrongType) {
      MemoLine("Der gespeicherte Wert \"%s\" ist keine Zahl und wird übergangen.", name.c_str());
    }
    if (value.status != SettingsStore::ReadStatus::Ok) return std::nullopt;
    return value.value;
  };

  // A missing or non-numeric port falls back to 1.
  app_.link.PortNumber = read("ComPort").value_or(1);
  if (const auto store_checked = read("cbStore")) ui->cbStore->setChecked(*store_checked != 0);
  // A byte with no usable stored value keeps what the image already held; a stored 300 keeps only
  // its low 8 bits and becomes 44.
  for (int n = 0; n < kSettingsBlockSize; ++n) {
    if (const auto value = read(SettingsValueName(n))) app_.ConfigImage[n] = static_cast<std::uint8_t>(*value);
  }
  // A zero or absent value leaves cbEnable's visibility as it is.
  if (const auto keys = read("Tasten"); keys && *keys != 0) ui->cbEnable->setVisible(true);
}

void TForm1::SaveRegistrySettings() {
  SettingsStore store;
  store.WriteInt("ComPort", app_.link.PortNumber);
  store.WriteInt("cbStore", ui->cbStore->isChecked() ? 1 : 0);
  // With the box clear, only port and flag are written, and bytes from an earlier save stay in the
  // store.
  if (ui->cbStore->isChecked()) {
    for (int n = 0; n < kSettingsBlockSize; ++n) store.WriteInt(SettingsValueName(n), app_.ConfigImage[n]);
  }
  if (!store.Sync()) app_.ui.ShowError(_("Die Einstellungen konnten nicht gespeichert werden."));
}

void TForm1::bSaveClick(QObject* /*Sender*/) {
  const std::optional<std::string> path = app_.ui.SaveFileDialog(IniDialogOptions());
  if (!path) return;
  // Run first so the file holds what the controls show, not the image as last loaded.
  ControlsToImage();
  std::vector<std::pair<std::string, std::int32_t>> values;
  values.emplace_back("Version", SetupVersion);
  for (int n = 0; n < kSettingsBlockSize; ++n) values.emplace_back(SettingsValueName(n), app_.ConfigImage[n]);
  if (!WriteProfileInts(*path, kIniSection, values)) {
    app_.ui.ShowError(FormatText(_("Die Datei %s kann nicht geschrieben werden."), path->c_str()));
    return;
  }
  MemoLine("In %s gespeichert", path->c_str());
}

void TForm1::bLoadClick(QObject* /*Sender*/) {
  const std::optional<std::string> path = app_.ui.OpenFileDialog(IniDialogOptions());
  if (!path) return;
  // A file without our section gives nothing to load; within the section a missing key, or a value that
  // is no number, reads as 0.
  const ProfileFile file = ProfileFile::Load(*path);
  if (file.state() != ProfileFile::State::Read || !file.HasSection(kIniSection)) {
    app_.ui.ShowError(FormatText(_("Die Datei %s kann nicht geladen werden."), path->c_str()));
    return;
  }
  for (int n = 0; n < kSettingsBlockSize; ++n) {
    // Unlike the store load, every byte is replaced, so a missing key sets its byte to 0;
    // ImageToControls then makes the controls show the new image.
    app_.ConfigImage[n] = static_cast<std::uint8_t>(file.ReadInt(kIniSection, SettingsValueName(n)));
  }
  ImageToControls();
  MemoLine("%s geladen", path->c_str());
}

}  // namespace orvel
