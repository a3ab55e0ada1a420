// The installer: one instance at a time, run from the disc folder it lies in.
#include <QApplication>
#include <cstdlib>

#include "install/common/Installer.h"
#include "install/common/Shortcuts.h"
#include "install/setup/SetupWindow.h"
#include "platform/Files.h"
#include "platform/InstanceGuard.h"
#include "platform/qt/AppSetup.h"
#include "platform/qt/QtDialogs.h"

// Takes the instance guard before anything else, so a process that cannot get it exits with 1 and
// creates no window. The window keeps references to the services, so they are declared before it
// and destroyed after it. The dialogs get their parent once the window exists.
int main(int argc, char** argv) {
  const qrl::InstanceGuard guard("QRL_SETUP");
  if (!guard.acquired()) return 1;
  QApplication app(argc, argv);
  qrl::UseGameIcon(qrl::files::ProgramFolder());
  qrl::UseJapaneseQtTexts();
  qrl::SettingsStore store;
  qrl::QtDialogs dialogs;
  qrl::PosixShell shell;
  const qrl::Mounts mounts;
  // Only an absolute HOME counts; unset, empty or relative, it gives way to /.
  const char* home = std::getenv("HOME");
  qrl::setup::TForm1 form({store,
                           dialogs,
                           shell,
                           mounts,
                           qrl::ApplicationsFolder(),
                           qrl::files::ProgramFolder(),
                           home && *home == '/' ? home : "/",
                           qrl::SelfProgramPath(),
                           {}});
  dialogs.setParent(&form);
  form.show();
  return app.exec();
}
