// The file chooser as a modal QFileDialog.
#include "platform/qt/qt_file_chooser.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

namespace krovane {

namespace {

// The extension of a filter with one "*.ext" pattern, else an empty string.
QString SingleExtension(const QString& filter) {
  // Built once and reused. It matches a trimmed filter ending in "(*.ext)" with no space or
  // wildcard in ext. "PNG images (*.png)" gives "png" and "Archives (*.tar.gz)" gives "tar.gz",
  // while "Images (*.png *.jpg)" and "All (*)" give nothing.
  static const QRegularExpression pattern(R"(\(\*\.([^\s*?()]+)\)$)");
  const QRegularExpressionMatch match = pattern.match(filter.trimmed());
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

std::string QtFileChooser::Choose(const FileChoice& choice) {
  QFileDialog dialog(parent_);
  if (!choice.caption.empty()) dialog.setWindowTitle(QString::fromStdString(choice.caption));
  QStringList filters;
  for (const std::string& filter : choice.filters) filters << QString::fromStdString(filter);
  dialog.setNameFilters(filters);
  if (choice.mode == FileChoice::Mode::kOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);  // only a file that exists
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!choice.start.empty()) dialog.setDirectory(QFile::decodeName(choice.start.c_str()));
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString fallback = QString::fromStdString(choice.defaultSuffix);
    // The default suffix follows the selected filter and falls back to choice.defaultSuffix when
    // that filter has no single extension. With no filters, filters.value(0) is an empty string,
    // which also falls back. The dialog is the connection's context, so the lambda's reference to
    // it never outlives it.
    auto followFilter = [&dialog, fallback](const QString& filter) {
      const QString extension = SingleExtension(filter);
      dialog.setDefaultSuffix(extension.isEmpty() ? fallback : extension);
    };
    followFilter(filters.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (!choice.start.empty()) dialog.selectFile(QFile::decodeName(choice.start.c_str()));
  }
  // Cancelling, or accepting with no file selected, yields an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace krovane
