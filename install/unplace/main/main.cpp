// The uninstaller: removes the installation it lies in.
#include <QApplication>

#include "install/common/Installer.h"
#include "install/common/Shortcuts.h"
#include "install/unplace/UnplaceWindow.h"
#include "platform/Files.h"
#include "platform/qt/AppSetup.h"
#include "platform/qt/QtDialogs.h"

int main(int argc, char** argv) {
  // Declared first so that it exists before the form, as Qt demands of widgets, and is destroyed
  // last.
  QApplication app(argc, argv);
  qrl::UseGameIcon(qrl::files::ProgramFolder());
  qrl::UseJapaneseQtTexts();
  qrl::SettingsStore store;
  qrl::QtDialogs dialogs;
  qrl::PosixShell shell;
  const qrl::Mounts mounts;
  qrl::unplace::TForm1 form({store,
                             dialogs,
                             shell,
                             mounts,
                             qrl::ApplicationsFolder(),
                             qrl::files::ProgramFolder(),
                             qrl::SelfProgramPath(),
                             {}});
  // The form is built with dialogs, so its parent can be set only once the form exists, and before
  // the event loop runs.
  dialogs.setParent(&form);
  form.show();
  return app.exec();
}
