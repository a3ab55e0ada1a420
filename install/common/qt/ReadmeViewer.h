#pragma once
// A read-only window that shows a text file written in CP932 (the readme of the disc).
#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace qrl {

class ReadmeViewer : public QWidget {
  Q_OBJECT
 public:
  // Shows the file's text, or nothing when it cannot be read.
  explicit ReadmeViewer(const std::string& path, QWidget* parent = nullptr);
  QString text() const;

 private:
  QPlainTextEdit* edit_;
};

// The font the installation windows use: a proportional Japanese gothic at 12 pixels.
QFont InstallFont();

}  // namespace qrl
