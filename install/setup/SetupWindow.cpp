/*
 * Drives an installation from one fixed-size window. The constructor builds the controls and
 * FormCreate loads the recorded state; showing the window then measures the space. A choice of
 * target or components goes through UpdateFreeSpace or UpdateRequiredSpace into state_, and
 * UpdateInstallButton compares the two sizes to allow the install. Button1Click hands state_ and
 * this window, as InstallUi, to InstallGame; a click on Button1 or a close event that arrives
 * through processEvents meanwhile only sets the abort flag in state_. An accepted close goes
 * through closeEvent, which attempts the launcher hand-off once.
 */
#include "install/setup/SetupWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <iostream>
#include <tuple>

#include "install/common/Removal.h"
#include "install/common/Space.h"
#include "install/common/Texts.h"
#include "install/common/qt/Guard.h"
#include "install/common/qt/ReadmeViewer.h"
#include "platform/Files.h"
#include "platform/qt/NoMinimise.h"

namespace qrl::setup {
namespace {

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
std::string S(const QString& s) {
  return s.toStdString();
}

// The parent owns the widget from here on, so nothing deletes it by hand; x and y count from the
// parent's corner, which for the group's controls is the group box.
template <typename W>
W* Place(W* widget, QWidget* parent, int x, int y, int w, int h) {
  widget->setParent(parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The base folders the target may go under, in place of drive letters: the home folder, then
// writable removable or extra file systems.
QStringList BaseFolders(const Mounts& mounts, const std::string& home) {
  // The home folder goes in unchecked, so the list has at least one entry and index 0 is valid in
  // FormCreate.
  QStringList out{Q(home)};
  for (const Mount& m : mounts.all()) {
    const bool removable = StartsWith(m.folder, "/media/") || StartsWith(m.folder, "/mnt/") ||
                           StartsWith(m.folder, "/run/media/");
    // The write test drops mounts this user cannot write to, such as a read-only disc. A folder
    // that is mounted over twice, or is the home folder itself, is listed once.
    if (removable && ::access(m.folder.c_str(), W_OK) == 0 && !out.contains(Q(m.folder))) {
      out << Q(m.folder);
    }
  }
  return out;
}

}  // namespace

QPixmap SplashPicture(const ProductSetting& product) {
  QPixmap picture(512, 240);
  QPainter p(&picture);
  QLinearGradient sky(0, 0, 0, 240);
  sky.setColorAt(0, QColor(32, 48, 96));
  sky.setColorAt(1, QColor(176, 112, 144));
  p.fillRect(picture.rect(), sky);
  p.setPen(QColor(255, 255, 255));
  QFont title = InstallFont();
  title.setPixelSize(30);
  title.setBold(true);
  p.setFont(title);
  // Cutting 40 pixels off the bottom centres the title near y = 100; the brand's rectangle starts
  // at 80 and so centres it near y = 160, below the title.
  p.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, Q(product.ProductTitle));
  QFont small = InstallFont();
  small.setPixelSize(14);
  p.setFont(small);
  p.drawText(picture.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, Q(kBrand));
  return picture;
}

TForm1::TForm1(SetupServices services, const ProductSetting& product, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)),
      product_(product) {
  chooseFolder = [this]() -> std::optional<std::string> {
    QFileDialog browser(this);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    RefuseMinimise(browser);  // it would take the installer's window along
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty())
      return std::nullopt;
    return S(browser.selectedFiles().front());
  };
  setFont(InstallFont());
  setFixedSize(537, 489);
  buildControls();
  // An exception here is logged and does not leave the constructor, so the window still exists,
  // with whatever FormCreate had set by then.
  run([this] { FormCreate(); });
}

