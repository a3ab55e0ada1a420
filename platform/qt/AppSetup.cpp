#include "platform/qt/AppSetup.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include "platform/Files.h"

namespace qrl {
namespace {
// A larger file is not read.
constexpr uint64_t kMaxIcon = uint64_t{4} << 20;
}  // namespace

void UseGameIcon(const std::string& folder) {
  const std::optional<Bytes> file = files::ReadAll(files::Resolve(folder, "icon.png"), kMaxIcon);
  if (!file) return;
  // Read as the PNG its name says: probing for the format would load every image plugin.
  QByteArray bytes(reinterpret_cast<const char*>(file->data()),
                   static_cast<qsizetype>(file->size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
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
