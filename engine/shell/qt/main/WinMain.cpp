// The engine program: one instance per user, the main form and the dialogs, the event loop.
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "devtools/DevTools.h"
#include "devtools/qt/DeveloperControls.h"
#include "devtools/qt/TForm3.h"
#include "devtools/qt/TForm4.h"
#include "devtools/qt/TForm5.h"
#include "devtools/qt/TForm7.h"
#include "engine/Engine.h"
#include "engine/shell/qt/QtEventPump.h"
#include "engine/shell/qt/TForm1.h"
#include "platform/Files.h"
#include "platform/GlyphSource.h"
#include "platform/InstanceGuard.h"
#include "platform/Shell.h"
#include "platform/SoundDevice.h"
#include "platform/qt/AppSetup.h"
#include "platform/qt/QtDialogs.h"
#include "screens/qt/TForm11.h"
#include "screens/qt/TForm2.h"
#include "screens/qt/TForm6.h"
#include "screens/qt/TForm9.h"

namespace {

using namespace qrl;

// A dialog made the first time it opens: most runs open few of them, and making them all
// before the window shows would hold its first frame back.
template <class Form>
class OnFirstUse {
 public:
  explicit OnFirstUse(std::function<std::unique_ptr<Form>()> make) : make_(std::move(make)) {}
  Form* operator->() {
    if (!form_) form_ = make_();
    return form_.get();
  }
  const Form* made() const { return form_.get(); }

 private:
  std::function<std::unique_ptr<Form>()> make_;
  std::unique_ptr<Form> form_;
};

// The developer aids' forms, made only in developer mode.
struct DeveloperForms {
  DeveloperForms(Engine& engine, QWidget* parent)
      : form4(engine, parent),
        form5(engine, parent),
        form7(engine, parent),
        form3(engine, form7, parent) {}
  TForm4 form4;
  TForm5 form5;
  TForm7 form7;
  TForm3 form3;
};

}  // namespace

int main(int argc, char** argv) {
  // Large blocks (pictures, layers) each get their own mapping at every size: a black layer
  // takes memory only where it is drawn on, and a freed picture goes back to the system.
  // Left to itself the allocator raises this limit after the first such block is freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  InstanceGuard mutex(kGameInstanceLock);
  if (!mutex.acquired()) return 1;

  std::vector<std::string> args(argv + 1, argv + argc);

  // Opening the sound output (SDL, the sound server, the session bus) takes a while; it runs
  // beside the window system's start and is waited for before anything asks for sound.
  auto openingSound =
      std::async(std::launch::async, [] { return std::make_unique<SdlSoundOutput>(); });
  // So does loading the font configuration, which the window's first text needs.
  auto loadingFonts = std::async(std::launch::async, LoadFontConfiguration);
  // The menu bar stays in the window, where the picture's layout has it; offering it to the
  // desktop as a global menu would first wait on the session bus, before the first frame.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication app(argc, argv);
  UseGameIcon(files::ProgramFolder());
  UseJapaneseQtTexts();
  QtEventPump pump;
  PresentingClock clock(pump);
  Random random;
  SettingsStore store;
  QtDialogs dialogs;
  const std::unique_ptr<SdlSoundOutput> soundOutput = openingSound.get();
  PosixShell shell;
  FreeTypeGlyphSource glyphs;
  Platform platform{
      clock, random, pump, store, dialogs, glyphs, files::ProgramFolder(), soundOutput->device(),
      shell};
  Engine engine(platform);
  // "--dev" switches the developer aids on; the engine sees the other arguments.
  if (const auto dev = std::find(args.begin(), args.end(), "--dev"); dev != args.end()) {
    engine.dev.DeveloperMode = true;
    args.erase(dev);
  }

  loadingFonts.get();
  TForm1 form1(engine, pump);
  dialogs.setParent(&form1);
  OnFirstUse<TForm2> form2([&] { return std::make_unique<TForm2>(engine, &form1); });
  OnFirstUse<TForm6> form6([&] { return std::make_unique<TForm6>(&form1); });
  OnFirstUse<TForm9> form9([&] { return std::make_unique<TForm9>(engine, &form1); });
  OnFirstUse<TForm11> form11([&] { return std::make_unique<TForm11>(engine, &form1); });
  form1.FollowActiveForm([&]() -> const QWidget* { return form9.made(); },
                         [&]() -> const QWidget* { return form11.made(); });
  form1.slotDialog = [&form9](int mode) { form9->ShowSlotDialog(mode); };
  form1.nameDialog = [&form2] { form2->ShowNameDialog(); };
  form1.settingsDialog = [&form11] { form11->ShowSettingsDialog(); };
  form1.slotNameDialog = [&form6](std::string_view name) {
    return form6->ShowSlotNameDialog(name);
  };
  std::optional<DeveloperForms> developer;
  if (engine.dev.DeveloperMode) {
    developer.emplace(engine, &form1);
    form1.ShowDeveloperControls(*new DeveloperControls(engine, developer->form3, developer->form4,
                                                       developer->form5, &form1));
  }

  form1.FormCreate(args);
  form1.show();
  app.exec();
  return 0;
}
