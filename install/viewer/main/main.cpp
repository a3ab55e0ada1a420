// The readme's viewer: shows a CP932 text file (the path given) in a read-only window.
#include <QApplication>

#include "install/common/qt/ReadmeViewer.h"
#include "platform/Files.h"
#include "platform/qt/AppSetup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qrl::UseGameIcon(qrl::files::ProgramFolder());
  qrl::UseJapaneseQtTexts();
  if (argc != 2) return 2;
  qrl::ReadmeViewer viewer(argv[1]);
  viewer.show();
  return app.exec();
}