QWidget* TForm1::buildControls() {
  Image1 = Place(new QLabel, this, 8, 8, 512, 240);
  ProgressBar1 = Place(new QProgressBar, this, 8, 256, 513, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  auto* group = Place(new QGroupBox(Q("インストール詳細")), this, 8, 288, 313, 193);
  RadioButton1 = Place(new QRadioButton(Q("インストール先ドライブ指定")), group, 8, 16, 161, 17);
  // Qt refuses to uncheck the checked button of an auto-exclusive group, and the handlers set both
  // buttons themselves.
  RadioButton1->setAutoExclusive(false);
  RadioButton1->setChecked(true);
  DriveComboBox1 = Place(new QComboBox, group, 176, 16, 121, 18);
  RadioButton2 = Place(new QRadioButton(Q("パスで指定する")), group, 8, 40, 105, 17);
  RadioButton2->setAutoExclusive(false);
  Button6 = Place(new QPushButton(Q("参照")), group, 112, 40, 49, 17);
  Edit1 = Place(new QLineEdit, group, 16, 64, 289, 20);
  Edit1->setReadOnly(true);
  Edit1->setStyleSheet(QStringLiteral("background: silver"));
  CheckBox1 = Place(new QCheckBox(Q("フルインストール")), group, 16, 88, 113, 17);
  CheckBox1->setChecked(true);
  CheckBox1->hide();
  Place(new QLabel(Q("※深い階層下へのインストールはできません")), group, 16, 96, 226, 12);
  const int lefts[] = {16, 80, 136, 176, 192}, widths[] = {49, 49, 41, 49, 57};
  const auto groups = ComponentArchives();
  for (size_t i = 0; i < kComponentCount; ++i) {
    ComponentBoxes[i] =
        Place(new QCheckBox(Q(groups[i].caption)), group, lefts[i], 112, widths[i], 17);
    ComponentBoxes[i]->setChecked(true);
    // Tag holds the user's own choice for the component while CheckBox1 forces the boxes on;
    // CheckBox1Click reads it back. Only a click writes it afterwards, because setChecked does not
    // emit clicked.
    ComponentBoxes[i]->setProperty("Tag", 1);
    ComponentBoxes[i]->hide();
    connect(ComponentBoxes[i], &QCheckBox::clicked, this, [this, i] {
      run([this, i] {
        ComponentBoxes[i]->setProperty("Tag", ComponentBoxes[i]->isChecked() ? 1 : 0);
        UpdateRequiredSpace();
      });
    });
  }
  Label3 = Place(new QLabel(Q("必要容量")), group, 16, 144, 170, 12);
  Label2 = Place(new QLabel(Q("空き容量")), group, 16, 168, 170, 12);
  Button1 = Place(new QPushButton(Q(texts::kStartInstall)), group, 192, 144, 113, 41);
  Button2 = Place(new QPushButton(Q("ゲーム開始")), this, 328, 296, 97, 41);
  Button3 = Place(new QPushButton(Q("アンインストール")), this, 432, 296, 97, 41);
  Button4 = Place(new QPushButton(Q("readme を読む")), this, 328, 352, 97, 25);
  Button5 = Place(new QPushButton(Q("セットアップ終了")), this, 432, 352, 97, 25);
  CheckBox7 = Place(new QCheckBox(Q("ゲーム削除時セーブデータを残す")), this, 328, 419, 201, 38);
  // Wide enough for its caption.
  CheckBox8 = Place(new QCheckBox(Q("CopyMode2")), this, 328, 459, 120, 17);

  // clicked and activated report user actions only, so the setChecked and setCurrentIndex calls in
  // the handlers and in FormCreate do not start further handlers.
  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { run([this] { RadioButton1Click(); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { run([this] { RadioButton2Click(); }); });
  connect(DriveComboBox1, &QComboBox::activated, this,
          [this] { run([this] { DriveComboBox1Change(); }); });
  connect(Button6, &QPushButton::clicked, this, [this] { run([this] { Button6Click(); }); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { run([this] { CheckBox1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { run([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { run([this] { Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { run([this] { Button4Click(); }); });
  connect(Button5, &QPushButton::clicked, this, [this] { run([this] { Button5Click(); }); });
  return this;
}

// Exceptions in a handler are dropped (the window stays), with a line on stderr for whoever looks.
void TForm1::run(const std::function<void()>& handler) {
  Guarded(handler, [](const std::string& what) { std::cerr << "setup: " << what << '\n'; });
}

void TForm1::FormCreate() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    move((r.width() - width()) / 2, (r.height() - height()) / 2);
  }
  // The folder is set before LoadSetupState gets the state. Trailing slashes go but a lone one
  // stays: /media/disc/ becomes /media/disc, and / remains /.
  state_.SourceDir = services_.sourceDir;
  while (state_.SourceDir.size() > 1 && state_.SourceDir.back() == '/') state_.SourceDir.pop_back();
  LoadSetupState(state_, services_.store, product_);
  const QStringList bases = BaseFolders(services_.mounts, services_.homeFolder);
  DriveComboBox1->addItems(bases);
  DriveComboBox1->setCurrentIndex(0);
  if (state_.IsInstalled) {
    // The base folder that holds the known installation, the longest one that fits.
    int best = -1;
    for (int i = 0; i < bases.size(); ++i) {
      // An installation in /mnt/a/b/Game fits the bases /mnt/a and /mnt/a/b; the second is longer
      // and wins. If none fits, the home folder stays selected.
      if (StartsWith(state_.InstallDir, files::Join(S(bases[i]), "")) &&
          (best < 0 || bases[i].size() > bases[best].size())) {
        best = i;
      }
    }
    if (best >= 0) DriveComboBox1->setCurrentIndex(best);
    Edit1->setText(Q(state_.InstallDir));
  } else {
    Edit1->clear();
  }
  Button2->setEnabled(state_.IsInstalled);
  Button3->setEnabled(state_.IsInstalled);
  splash_ = SplashPicture(product_);
  Image1->setPixmap(splash_);
  QApplication::setApplicationName(Q(product_.ProductTitle));
  CheckBox1Click();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window
  // returns. They must not run FormShow again, which would reset the caption and recompute the
  // target.
  if (!event->spontaneous()) run([this] { FormShow(); });
}

void TForm1::FormShow() {
  setWindowTitle(Q(std::string(product_.ProductTitle) + " Setup"));
  UpdateFreeSpace();
  UpdateRequiredSpace();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A close event can arrive in mid-copy because InstallGame calls processEvents. Ignoring it
  // keeps the window open while InstallGame still reports to it.
  if (installing_) {
    // Closing in the middle of a copy means: stop it. The window goes on to the abort question.
    state_.CopyAbortRequested = true;
    event->ignore();
    return;
  }
  if (!handedOff_) {
    // Set before the attempt, so that a further close event does not start a second launcher, even
    // when the first attempt threw.
    handedOff_ = true;
    // The installer closes whether or not a launcher was there to take over.
    run([this] {
      std::ignore = HandOffToLauncher(services_.store, services_.shell, services_.selfProgram);
    });
  }
  event->accept();
}

void TForm1::RadioButton1Click() {
  // With auto-exclusion off, a click on the checked button turns it off; this turns it on again.
  RadioButton1->setChecked(true);
  RadioButton2->setChecked(false);
  Edit1->setText(Q(DefaultTarget(S(DriveComboBox1->currentText()), product_)));
  UpdateFreeSpace();
  UpdateRequiredSpace();
}

void TForm1::DriveComboBox1Change() {
  // With RadioButton2 on and a path in Edit1, the target stays as it is and only its free space is
  // measured again.
  UpdateFreeSpace();
  UpdateInstallButton();
}

void TForm1::RadioButton2Click() {
  RadioButton2->setChecked(true);
  RadioButton1->setChecked(false);
  Edit1->clear();
  // The install stays barred until Button6Click has a new target and UpdateInstallButton decides
  // again.
  Button1->setEnabled(false);
  if (Button6->isEnabled()) Button6Click();
}

void TForm1::Button6Click() {
  // The browser runs its own event loop, so the disabled button is also the mark that one is
  // already open. RadioButton2Click tests it too.
  if (!Button6->isEnabled()) return;
  Button6->setEnabled(false);
  RadioButton1->setChecked(false);
  RadioButton2->setChecked(true);
  // The picked folder is the parent: the product's folder is added below it. A cancelled browser
  // leaves Edit1 empty, and UpdateFreeSpace then fills in the default target on the selected base
  // folder while RadioButton2 stays on.
  if (const auto chosen = chooseFolder ? chooseFolder() : std::nullopt) {
    Edit1->setText(Q(files::Join(*chosen, product_.ProductTitle)));
  } else {
    Edit1->clear();
  }
  UpdateFreeSpace();
  UpdateRequiredSpace();
  Button6->setEnabled(true);
}

void TForm1::CheckBox1Click() {
  for (QCheckBox* box : ComponentBoxes) {
    box->setEnabled(!CheckBox1->isChecked());
    // If the user had cleared a box, its Tag is 0: turning CheckBox1 on checks the box, turning it
    // off clears it again.
    box->setChecked(CheckBox1->isChecked() || box->property("Tag").toInt() != 0);
  }
  UpdateRequiredSpace();
}

void TForm1::UpdateFreeSpace() {
  // With RadioButton1 on, the target is derived from the base folder on each call, whatever Edit1
  // held. With RadioButton2 on, only an empty Edit1 is filled.
  if (RadioButton1->isChecked() || Edit1->text().isEmpty()) {
    Edit1->setText(Q(DefaultTarget(S(DriveComboBox1->currentText()), product_)));
  }
  state_.FreeSpaceMB = FreeSpaceMB(S(Edit1->text()));
  UpdateInstallButton();
}

void TForm1::UpdateRequiredSpace() {
  // The choices are stored in the state that InstallGame later receives, so the size shown and the
  // install start from the same selection.
  for (size_t i = 0; i < kComponentCount; ++i)
    state_.Components[i] = ComponentBoxes[i]->isChecked();
  state_.RequiredSpaceMB = RequiredSpaceMB(state_.SourceDir, state_.Components);
  Label3->setText(Q(std::string(texts::kRequired) + std::to_string(state_.RequiredSpaceMB) + "MB"));
  UpdateInstallButton();
}

void TForm1::UpdateInstallButton() {
  // The comparison is strict: 700 MB needed with 700 MB free does not fit, 701 MB free does.
  const bool fits = state_.RequiredSpaceMB < state_.FreeSpaceMB && !Edit1->text().isEmpty();
  // During a copy this button is the abort button and has to stay usable, however little space is
  // left.
  if (!installing_) Button1->setEnabled(fits);
  Label2->setStyleSheet(fits ? QStringLiteral("color: black") : QStringLiteral("color: red"));
  Label2->setText(Q(std::string(texts::kFree) + std::to_string(state_.FreeSpaceMB) + "MB"));
}

void TForm1::setInstallControlsEnabled(bool enabled) {
  // Button1 is missing from this list on purpose: it aborts the copy while the others are off.
  for (QWidget* w :
       std::initializer_list<QWidget*>{Button2, Button3, Button4, Button5, Button6, CheckBox1,
                                       RadioButton1, RadioButton2, DriveComboBox1, CheckBox8}) {
    w->setEnabled(enabled);
  }
  for (QCheckBox* box : ComponentBoxes) box->setEnabled(enabled);
}

void TForm1::RestoreSetupControls() {
  Button1->setText(Q(texts::kStartInstall));
  setInstallControlsEnabled(true);
  // The call above enabled every listed control, so these two are set again from IsInstalled:
  // without an installation there is nothing to start or remove.
  Button2->setEnabled(state_.IsInstalled);
  Button3->setEnabled(state_.IsInstalled);
  Image1->setPixmap(splash_);
}

void TForm1::Button1Click() {
  // The copy runs on this same thread, so a second click arrives nested inside the first call,
  // through processEvents. It only leaves the request in state_ and returns to the copy.
  if (installing_) {
    state_.CopyAbortRequested = true;
    return;
  }
  installing_ = true;
  Button1->setText(Q(texts::kAbort));
  setInstallControlsEnabled(false);
  state_.CopyMode2 = CheckBox8->isChecked();
  SetupEnv env{services_.store, services_.dialogs, services_.applications};
  try {
    InstallGame(state_, env, *this, S(Edit1->text()), RadioButton2->isChecked(), product_);
  } catch (...) {
    // run merely logs the exception. Without this reset the window would take later clicks and
    // close events for abort requests and could not be closed.
    installing_ = false;
    RestoreSetupControls();
    throw;
  }
  installing_ = false;
  RestoreSetupControls();
  // The copied files have used up space at the target, so the figure from before the install no
  // longer holds.
  UpdateFreeSpace();
  UpdateRequiredSpace();
}

void TForm1::Button2Click() {
  // The installer closes whether or not the game could start.
  std::ignore = StartGame(state_, services_.shell);
  // This passes through closeEvent, so the launcher hand-off is attempted here as well.
  close();
}

void TForm1::Button3Click() {
  // Held until the removal is over: a game started meanwhile would write into the folder.
  const InstanceGuard game(kGameInstanceLock, services_.lockFolder);
  // The lock is tested before the question, so nobody confirms a removal that cannot go ahead.
  // Both early returns release the lock and leave the window open.
  if (TellGameRunning(game, services_.dialogs)) return;
  if (!ConfirmRemoval(services_.dialogs, product_)) return;
  Button2->setEnabled(false);
  Button3->setEnabled(false);
  RemovalRequest request;
  request.variant = RemovalVariant::Setup;
  // The folder to clear is the recorded installation, while the list is looked for on the disc;
  // the uninstaller uses its own folder for both.
  request.folder = state_.InstallDir;
  request.listFolder = state_.SourceDir;
  request.keepSaves = CheckBox7->isChecked();
  request.applications = services_.applications;
  request.selfProgram = services_.selfProgram;
  ReportRemoval(services_.dialogs, RemoveInstallation(request, product_, services_.store));
  close();
}

void TForm1::Button4Click() {
  auto* viewer = new ReadmeViewer(files::Resolve(state_.SourceDir, "README.TXT"), this);
  // Each click opens another viewer. It is freed when closed, or with this window as its parent if
  // still open.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
}

void TForm1::Button5Click() {
  close();
}

void TForm1::setProgressMax(int max) {
  // A range of 0 to 0 would turn the bar into Qt's busy animation, so an empty job gets a maximum
  // of 1.
  ProgressBar1->setRange(0, std::max(max, 1));
}
void TForm1::setProgress(int position) {
  // QProgressBar ignores values outside its range; clamped, 120 of 100 shows a full bar.
  ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
}
void TForm1::stepProgress() {
  if (ProgressBar1->value() < ProgressBar1->maximum())
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}
void TForm1::processEvents() {
  QCoreApplication::processEvents();
}
void TForm1::setCaption(const std::string& caption) {
  setWindowTitle(Q(caption));
}
void TForm1::restoreControls() {
  // Cleared first, because UpdateInstallButton leaves Button1 alone while it is set. InstallGame
  // calls this with Button1Click still on the stack.
  installing_ = false;
  RestoreSetupControls();
  UpdateInstallButton();
}

}  // namespace qrl::setup
