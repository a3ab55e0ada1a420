#include "platform/qt/AppSetup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Files.h"

namespace qrl {

void UseGameIcon(const std::string& folder) {
  const std::string path = files::Resolve(folder, "icon.png");
  if (!files::FileSize(path)) return;
  QApplication::setWindowIcon(QIcon(QString::fromStdString(path)));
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
