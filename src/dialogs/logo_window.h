#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "main/app_context.h"
#include "platform/bitmap_file.h"
#include "platform/text_format.h"
#include "platform/translation.h"

class QPaintEvent;
class QShowEvent;

namespace Ui {
class TFormMain;
}

namespace orvel {

// The unit's start-up logo: 122 x 21 pixels, 3 bytes per column at unit addresses 1536..1901.
inline constexpr int kLogoWidth = 122;
inline constexpr int kLogoHeight = 21;
inline constexpr int kLogoBytes = 366;
inline constexpr std::uint16_t kLogoFirstAddress = 1536;
using LogoBytes = std::array<std::uint8_t, kLogoBytes>;

// Packs a picture in bands of 32 rows, column by column, 3 bytes a column: rows 16..23 of the band,
// rows 8..15, rows 0..7, bit b the band's first row of that byte + b. A bit is set only for an exactly
// black pixel. A picture larger than the logo fills the buffer and no more.
LogoBytes PackLogo(const BitmapPicture& picture);

class LogoLinkHost;

// Window "Bitvane V1.0": loads a bitmap, checks it, shows it, packs it and writes it into the unit. It
// keeps its own log and progress bar; picture, log and buttons stay from one showing to the next.
class TFormMain : public QDialog {
  Q_OBJECT

 public:
  explicit TFormMain(AppContext& app, QWidget* parent = nullptr);
  ~TFormMain() override;

  Ui::TFormMain* ui;

  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void FormPaint(QObject* Sender);
  void mnOpenBMPClick(QObject* Sender);
  void Exit1Click(QObject* Sender);
  void bbAbbruchClick(QObject* Sender);
  void bbOKClick(QObject* Sender);

  // Replaces LogoBitmap with the file's picture; a file that is no readable bitmap is reported and
  // leaves LogoBitmap as it was.
  bool LoadLogoFile(const std::string& fileName);
  void ClearLogoMemo();

  // Translates a log text, fills it printf style and adds it to this window's log.
  template <typename... Args>
  void MemoLine(const char* text, Args... args) {
    AddLogLine(FormatText(_(text), args...));
  }
  void AddLogLine(const std::string& line);

  std::unique_ptr<BitmapPicture> LogoBitmap;
  LogoBytes LogoBuffer{};

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SendLogo();
  // Where the picture's top left corner goes: the client area's corner, less the scroll positions.
  QPoint PictureOrigin() const;
  void SetScrollRanges(int width, int height);

  AppContext& app_;
  std::unique_ptr<LogoLinkHost> host_;
  // LogoBitmap as painted, made once per load.
  QImage shownPicture_;
};

}  // namespace orvel
