// The Options dialog: background colour with a live swatch, smoothing and its
// edge angle, environment-map quality and preview type.
#pragma once

#include <QtWidgets/QDialog>
#include <map>
#include <optional>
#include <string>

#include "app/dialog_units.h"
#include "platform/qt/qt_notifier.h"
#include "view/options_values.h"
#include "view/render_settings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QScrollBar;

namespace krovane {

// The dialog's controls, numbered as in its template (the numbers are the
// controls' object names).
enum class OptionsControl : int {
  kOk = 1,
  kRed = 1003,
  kGreen = 1004,
  kBlue = 1005,
  kSmooth = 1006,
  kEdgeAngle = 1007,
  kHighQuality = 1010,
  kEnvironmentPreview = 1012,
  kPolygons = 1014,
  kWireframe = 1015,
  kPoints = 1016,
};

// The one Options dialog of the program. It edits the settings in place: the
// colour values as the bars move, the others when OK passes validation.
class COptionsDialog : public QDialog {
 public:
  // settings must outlive the dialog.
  explicit COptionsDialog(RenderSettings& settings);

  // Runs the dialog modally over owner (may be null) and returns how it was
  // closed (QDialog::Accepted or Rejected); the settings hold the outcome.
  int DoModal(QWidget* owner);

  // A step of a colour bar: applies it (ScrollBarPosition), stores the
  // clamped value in the bar's setting, moves the bar and asks for the
  // swatch to be repainted.
  void OnHScroll(ScrollStep step, int thumbPosition, QScrollBar* bar);

  // Data exchange. Writing fills the controls from the settings; reading
  // (saveAndValidate) stores the controls into the settings in the dialog's
  // order and stops at the first invalid field, after its message, with the
  // focus on that field. Returns false when it stopped.
  bool UpdateData(bool saveAndValidate);

  // The control; null for one the dialog does not have.
  QWidget* Control(OptionsControl id) const;
  // The swatch rectangle and colour as the dialog paints them.
  QRect SwatchRect() const;
  QColor SwatchColour() const;
  const DialogUnits& Units() const { return units_; }

 protected:
  void accept() override;  // OK or Enter
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnInitDialog();
  std::int32_t& SettingOf(const QScrollBar* bar);

  RenderSettings& settings_;
  DialogUnits units_;
  QtNotifier notices_;
  std::map<OptionsControl, QWidget*> controls_;
  QScrollBar* red_ = nullptr;
  QScrollBar* green_ = nullptr;
  QScrollBar* blue_ = nullptr;
  QCheckBox* smooth_ = nullptr;
  QLineEdit* edgeAngle_ = nullptr;
  QCheckBox* highQuality_ = nullptr;
  QButtonGroup* previewType_ = nullptr;
  QWidget* swatch_ = nullptr;  // paints SwatchColour() into SwatchRect()
};

}  // namespace krovane
