#include "platform/qt/AppSetup.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include "platform/Files.h"

namespace qrl {

void UseGameIcon(const std::string& folder) {
  const std::string path = files::Resolve(folder, "icon.png");
  if (!files::FileSize(path)) return;
  // Read as the PNG its name says: probing for the format would load every image plugin.
  QImageReader reader(QString::fromStdString(path), "png");
  reader.setAutoDetectImageFormat(false);
  const QImage icon = reader.read();
  if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void UseJapaneseQtTexts() {
  // The application owns the translator from here on, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
  // Button texts of QDialogButtonBox and QMessageBox follow the default locale as well.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

}  // namespace qrl
