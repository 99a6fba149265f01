/*
 * Edits data page 3 options in the shared configuration image: the acceleration measurement's
 * start and end speed (bytes 81, 82) with a flag in byte 79, the values the right key steps
 * through (byte 95), and the consumption graph's frame lines, full scale and mark (bytes 100,
 * 101). A show the application makes sets both spinners' full ranges, loads the bytes, fills the
 * full-scale list in the main window's current consumption unit and records the loaded state. The
 * spinners then bound each other so the start stays below the end. Either list change rebuilds the
 * mark label, and OK stores every byte before accepting.
 */
#include "dialogs/page3_options_dialog.h"

#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <vector>

#include "dialogs/page3_option_values.h"
#include "main/main_window.h"
#include "platform/window_placement.h"
#include "ui_main_window.h"
#include "ui_page3_options_dialog.h"

namespace orvel {

namespace {

// Start runs 0..250 and end 1..250; each bound is then narrowed by the other spinner's position.
constexpr int kStartSpeedTop = 250;
constexpr int kEndSpeedBottom = 1;
constexpr int kEndSpeedTop = 250;
constexpr int kSpeedsEnd = 1 << 1;  // byte 79: maximum engine speed and g value with the measurement

// A sample consumption bar graph with the three kinds of line the options switch on.
QPixmap GraphPicture() {
  // Drawn in code at 85×21; the bars stand on the bottom edge, 4 pixels wide every 6 pixels from x
  // 4.
  QPixmap picture(85, 21);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const int heights[] = {6, 9, 13, 11, 15, 18, 14, 10, 12, 16, 8, 5, 7, 9};
  for (int i = 0; i < static_cast<int>(std::size(heights)); ++i) {
    painter.fillRect(4 + i * 6, 21 - heights[i], 4, heights[i], Qt::black);
  }
  painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
  painter.drawLine(1, 1, 83, 1);
  painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
  painter.drawLine(1, 1, 1, 20);
  painter.drawLine(83, 1, 83, 20);
  painter.setPen(QPen(QColor(0, 128, 0), 1, Qt::DotLine));
  painter.drawLine(1, 8, 83, 8);
  return picture;
}

}  // namespace

TForm6::TForm6(AppContext& app, QWidget* parent) : QDialog(parent), ui(new Ui::TForm6), app_(app) {
  app_.Form6 = this;
  FormCreate(this);
}

TForm6::~TForm6() {
  if (app_.Form6 == this) app_.Form6 = nullptr;
  delete ui;
}

void TForm6::FormCreate(QObject* /*Sender*/) {
  // setupUi translates the texts through the loaded catalogue.
  ui->setupUi(this);
  setFixedSize(size());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui->Image1->setPixmap(GraphPicture());
  connect(ui->UpDownMin, &UpDown::clicked, this,
          [this](UpDown::Button b) { UpDownMinClick(ui->UpDownMin, b); });
  connect(ui->UpDownMax, &UpDown::clicked, this,
          [this](UpDown::Button b) { UpDownMaxClick(ui->UpDownMax, b); });
  connect(ui->cbMark, &DropDownList::changed, this, [this] { cbMarkChange(ui->cbMark); });
  connect(ui->cbLiterMax, &DropDownList::changed, this, [this] { cbLiterMaxChange(ui->cbLiterMax); });
  connect(ui->bbOK, &QPushButton::clicked, this, [this] { bbOKClick(ui->bbOK); });
  connect(ui->bbAbbruch, &QPushButton::clicked, this, [this] { bbAbbruchClick(ui->bbAbbruch); });
}

void TForm6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  CenterOnScreen(this);
  FormShow(this);
}

std::array<QCheckBox*, 8> TForm6::HoldKeyBoxes() const {
  return {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
          ui->CheckBox5, ui->CheckBox6, ui->CheckBox7, ui->CheckBox8};
}

int TForm6::ConsumptionUnit() const {
  // Gives -1 without a main window, for which GraphFullScaleFor has no items.
  return app_.Form1 ? app_.Form1->ui->cbVerbrauch->itemIndex() : -1;
}

int TForm6::GallonsIndex() const {
  return app_.Form1 ? app_.Form1->ui->cbLiterGallonen->itemIndex() : -1;
}

