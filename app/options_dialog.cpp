// The Options dialog.
#include "app/options_dialog.h"

#include <locale.h>

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <charconv>
#include <clocale>
#include <cstdlib>

#include "view/cube_view.h"

namespace krovane {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The C locale, so that the decimal point is '.' whatever the user's locale.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Qt's scroll-bar actions as the framework's scroll codes (a drag of the
// thumb is SB_THUMBTRACK, its release SB_THUMBPOSITION and SB_ENDSCROLL).
struct ScrollAction {
  int action;
  int code;
};
constexpr ScrollAction kScrollActions[] = {
    {QAbstractSlider::SliderSingleStepSub, SB_LINELEFT},
    {QAbstractSlider::SliderSingleStepAdd, SB_LINERIGHT},
    {QAbstractSlider::SliderPageStepSub, SB_PAGELEFT},
    {QAbstractSlider::SliderPageStepAdd, SB_PAGERIGHT},
    {QAbstractSlider::SliderToMinimum, SB_LEFT},
    {QAbstractSlider::SliderToMaximum, SB_RIGHT},
};

// The dialog's font: the application's font at 8 points, as the template asks.
QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  return font;
}

}  // namespace

std::optional<double> ParseDialogNumber(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  // [+-] digits [. digits] or [+-] . digits, then an optional exponent.
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;  // no number at all
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  const std::string number = text.substr(start, i - start);
  const double value = strtod_l(number.c_str(), nullptr, CLocale());
  // A zero must be written starting with the digit 0 ("-0" and ".0" are not
  // taken), as the framework's own check of the text does.
  if (value == 0.0 && text[start] != '0') return std::nullopt;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != n) return std::nullopt;
  return value;
}

std::string FormatDialogNumber(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

int SwatchComponent(int value) {
  return static_cast<int>(value * 2.55) & 0xFF;
}

namespace {

// Where the dialog paints its swatch: a child laid over the group box, since
// some styles shade a group box's inside, which would tint a swatch painted
// below it. It takes no input and asks the dialog for the colour.
class SwatchArea : public QWidget {
 public:
  explicit SwatchArea(COptionsDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), dialog_->SwatchColour());
  }

 private:
  COptionsDialog* dialog_;
};

}  // namespace

COptionsDialog::COptionsDialog(RenderSettings& settings)
    : settings_(settings),
      units_(DialogUnits::ForFont(DialogFont())),
      notices_(kApplicationTitle, this) {
  setFont(DialogFont());
  setWindowTitle("Options");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(units_.X(183), units_.Y(197));

  const auto place = [this](QWidget* w, int id, int x, int y, int cx, int cy) {
    w->setGeometry(units_.Control(x, y, cx, cy));
    if (id != 0) {
      controls_[id] = w;
      w->setObjectName(QString::number(id));
    }
  };
  // The controls in the template's order, which is also the tab order.
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  place(ok, IDOK, 65, 176, 50, 14);
  connect(ok, &QPushButton::clicked, this, &COptionsDialog::accept);

  QScrollBar** bars[3] = {&red_, &green_, &blue_};
  const int barIds[3] = {IDC_RED, IDC_GREEN, IDC_BLUE};
  const int barY[3] = {25, 40, 54};
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setFocusPolicy(Qt::NoFocus);  // no tab stop
    bar->setContextMenuPolicy(Qt::NoContextMenu);
    bar->installEventFilter(this);  // takes no wheel turns
    place(bar, barIds[i], 59, barY[i], 100, 11);
    // Qt moves the bar itself; the handler then sets the position it wants
    // before the move takes effect.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
      if (action == QAbstractSlider::SliderMove) {
        OnHScroll(SB_THUMBTRACK, bar->sliderPosition(), bar);
        return;
      }
      for (const ScrollAction& a : kScrollActions)
        if (a.action == action) OnHScroll(a.code, 0, bar);
    });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar] {
      OnHScroll(SB_THUMBPOSITION, bar->sliderPosition(), bar);
      OnHScroll(SB_ENDSCROLL, 0, bar);
    });
    *bars[i] = bar;
  }

  smooth_ = new QCheckBox("Smooth", this);
  place(smooth_, IDC_SMOOTH, 21, 89, 40, 10);
  edgeAngle_ = new QLineEdit(this);
  place(edgeAngle_, IDC_EDGE_ANGLE, 75, 87, 40, 14);
  auto* label = new QLabel("Edge angle", this);
  place(label, 0, 119, 90, 47, 8);

  // Group boxes only frame their controls: they lie below them and let the
  // mouse through, like the template's group boxes.
  const auto group = [this, &place](const char* title, int x, int y, int cx, int cy) {
    auto* box = new QGroupBox(title, this);
    place(box, 0, x, y, cx, cy);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    box->lower();
  };
  group("Background color", 14, 13, 155, 57);
  group("Polygon smoothing", 14, 74, 155, 33);
  group("Environment mapping", 14, 109, 155, 32);

  highQuality_ = new QCheckBox("High Quality", this);
  place(highQuality_, IDC_HIGH_QUALITY, 20, 125, 55, 10);
  auto* preview = new QLabel(this);  // an empty frame nothing draws into
  place(preview, IDC_ENV_PREVIEW, 138, 114, 28, 28);

  group("Preview type", 14, 142, 155, 28);
  previewType_ = new QButtonGroup(this);
  const char* types[3] = {"polygons", "wireframe", "points"};
  const int typeIds[3] = {IDC_POLYGONS, IDC_WIREFRAME, IDC_POINTS};
  const int typeX[3] = {18, 70, 127};
  const int typeW[3] = {45, 47, 35};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(types[i], this);
    place(radio, typeIds[i], typeX[i], 156, typeW[i], 10);
    previewType_->addButton(radio, i);
  }

  swatch_ = new SwatchArea(this);
  swatch_->setGeometry(SwatchRect());
  swatch_->raise();

  setTabOrder(ok, smooth_);
  setTabOrder(smooth_, edgeAngle_);
  setTabOrder(edgeAngle_, highQuality_);
  setTabOrder(highQuality_, previewType_->button(0));
}

