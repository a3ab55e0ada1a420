/*
 * Reads a whole CP932 file once, in the constructor, converts it to UTF-8 and puts it into an
 * editor that fills the window. Later changes to the file do not show.
 */
#include "install/common/qt/ReadmeViewer.h"

#include <QFileInfo>
#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {
// A larger file is not shown.
constexpr uint64_t kMaxReadme = uint64_t{16} << 20;
}  // namespace

QFont InstallFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(12);
  return font;
}

ReadmeViewer::ReadmeViewer(const std::string& path, QWidget* parent)
    : QWidget(parent, Qt::Window), edit_(new QPlainTextEdit(this)) {
  setWindowTitle(QFileInfo(QString::fromStdString(path)).fileName());
  edit_->setReadOnly(true);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Set on the editor itself, so the text has the installer's font whatever font the parent window
  // uses.
  edit_->setFont(InstallFont());
  if (const auto bytes = files::ReadAll(path, kMaxReadme)) {
    const std::string cp932(bytes->begin(), bytes->end());
    edit_->setPlainText(QString::fromStdString(Cp932ToUtf8(cp932)));
  }
  auto* layout = new QVBoxLayout(this);
  // Without margins the editor reaches the window's edges.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  resize(640, 480);
}

QString ReadmeViewer::text() const {
  return edit_->toPlainText();
}

}  // namespace qrl
