// The Options dialog.
#include "app/options_dialog.h"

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
#include <algorithm>

#include "view/cube_view.h"

namespace krovane {

namespace {

// Qt's scroll-bar actions as the bars' steps (a drag of the thumb is
// kThumbTrack, its release kThumbPosition and kEndScroll).
struct ScrollAction {
  int action;
  ScrollStep step;
};
constexpr ScrollAction kScrollActions[] = {
    {QAbstractSlider::SliderSingleStepSub, ScrollStep::kLineLeft},
    {QAbstractSlider::SliderSingleStepAdd, ScrollStep::kLineRight},
    {QAbstractSlider::SliderPageStepSub, ScrollStep::kPageLeft},
    {QAbstractSlider::SliderPageStepAdd, ScrollStep::kPageRight},
    {QAbstractSlider::SliderToMinimum, ScrollStep::kLeft},
    {QAbstractSlider::SliderToMaximum, ScrollStep::kRight},
};

// The dialog's font: the application's font at 8 points, as the template asks.
QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  return font;
}

}  // namespace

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

  const auto place = [this](QWidget* w, std::optional<OptionsControl> id, int x, int y, int cx,
                            int cy) {
    w->setGeometry(units_.Control(x, y, cx, cy));
    if (id) {
      controls_[*id] = w;
      w->setObjectName(QString::number(static_cast<int>(*id)));
    }
  };
  // The controls in the template's order, which is also the tab order.
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  place(ok, OptionsControl::kOk, 65, 176, 50, 14);
  connect(ok, &QPushButton::clicked, this, &COptionsDialog::accept);

  QScrollBar** bars[3] = {&red_, &green_, &blue_};
  const OptionsControl barIds[3] = {OptionsControl::kRed, OptionsControl::kGreen,
                                    OptionsControl::kBlue};
  const int barY[3] = {25, 40, 54};
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setRange(0, kColourBarMax);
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
        OnHScroll(ScrollStep::kThumbTrack, bar->sliderPosition(), bar);
        return;
      }
      for (const ScrollAction& a : kScrollActions)
        if (a.action == action) OnHScroll(a.step, 0, bar);
    });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar] {
      OnHScroll(ScrollStep::kThumbPosition, bar->sliderPosition(), bar);
      OnHScroll(ScrollStep::kEndScroll, 0, bar);
    });
    *bars[i] = bar;
  }

  smooth_ = new QCheckBox("Smooth", this);
  place(smooth_, OptionsControl::kSmooth, 21, 89, 40, 10);
  edgeAngle_ = new QLineEdit(this);
  place(edgeAngle_, OptionsControl::kEdgeAngle, 75, 87, 40, 14);
  auto* label = new QLabel("Edge angle", this);
  place(label, std::nullopt, 119, 90, 47, 8);

  // Group boxes only frame their controls: they lie below them and let the
  // mouse through, like the template's group boxes.
  const auto group = [this, &place](const char* title, int x, int y, int cx, int cy) {
    auto* box = new QGroupBox(title, this);
    place(box, std::nullopt, x, y, cx, cy);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    box->lower();
  };
  group("Background color", 14, 13, 155, 57);
  group("Polygon smoothing", 14, 74, 155, 33);
  group("Environment mapping", 14, 109, 155, 32);

  highQuality_ = new QCheckBox("High Quality", this);
  place(highQuality_, OptionsControl::kHighQuality, 20, 125, 55, 10);
  auto* preview = new QLabel(this);  // an empty frame nothing draws into
  place(preview, OptionsControl::kEnvironmentPreview, 138, 114, 28, 28);

  group("Preview type", 14, 142, 155, 28);
  previewType_ = new QButtonGroup(this);
  const char* types[3] = {"polygons", "wireframe", "points"};
  const OptionsControl typeIds[3] = {OptionsControl::kPolygons, OptionsControl::kWireframe,
                                     OptionsControl::kPoints};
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
    bar->setRange(0, kColourBarMax);
    bar->setValue(SettingOf(bar));
  }
  controls_.at(OptionsControl::kOk)->setFocus();  // the first control with a tab stop
}

std::int32_t& COptionsDialog::SettingOf(const QScrollBar* bar) {
  if (bar == red_) return settings_.backgroundRed;
  if (bar == green_) return settings_.backgroundGreen;
  return settings_.backgroundBlue;
}

void COptionsDialog::OnHScroll(ScrollStep step, int thumbPosition, QScrollBar* bar) {
  const int position = ScrollBarPosition(bar->value(), step, thumbPosition);
  SettingOf(bar) = position;  // written at once: the view shows it at its next frame
  bar->setSliderPosition(position);
  bar->setValue(position);
  const QRect dirty = units_.Corners(13, 25, 49, 64);
  update(dirty);
  swatch_->update(dirty.translated(-swatch_->pos()));
}

bool COptionsDialog::UpdateData(bool saveAndValidate) {
  if (!saveAndValidate) {
    smooth_->setChecked(settings_.smooth);
    red_->setValue(settings_.backgroundRed);
    edgeAngle_->setText(QString::fromStdString(FormatDialogNumber(settings_.edgeAngle)));
    green_->setValue(settings_.backgroundGreen);
    blue_->setValue(settings_.backgroundBlue);
    highQuality_->setChecked(settings_.highQuality);
    // An index outside the group selects no button.
    previewType_->setExclusive(false);
    for (QAbstractButton* b : previewType_->buttons()) b->setChecked(false);
    if (QAbstractButton* b = previewType_->button(settings_.previewType)) b->setChecked(true);
    previewType_->setExclusive(true);
    return true;
  }
  settings_.smooth = smooth_->isChecked();
  settings_.backgroundRed = red_->value();
  const auto fail = [this](const QString& message) {
    notices_.Show({kApplicationTitle, message.toStdString(), NoticeIcon::kWarning});
    edgeAngle_->setFocus();
    edgeAngle_->selectAll();
    return false;
  };
  EdgeAngleProblem problem = EdgeAngleProblem::kNone;
  const std::optional<float> angle = ParseEdgeAngle(edgeAngle_->text().toStdString(), &problem);
  if (problem == EdgeAngleProblem::kNotANumber) return fail(kEnterNumberMessage);
  if (!angle)
    return fail(QString(kEnterRangeMessage)
                    .arg(QString::fromStdString(FormatDialogNumber(kMinEdgeAngle)),
                         QString::fromStdString(FormatDialogNumber(kMaxEdgeAngle))));
  settings_.edgeAngle = *angle;
  settings_.backgroundGreen = green_->value();
  settings_.backgroundBlue = blue_->value();
  settings_.highQuality = highQuality_->isChecked();
  settings_.previewType = previewType_->checkedId();  // -1 when none is selected
  return true;
}

void COptionsDialog::accept() {
  if (UpdateData(true)) QDialog::accept();
}

QWidget* COptionsDialog::Control(OptionsControl id) const {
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
