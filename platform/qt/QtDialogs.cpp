#include "platform/qt/QtDialogs.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/TextCodec.h"
#include "platform/qt/NoMinimise.h"

namespace qrl {
namespace {

// The widest a message box makes itself on `screen` (Qt's own rule): the whole screen up to 1024
// pixels, else the screen less 480 pixels, at most 1000.
int BoxWidthLimit(const QScreen& screen) {
  const int width = screen.availableGeometry().width();
  return width <= 1024 ? width : std::min(width - 480, 1000);
}

// The box wraps its text at a width of its own (at most 500 pixels), which breaks Japanese
// lines anywhere, even inside a word: the texts carry their own line breaks, so the label is
// made wide enough for its longest line. A line wider than the box can be (a long path) wraps
// inside it: a label wider than the box would be cut at its right edge.
void KeepLinesWhole(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  box.ensurePolished();  // the label's font is the styled one only from here
  const QFontMetricsF metrics(label->font());
  int widest = 0;
  for (const QString& line : label->text().split(u'\n'))
    widest = std::max(widest, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))) + 2);
  label->setMinimumWidth(widest);
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || !box.layout()) return;
  // What the box puts beside the label: the icon, the margins and the spacing.
  box.layout()->activate();
  const int beside = box.layout()->totalMinimumSize().width() - widest;
  const int room = BoxWidthLimit(*screen) - beside;
  if (widest > room) label->setMinimumWidth(std::max(room, 1));
}

}  // namespace

DialogResult QtDialogs::message(std::string_view text, std::string_view caption, DialogIcon icon,
                                DialogButtons buttons) {
  QMessageBox box(parent_);
  RefuseMinimise(box);  // a box has no minimise box
  box.setText(QString::fromStdString(Cp932ToUtf8(text)));
  box.setWindowTitle(QString::fromStdString(Cp932ToUtf8(caption)));
  switch (icon) {
    case DialogIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case DialogIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case DialogIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case DialogIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case DialogIcon::None:
      break;
  }
  switch (buttons) {
    case DialogButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case DialogButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case DialogButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case DialogButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  KeepLinesWhole(box);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return DialogResult::Ok;
    case QMessageBox::Yes:
      return DialogResult::Yes;
    case QMessageBox::No:
      return DialogResult::No;
    default:
      return DialogResult::Cancel;
  }
}

}  // namespace qrl
