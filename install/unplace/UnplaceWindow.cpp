/*
 * Offers two ways to remove the game and runs the chosen one from Button1Click. The simple removal
 * happens in this process: it takes the game's instance lock, asks, removes, reports and closes.
 * The full one starts another program through StartFullUninstall and leaves the work to it.
 * Handlers go through run, so an escaped exception ends in an error box.
 */
#include "install/unplace/UnplaceWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "install/common/Removal.h"
#include "install/common/Texts.h"
#include "install/common/qt/Guard.h"
#include "install/common/qt/ReadmeViewer.h"
#include "platform/qt/NoMinimise.h"

namespace qrl::unplace {
namespace {

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

template <typename W>
W* Place(W* widget, QWidget* parent, int x, int y, int w, int h) {
  widget->setParent(parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

}  // namespace

TForm1::TForm1(UnplaceServices services, const ProductSetting& product, QWidget* parent)
    : QWidget(parent, Qt::Dialog), services_(std::move(services)), product_(product) {
  // With no task bar a minimised uninstaller could not be brought back.
  RefuseMinimise(*this);
  // Set before FormCreate runs, since run uses the window title as the caption of its error box.
  setWindowTitle(Q("アンインストーラー"));
  setFont(InstallFont());
  setFixedSize(565, 125);
  RadioButton1 =
      Place(new QRadioButton(
                Q("簡易アンインストール（ディスク不要ですが、この実行ファイルだけが残ります）")),
            this, 16, 16, 409, 17);
  RadioButton1->setAutoExclusive(false);
  RadioButton1->setChecked(true);
  RadioButton2 =
      Place(new QRadioButton(Q("完全アンインストール（製品ディスクのセットアッププログラムから完全"
                               "なアンインストールを行います）")),
            this, 16, 40, 537, 17);
  RadioButton2->setAutoExclusive(false);
  Button1 = Place(new QPushButton(Q("実行")), this, 256, 72, 113, 41);
  Button2 = Place(new QPushButton(Q("終了")), this, 400, 72, 113, 41);
  CheckBox1 = Place(new QCheckBox(Q("セーブデータを残す")), this, 56, 80, 161, 17);
  connect(RadioButton1, &QRadioButton::clicked, this,
          [this] { run([this] { RadioButton1Click(); }); });
  connect(RadioButton2, &QRadioButton::clicked, this,
          [this] { run([this] { RadioButton2Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { run([this] { Button2Click(); }); });
  run([this] { FormCreate(); });
}

// Exceptions are shown in a message box and the window stays.
void TForm1::run(const std::function<void()>& handler) {
  Guarded(handler, [this](const std::string& what) {
    texts::Show(services_.dialogs, what, windowTitle().toStdString(), DialogIcon::Error);
  });
}

void TForm1::FormCreate() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->geometry();
    move((r.width() - width()) / 2, (r.height() - height()) / 2);
  }
  uninstallDir_ = services_.uninstallDir;
  // RemoveInstallation gets the folder with a closing slash: /opt/game and /opt/game/ both end up
  // as /opt/game/.
  if (uninstallDir_.empty() || uninstallDir_.back() != '/') uninstallDir_.push_back('/');
}

void TForm1::RadioButton1Click() {
  // Auto-exclusion is off, so a click on the checked button clears it; this sets it again and
  // keeps one choice on.
  RadioButton1->setChecked(true);
  RadioButton2->setChecked(false);
  CheckBox1->setEnabled(true);
}

void TForm1::RadioButton2Click() {
  RadioButton2->setChecked(true);
  RadioButton1->setChecked(false);
  // The tick is dropped, not remembered: going back to RadioButton1 enables the box but leaves it
  // clear.
  CheckBox1->setChecked(false);
  CheckBox1->setEnabled(false);
}

void TForm1::Button1Click() {
  if (RadioButton2->isChecked()) {
    // ExplainNoDisc runs only when the full removal could not be started, and its answer then
    // decides: true closes the window, false keeps it open for another try.
    if (StartFullUninstall(services_.mounts, services_.store, services_.shell, product_) ||
        ExplainNoDisc(services_.dialogs, product_)) {
      close();
    }
    return;
  }
  // Held until the removal is over: a game started meanwhile would write into the folder.
  const InstanceGuard game(kGameInstanceLock, services_.lockFolder);
  if (TellGameRunning(game, services_.dialogs)) return;
  // Refusing here releases the lock on return and leaves the window as it was.
  if (!ConfirmRemoval(services_.dialogs, product_)) return;
  Button1->setEnabled(false);
  Button2->setEnabled(false);
  RemovalRequest request;
  request.variant = RemovalVariant::Unplace;
  request.folder = uninstallDir_;
  // The simple removal works without the disc, so the list is looked for in the installation
  // itself.
  request.listFolder = uninstallDir_;
  request.keepSaves = CheckBox1->isChecked();
  request.applications = services_.applications;
  request.selfProgram = services_.selfProgram;
  ReportRemoval(services_.dialogs, RemoveInstallation(request, product_, services_.store));
  close();
}

void TForm1::Button2Click() {
  close();
}

}  // namespace qrl::unplace
