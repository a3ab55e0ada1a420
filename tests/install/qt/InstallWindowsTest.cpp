#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "install/common/Texts.h"
#include "install/common/qt/ReadmeViewer.h"
#include "install/setup/SetupWindow.h"
#include "install/unplace/UnplaceWindow.h"
#include "platform/TextCodec.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Fakes.h"

namespace qrl::test {
namespace {

struct WindowsTest : InstallFixture, testing::Test {
  RecordingShell shell;
  Mounts mounts{dir.file("no-table")};

  std::unique_ptr<setup::TForm1> NewSetup() {
    auto form = std::make_unique<setup::TForm1>(
        setup::SetupServices{store, dialogs, shell, mounts, apps, disc, home, "/proc/self/exe"});
    form->show();
    return form;
  }
  std::unique_ptr<unplace::TForm1> NewUnplace(const std::string& folder) {
    auto form = std::make_unique<unplace::TForm1>(
        unplace::UnplaceServices{store, dialogs, shell, mounts, apps, folder, folder + "/unplace"});
    form->show();
    return form;
  }
};

TEST_F(WindowsTest, BothProgramsAreBuiltFromTheOneProductSetting) {
  auto s = NewSetup();
  auto u = NewUnplace(target);
  EXPECT_EQ(s->product().ProductTitle, u->product().ProductTitle);
  EXPECT_EQ(s->product().ProductId, u->product().ProductId);
  EXPECT_EQ(s->windowTitle().toStdString(), std::string(kProductSetting.ProductTitle) + " Setup");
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
