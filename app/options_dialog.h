// The Options dialog: background colour with a live swatch, smoothing and its
// edge angle, environment-map quality and preview type.
#pragma once

#include <QtWidgets/QDialog>
#include <map>
#include <optional>
#include <string>

#include "app/dialog_units.h"
#include "platform/qt/qt_notifier.h"
#include "view/render_settings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QScrollBar;

namespace krovane {

// Scroll codes of the framework's horizontal-scroll message.
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// Control ids of the dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDC_RED = 1003;
inline constexpr int IDC_GREEN = 1004;
inline constexpr int IDC_BLUE = 1005;
inline constexpr int IDC_SMOOTH = 1006;
inline constexpr int IDC_EDGE_ANGLE = 1007;
inline constexpr int IDC_HIGH_QUALITY = 1010;
inline constexpr int IDC_ENV_PREVIEW = 1012;
inline constexpr int IDC_POLYGONS = 1014;
inline constexpr int IDC_WIREFRAME = 1015;
inline constexpr int IDC_POINTS = 1016;

inline constexpr char kEnterNumberMessage[] = "Please enter a number.";
inline constexpr char kEnterRangeMessage[] = "Please enter a number between %1 and %2.";

// The edge-angle text as a number: a decimal number ([+-]digits[.digits]
// [e[+-]digits], or with the digits after the point only), blanks and tabs
// before and after it, nothing else; a value that reads as zero must start
// with the digit 0. No other forms (no "inf", "nan" or hexadecimal), and the
// decimal point is '.' whatever the locale. Empty when the text is not such
// a number. Safe on any text.
std::optional<double> ParseDialogNumber(const std::string& text);
// The edit box's text for a value: "%.6g" in the C locale (89 gives "89").
std::string FormatDialogNumber(float value);
// A colour component of the swatch: value x 2.55 in double precision,
// truncated, low 8 bits (100 gives 254, 50 gives 127).
int SwatchComponent(int value);

// The one Options dialog of the program. It edits the settings in place: the
// colour values as the bars move, the others when OK passes validation.
class COptionsDialog : public QDialog {
 public:
  // settings must outlive the dialog.
  explicit COptionsDialog(RenderSettings& settings);

  // Runs the dialog modally over owner (may be null) and returns how it was
  // closed (QDialog::Accepted or Rejected); the settings hold the outcome.
  int DoModal(QWidget* owner);

  // The horizontal-scroll message of a colour bar: applies the scroll code,
  // stores the clamped value in the bar's setting, moves the bar and asks for
  // the swatch to be repainted.
  void OnHScroll(int code, int thumbPosition, QScrollBar* bar);

  // Data exchange. Writing fills the controls from the settings; reading
  // (saveAndValidate) stores the controls into the settings in the dialog's
  // order and stops at the first invalid field, after its message, with the
  // focus on that field. Returns false when it stopped.
  bool UpdateData(bool saveAndValidate);

  // The control with the given id (IDOK, IDC_*); null for an unknown id.
  QWidget* Control(int id) const;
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
  std::map<int, QWidget*> controls_;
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