int COptionsDialog::DoModal(QWidget* owner) {
  // The dialog outlives any owner, so it is only lent to it while shown.
  const Qt::WindowFlags flags = windowFlags();
  setParent(owner, flags);
  OnInitDialog();
  if (owner != nullptr) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
  }
  const int result = exec();
  setParent(nullptr, flags);
  return result;
}

void COptionsDialog::OnInitDialog() {
  UpdateData(false);
  for (QScrollBar* bar : {red_, green_, blue_}) {
    bar->setRange(0, 100);
    bar->setValue(SettingOf(bar));
  }
  controls_.at(IDOK)->setFocus();  // the first control with a tab stop
}

std::int32_t& COptionsDialog::SettingOf(const QScrollBar* bar) {
  if (bar == red_) return settings_.backgroundRed;
  if (bar == green_) return settings_.backgroundGreen;
  return settings_.backgroundBlue;
}

void COptionsDialog::OnHScroll(int code, int thumbPosition, QScrollBar* bar) {
  int position = bar->value();
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
      position -= 1;
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
      position += 1;
      break;  // a page is one step too
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      position = thumbPosition;
      break;
    case SB_LEFT:
      position = 0;
      break;
    case SB_RIGHT:
      position = 100;
      break;
    default:
      break;  // SB_ENDSCROLL and others leave it
  }
  position = std::clamp(position, 0, 100);
  SettingOf(bar) = position;  // written at once: the view shows it at its next frame
  bar->setSliderPosition(position);
  bar->setValue(position);
  const QRect dirty = units_.Corners(13, 25, 49, 64);
  update(dirty);
  swatch_->update(dirty.translated(-swatch_->pos()));
}

bool COptionsDialog::UpdateData(bool saveAndValidate) {
  if (!saveAndValidate) {
    smooth_->setChecked(settings_.smooth == 1);
    red_->setValue(settings_.backgroundRed);
    edgeAngle_->setText(QString::fromStdString(FormatDialogNumber(settings_.edgeAngle)));
    green_->setValue(settings_.backgroundGreen);
    blue_->setValue(settings_.backgroundBlue);
    highQuality_->setChecked(settings_.highQuality == 1);
    // An index outside the group selects no button.
    previewType_->setExclusive(false);
    for (QAbstractButton* b : previewType_->buttons()) b->setChecked(false);
    if (QAbstractButton* b = previewType_->button(settings_.previewType)) b->setChecked(true);
    previewType_->setExclusive(true);
    return true;
  }
  settings_.smooth = smooth_->isChecked() ? 1 : 0;
  settings_.backgroundRed = red_->value();
  const auto fail = [this](const QString& message) {
    notices_.Show({kApplicationTitle, message.toStdString(), NoticeIcon::kWarning});
    edgeAngle_->setFocus();
    edgeAngle_->selectAll();
    return false;
  };
  const std::optional<double> number = ParseDialogNumber(edgeAngle_->text().toStdString());
  if (!number) return fail(kEnterNumberMessage);
  const auto angle = static_cast<float>(*number);
  if (!(angle >= 0.0f && angle <= 180.0f))
    return fail(QString(kEnterRangeMessage)
                    .arg(QString::fromStdString(FormatDialogNumber(0.0f)),
                         QString::fromStdString(FormatDialogNumber(180.0f))));
  settings_.edgeAngle = angle;
  settings_.backgroundGreen = green_->value();
  settings_.backgroundBlue = blue_->value();
  settings_.highQuality = highQuality_->isChecked() ? 1 : 0;
  settings_.previewType = previewType_->checkedId();  // -1 when none is selected
  return true;
}

void COptionsDialog::accept() {
  if (UpdateData(true)) QDialog::accept();
}

QWidget* COptionsDialog::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QRect COptionsDialog::SwatchRect() const {
  return units_.Corners(19, 26, 49, 64);
}

QColor COptionsDialog::SwatchColour() const {
  return QColor(SwatchComponent(settings_.backgroundRed),
                SwatchComponent(settings_.backgroundGreen),
                SwatchComponent(settings_.backgroundBlue));
}

bool COptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace krovane
