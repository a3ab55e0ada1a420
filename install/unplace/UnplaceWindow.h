#pragma once
// The uninstaller's window: the simple removal from its own folder, or the full one through
// the disc's installer.
#include <QWidget>
#include <string>

#include "install/common/ProductSetting.h"
#include "platform/Dialogs.h"
#include "platform/Mounts.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qrl::unplace {

struct UnplaceServices {
  SettingsStore& store;
  Dialogs& dialogs;
  Shell& shell;
  const Mounts& mounts;
  std::string applications;  // Start-menu stand-in
  std::string uninstallDir;  // the installation: the folder this program lies in
  std::string selfProgram;
  std::string lockFolder;  // where the game's instance lock lies; empty: the usual place
};

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(UnplaceServices services, const ProductSetting& product = kProductSetting,
                  QWidget* parent = nullptr);

  const ProductSetting& product() const { return product_; }
  const std::string& UninstallDir() const { return uninstallDir_; }

  void RadioButton1Click();
  void RadioButton2Click();
  void Button1Click();
  void Button2Click();

  QRadioButton* RadioButton1;  // simple removal: everything but this program, no disc needed
  QRadioButton* RadioButton2;  // full removal: hands over to the disc's installer
  QPushButton* Button1;        // runs the chosen removal
  QPushButton* Button2;        // closes the uninstaller
  QCheckBox* CheckBox1;        // the simple removal keeps the save files

 private:
  void FormCreate();
  void run(const std::function<void()>& handler);

  UnplaceServices services_;
  ProductSetting product_;
  std::string uninstallDir_;
};

}  // namespace qrl::unplace
