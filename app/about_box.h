// The About box: the program's icon, the maker's notice and an OK button.
#pragma once

#include <QtWidgets/QDialog>

namespace krovane {

inline constexpr char kAboutCaption[] = "About  Krovane";
inline constexpr char kAboutText[] = ":/krovane/about.txt";

// A fresh box for each About command; how it is closed does not matter.
class CAboutBox : public QDialog {
 public:
  explicit CAboutBox(QWidget* owner);
  // The notice (all but the last line of the About text) and the contact
  // line (its last line).
  static QString Notice();
  static QString ContactLine();
};

}  // namespace krovane
