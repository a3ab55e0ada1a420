#pragma once
// The installer's window: target choice, install, game start, readme, uninstall, and the
// hand-off to the disc launcher whenever it closes.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "install/common/Installer.h"
#include "install/common/ProductSetting.h"
#include "platform/Dialogs.h"
#include "platform/Mounts.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qrl::setup {

struct SetupServices {
  SettingsStore& store;
  Dialogs& dialogs;
  Shell& shell;
  const Mounts& mounts;
  std::string applications;  // Start-menu stand-in
  std::string sourceDir;     // the disc: the folder this program lies in
  std::string homeFolder;    // first and default base folder of the target
  std::string selfProgram;
  std::string lockFolder;  // where the game's instance lock lies; empty: the usual place
};

class TForm1 : public QWidget, private InstallUi {
  Q_OBJECT
 public:
  explicit TForm1(SetupServices services, const ProductSetting& product = kProductSetting,
                  QWidget* parent = nullptr);

  // The folder browser; tests replace it. Empty: cancelled.
  std::function<std::optional<std::string>()> chooseFolder;

  const SetupState& state() const { return state_; }
  const ProductSetting& product() const { return product_; }

  void RadioButton1Click();
  void DriveComboBox1Change();
  void RadioButton2Click();
  void Button6Click();
  void CheckBox1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();

  // Controls, named as in the window's table.
  QLabel* Image1;              // the product's picture
  QProgressBar* ProgressBar1;  // the copy's progress
  QRadioButton* RadioButton1;  // install into the product's folder on the chosen base folder
  QComboBox* DriveComboBox1;   // the base folders (home, mounted drives)
  QRadioButton* RadioButton2;  // install into a folder chosen with Button6
  QPushButton* Button6;        // Browse: chooses the folder the product's folder goes in
  QLineEdit* Edit1;            // the target folder (read-only)
  QCheckBox* CheckBox1;        // full install: every component (hidden, always on)
  QCheckBox* ComponentBoxes[kComponentCount];  // one per component: BGM, voices... (hidden)
  QLabel* Label2;                              // the free space at the target, red when too little
  QLabel* Label3;                              // the space the install needs
  QPushButton* Button1;                        // starts the install; while copying, Abort
  QPushButton* Button2;                        // starts the installed game and closes
  QPushButton* Button3;                        // asks, then removes the installation
  QPushButton* Button4;                        // shows the disc's readme
  QPushButton* Button5;                        // closes the installer
  QCheckBox* CheckBox7;                        // Button3 keeps the save files
  QCheckBox* CheckBox8;                        // CopyMode2: whole-file copies with a retry question

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void UpdateFreeSpace();
  void UpdateRequiredSpace();
  void UpdateInstallButton();
  void RestoreSetupControls();
  void setInstallControlsEnabled(bool enabled);
  void run(const std::function<void()>& handler);
  QWidget* buildControls();

  // InstallUi
  void setProgressMax(int max) override;
  void setProgress(int position) override;
  void stepProgress() override;
  void processEvents() override;
  void setCaption(const std::string& caption) override;
  void restoreControls() override;

  SetupServices services_;
  ProductSetting product_;
  SetupState state_;
  QPixmap splash_;
  bool installing_ = false;
  bool handedOff_ = false;
};

// The picture at the top of the window (512 x 240).
QPixmap SplashPicture(const ProductSetting& product);

}  // namespace qrl::setup
