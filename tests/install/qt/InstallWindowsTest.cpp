#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "install/common/Texts.h"
#include "install/common/qt/ReadmeViewer.h"
#include "install/setup/SetupWindow.h"
#include "install/unplace/UnplaceWindow.h"
#include "platform/InstanceGuard.h"
#include "platform/TextCodec.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Fakes.h"

namespace qrl::test {
namespace {

// The scripted answers, with a look at the windows each time a dialog shows.
class ObservedDialogs final : public Dialogs {
 public:
  explicit ObservedDialogs(ScriptedDialogs& inner) : inner_(inner) {}
  DialogResult message(std::string_view text, std::string_view caption, DialogIcon icon,
                       DialogButtons buttons) override {
    if (onShow) onShow(Cp932ToUtf8(text));
    return inner_.message(text, caption, icon, buttons);
  }
  std::function<void(const std::string&)> onShow;

 private:
  ScriptedDialogs& inner_;
};

struct WindowsTest : InstallFixture, testing::Test {
  RecordingShell shell;
  Mounts mounts{dir.file("no-table")};
  ObservedDialogs observed{dialogs};
  std::string lockFolder = dir.file("run");

  WindowsTest() { std::filesystem::create_directories(lockFolder); }

  std::unique_ptr<setup::TForm1> NewSetup() {
    auto form = std::make_unique<setup::TForm1>(setup::SetupServices{
        store, observed, shell, mounts, apps, disc, home, "/proc/self/exe", lockFolder});
    form->show();
    return form;
  }
  std::unique_ptr<unplace::TForm1> NewUnplace(const std::string& folder) {
    auto form = std::make_unique<unplace::TForm1>(unplace::UnplaceServices{
        store, observed, shell, mounts, apps, folder, folder + "/unplace", lockFolder});
    form->show();
    return form;
  }
  std::string lastText() const {
    return dialogs.shown.empty() ? std::string() : Cp932ToUtf8(dialogs.shown.back().text);
  }
};

TEST_F(WindowsTest, BothProgramsAreBuiltFromTheOneProductSetting) {
  auto s = NewSetup();
  auto u = NewUnplace(target);
  EXPECT_EQ(s->product().ProductTitle, u->product().ProductTitle);
  EXPECT_EQ(s->product().ProductId, u->product().ProductId);
  EXPECT_EQ(s->windowTitle().toStdString(), std::string(kProductSetting.ProductTitle) + " Setup");
}

// The folder browser and the uninstaller's window have no minimise box: a minimise the window
// manager offers anyway is undone, with the installer's window it took along.
TEST_F(WindowsTest, InstallersRefuseToBeMinimised) {
  auto s = NewSetup();
  bool browserMinimised = true, setupMinimised = true;
  QTimer::singleShot(0, [&] {
    QWidget* browser = QApplication::activeModalWidget();
    ASSERT_NE(browser, nullptr);
    browser->setWindowState(Qt::WindowMinimized);
    s->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    browserMinimised = browser->isMinimized();
    setupMinimised = s->isMinimized();
    browser->close();
  });
  EXPECT_EQ(s->chooseFolder(), std::nullopt);
  EXPECT_FALSE(browserMinimised);
  EXPECT_FALSE(setupMinimised);

  auto u = NewUnplace(target);
  u->setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_FALSE(u->isMinimized());
  EXPECT_TRUE(u->isVisible());
}

TEST_F(WindowsTest, SetupOffersTheDefaultTargetAndPathModeCancelKeepsIt) {
  auto s = NewSetup();
  EXPECT_FALSE(s->Button2->isEnabled());
  EXPECT_FALSE(s->Button3->isEnabled());
  EXPECT_EQ(s->Edit1->text().toStdString(), target);
  EXPECT_TRUE(s->Button1->isEnabled());

  s->chooseFolder = [] { return std::nullopt; };
  s->RadioButton2->click();
  EXPECT_TRUE(s->RadioButton2->isChecked());
  EXPECT_EQ(s->Edit1->text().toStdString(), target);

  s->chooseFolder = [this] { return std::optional<std::string>(home + "/"); };
  s->Button6->click();
  EXPECT_EQ(s->Edit1->text().toStdString(), home + "/" + std::string(product.ProductTitle));
}

// Install through the window, then remove with the installed uninstaller's window.
TEST_F(WindowsTest, InstallThenUninstallThroughTheWindows) {
  auto s = NewSetup();
  s->Button1->click();
  ASSERT_TRUE(Exists(target + "/unplace"))
      << (dialogs.shown.empty() ? "" : Cp932ToUtf8(dialogs.shown.back().text));
  EXPECT_TRUE(s->Button2->isEnabled());
  EXPECT_EQ(s->Button1->text().toStdString(), "インストール開始");

  s->Button2->click();  // game start closes the window and hands off once
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, target + "/qrl");
  EXPECT_EQ(shell.started[0].workFolder, target + "/");
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(store.readString(kLauncherRegistryKey, kLauncherSection, "TEST", ""), "setup -DelReq");

