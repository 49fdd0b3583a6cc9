// The About box.
#include "app/about_box.h"

#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "app/dialog_units.h"

namespace krovane {

namespace {

// Reads the About text from the Qt resource as UTF-8 and splits it at line feeds. It returns an
// empty list when the resource cannot be opened. Trailing lines that are empty or hold only
// whitespace are dropped, so the last element is the last line with text.
QStringList AboutLines() {
  QFile file(kAboutText);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QString CAboutBox::Notice() {
  QStringList lines = AboutLines();
  // Drops the contact line, then the blank lines that set it apart. For example, "A\nB\n\nC\n"
  // comes back from AboutLines as ["A","B","","C"], is cut to ["A","B",""], and gives "A\nB". A
  // one-line text gives an empty notice.
  if (!lines.isEmpty()) lines.removeLast();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines.join('\n');
}

QString CAboutBox::ContactLine() {
  const QStringList lines = AboutLines();
  // The last line that has text, which is also the line Notice leaves out. It is empty only when
  // the resource has no such line.
  return lines.isEmpty() ? QString() : lines.last();
}

CAboutBox::CAboutBox(QWidget* owner) : QDialog(owner) {
  QFont font = QApplication::font();
  // The 8-point font is set on the dialog before the units are measured, so the dialog's size and
  // the labels' text come from the same font.
  font.setPointSize(8);
  setFont(font);
  setWindowTitle(kAboutCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  const DialogUnits units = DialogUnits::ForFont(font);
  // The size is in template units scaled by the font. With a base width of 6, X(221) = 221*6/4 =
  // 331.5, which rounds to 332 pixels.
  setFixedSize(units.X(221), units.Y(74));

  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(":/krovane/krovane-32.png"));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  icon->setGeometry(units.Control(7, 17, 21, 20));

  auto* notice = new QLabel(Notice(), this);
  notice->setObjectName("notice");
  notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  notice->setGeometry(units.Control(57, 9, 101, 51));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  ok->setGeometry(units.Control(180, 6, 32, 14));
  // Being the default button, OK also takes Enter.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* contact = new QLabel(ContactLine(), this);
  contact->setObjectName("contact");
  contact->setGeometry(units.Control(9, 63, 195, 8));
}

}  // namespace krovane
