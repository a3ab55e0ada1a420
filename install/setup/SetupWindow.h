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
  QLabel* Image1;
  QProgressBar* ProgressBar1;
  QRadioButton* RadioButton1;
  QComboBox* DriveComboBox1;
  QRadioButton* RadioButton2;
  QPushButton* Button6;
  QLineEdit* Edit1;
  QCheckBox* CheckBox1;
  QCheckBox* ComponentBoxes[kComponentCount];
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QCheckBox* CheckBox7;
  QCheckBox* CheckBox8;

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