  // A new start knows the installation.
  auto again = NewSetup();
  EXPECT_TRUE(again->Button3->isEnabled());

  WriteFile(target + "/save0.dat", "s");
  auto u = NewUnplace(target);
  u->CheckBox1->setChecked(true);
  u->Button1->click();
  EXPECT_FALSE(u->isVisible());
  EXPECT_TRUE(Exists(target + "/save0.dat"));
  EXPECT_TRUE(Exists(target + "/unplace"));
  EXPECT_FALSE(Exists(target + "/qrl"));
  EXPECT_EQ(storeValue("GameDir"), "<none>");
  EXPECT_FALSE(Exists(menuFolder()));
  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(texts::kRemoveDone));
}

// The controls as the window shows them behind each dialog.
struct ControlsSeen {
  std::string text, button1;
  bool closeEnabled, startEnabled;
};

// The completion message and the abort question come after the install button reads
// "インストール開始" again and the controls are back.
TEST_F(WindowsTest, InstallEndsWithItsControlsRestoredBeforeTheLastMessage) {
  auto s = NewSetup();
  std::vector<ControlsSeen> seen;
  observed.onShow = [&](const std::string& text) {
    seen.push_back(
        {text, s->Button1->text().toStdString(), s->Button5->isEnabled(), s->Button2->isEnabled()});
  };
  s->Button1->click();
  ASSERT_EQ(lastText(), texts::kInstallDone);
  EXPECT_EQ(seen.back().button1, texts::kStartInstall);
  EXPECT_TRUE(seen.back().closeEnabled);
  EXPECT_TRUE(seen.back().startEnabled);

  // Again over the played game, with an archive large enough to be copied in chunks, between
  // which "中断" is pressed.
  WriteFile(target + "/save0.dat", "flags");
  WriteFile(disc + "/zv_bgm.qrl", std::string(9 << 20, 'b'));
  QTimer::singleShot(0, s.get(), [&] { s->Button1->click(); });
  s->Button1->click();
  ASSERT_EQ(lastText(), texts::kInstallAborted);
  EXPECT_EQ(seen.back().button1, texts::kStartInstall);
  EXPECT_TRUE(seen.back().closeEnabled);
  EXPECT_FALSE(seen.back().startEnabled);

  // The copies are taken back, the saves stay, and nothing offers the broken game any more.
  EXPECT_FALSE(Exists(target + "/zv_bgm.qrl"));
  EXPECT_EQ(ReadText(target + "/save0.dat"), "flags");
  EXPECT_FALSE(s->Button2->isEnabled());
  EXPECT_FALSE(NewSetup()->Button2->isEnabled());
  EXPECT_FALSE(Exists(menuFolder()));
}

// While the game runs (it holds its instance lock) neither uninstaller removes anything: each
// asks the player to quit it first. While one removes, the game cannot start.
TEST_F(WindowsTest, UninstallWaitsUntilTheGameHasQuit) {
  NewSetup()->Button1->click();
  ASSERT_TRUE(Exists(target + "/qrl"));
  auto game = std::make_unique<InstanceGuard>(kGameInstanceLock, lockFolder);
  ASSERT_TRUE(game->acquired());

  auto s = NewSetup();
  s->Button3->click();
  EXPECT_EQ(lastText(), texts::kGameRunning);
  EXPECT_TRUE(s->isVisible());
  auto u = NewUnplace(target);
  const size_t shown = dialogs.shown.size();
  u->Button1->click();
  EXPECT_EQ(dialogs.shown.size(), shown + 1);  // no removal question
  EXPECT_EQ(lastText(), texts::kGameRunning);
  EXPECT_TRUE(u->isVisible());
  EXPECT_TRUE(Exists(target + "/qrl"));
  EXPECT_EQ(storeValue("GameDir"), target + "/");

  game.reset();
  bool gameCouldStart = true;
  observed.onShow = [&](const std::string&) {
    gameCouldStart = InstanceGuard(kGameInstanceLock, lockFolder).acquired();
  };
  u->Button1->click();
  EXPECT_FALSE(gameCouldStart);
  EXPECT_FALSE(Exists(target + "/qrl"));
  EXPECT_EQ(lastText(), texts::kRemoveDone);
  EXPECT_FALSE(u->isVisible());
}

TEST_F(WindowsTest, FullModeWithoutDiscStaysOpenOnCancel) {
  auto u = NewUnplace(target);
  u->RadioButton2->click();
  EXPECT_FALSE(u->CheckBox1->isEnabled());
  dialogs.answers = {DialogResult::Cancel};
  u->Button1->click();
  EXPECT_TRUE(u->isVisible());
  u->Button1->click();  // OK this time
  EXPECT_FALSE(u->isVisible());
  EXPECT_TRUE(shell.started.empty());
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

TEST_F(WindowsTest, ReadmeShowsTheDiscReadmeDecodedFromCp932) {
  auto s = NewSetup();
  s->Button4->click();
  const auto viewers = s->findChildren<ReadmeViewer*>();
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_EQ(viewers[0]->text().toStdString(), "お読みください");
}

}  // namespace
}  // namespace qrl::test