void TForm6::FormShow(QObject* /*Sender*/) {
  const ConfigImageBytes& b = app_.ConfigImage;
  // Both speeds are placed in the full ranges before either limit is drawn from the other: the limits
  // left by the last showing would otherwise clip a stored pair (start 120 after an end of 100).
  ui->UpDownMin->setMinimum(0);
  ui->UpDownMin->setMaximum(kStartSpeedTop);
  ui->UpDownMax->setMinimum(kEndSpeedBottom);
  ui->UpDownMax->setMaximum(kEndSpeedTop);
  ui->UpDownMin->setPosition(b[81]);
  ui->UpDownMax->setPosition(b[82]);
  // Called directly, the handlers apply the cross limits and fill the edits and mph labels. Min
  // runs first, so the end's lower bound uses the start just loaded.
  UpDownMinClick(ui->UpDownMin, UpDown::Button::Up);
  UpDownMaxClick(ui->UpDownMax, UpDown::Button::Up);

  const std::array<QCheckBox*, 8> boxes = HoldKeyBoxes();
  for (int bit = 0; bit < 8; ++bit) boxes[bit]->setChecked((b[95] >> bit) & 1);
  ui->CheckBox9->setChecked(b[100] & 0x80);
  ui->CheckBox10->setChecked(b[100] & 0x40);
  // A stored 1..10 gives -1, leaving no mark chosen.
  ui->cbMark->setItemIndex(MarkItemOfByte(b[101]));
  ui->chkBmore->setChecked(b[79] & kSpeedsEnd);

  // The texts follow the main window's unit; the index keeps its meaning whatever they say.
  const GraphFullScale scale = GraphFullScaleFor(ConsumptionUnit(), GallonsIndex());
  // Refilled at every show because the main window's unit may have changed since; an unknown unit
  // leaves the list empty.
  ui->cbLiterMax->clear();
  if (!scale.unitText.empty()) {
    for (const std::string& item : scale.items) ui->cbLiterMax->addItem(QString::fromStdString(item));
  }
  ui->cbLiterMax->setItemIndex(FullScaleItemOfByte(b[100]));
  // Called directly, so the label is rebuilt at every show whatever signals the index changes
  // emit.
  UpdateMarkLabel();
  // Recorded after every control is filled, so it matches what the user starts from.
  loaded_.Remember(b, this);
}

void TForm6::UpDownMinClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  // The start stays below the end: with the end at 100, the start can go up to 99.
  ui->UpDownMin->setMaximum(ui->UpDownMax->position() - 1);
  const int speed = ui->UpDownMin->position();
  ui->edMin->setText(QString::number(speed));
  ui->lblStartMiles->setText(QString::fromStdString(MphText(speed)));
}

void TForm6::UpDownMaxClick(QObject* /*Sender*/, UpDown::Button /*Button*/) {
  // Likewise the end stays above the start: a start of 120 puts its floor at 121.
  ui->UpDownMax->setMinimum(ui->UpDownMin->position() + 1);
  const int speed = ui->UpDownMax->position();
  ui->edMax->setText(QString::number(speed));
  ui->lblEndMiles->setText(QString::fromStdString(MphText(speed)));
}

void TForm6::cbMarkChange(QObject* /*Sender*/) {
  UpdateMarkLabel();
}

void TForm6::cbLiterMaxChange(QObject* /*Sender*/) {
  UpdateMarkLabel();
}

// Reads the main window's unit each time, so the label follows it rather than the list texts
// loaded at the show.
void TForm6::UpdateMarkLabel() {
  ui->lblMark->setText(QString::fromStdString(MarkLabelText(
      ConsumptionUnit(), GallonsIndex(), ui->cbLiterMax->itemIndex(), ui->cbMark->itemIndex())));
}

void TForm6::bbOKClick(QObject* /*Sender*/) {
  ConfigImageBytes& b = app_.ConfigImage;
  b[81] = loaded_.Store(81, static_cast<std::uint8_t>(ui->UpDownMin->position()), {ui->UpDownMin});
  b[82] = loaded_.Store(82, static_cast<std::uint8_t>(ui->UpDownMax->position()), {ui->UpDownMax});
  int holdKeyPages = 0;
  std::vector<LoadedState::Field> holdKeyFields;
  const std::array<QCheckBox*, 8> boxes = HoldKeyBoxes();
  for (int bit = 0; bit < 8; ++bit) {
    // Bit n comes from CheckBox(n+1), and each bit is tied to its own box for the store.
    if (boxes[bit]->isChecked()) holdKeyPages |= 1 << bit;
    holdKeyFields.push_back({1 << bit, {boxes[bit]}});
  }
  // The unit needs at least one value to step through; consumption stands in for none.
  b[95] = loaded_.StoreBitsNonZero(95, static_cast<std::uint8_t>(holdKeyPages != 0 ? holdKeyPages : 1),
                                   holdKeyFields);
  // The loaded byte, not the current image, is passed as stored, so with no full scale chosen the
  // low six bits stay as loaded; 0x3F ties them to the list.
  b[100] = loaded_.StoreBits(100,
                             ConsumptionGraphByte(ui->CheckBox9->isChecked(), ui->CheckBox10->isChecked(),
                                                  ui->cbLiterMax->itemIndex(), loaded_.Loaded(100)),
                             {{0x80, {ui->CheckBox9}}, {0x40, {ui->CheckBox10}}, {0x3F, {ui->cbLiterMax}}});
  // With no mark chosen, MarkByteOfItem returns the loaded byte unchanged.
  b[101] = loaded_.Store(101, MarkByteOfItem(ui->cbMark->itemIndex(), loaded_.Loaded(101)), {ui->cbMark});
  // Only bit 1 is replaced; the rest of byte 79 comes from the image.
  b[79] = loaded_.StoreBits(
      79, static_cast<std::uint8_t>((b[79] & ~kSpeedsEnd) | (ui->chkBmore->isChecked() ? kSpeedsEnd : 0)),
      {{kSpeedsEnd, {ui->chkBmore}}});
  accept();
}

void TForm6::bbAbbruchClick(QObject* /*Sender*/) {
  reject();
}

}  // namespace orvel
