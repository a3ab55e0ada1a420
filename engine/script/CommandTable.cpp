// The command table of "@" and "*" lines: each keyword with what it runs, in table order.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Expressions.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/Prompt.h"
#include "engine/script/ScreenEffects.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "engine/script/TextScan.h"
#include "platform/Shell.h"
#include "screens/ConfigScreen.h"
#include "screens/Gallery.h"
#include "screens/MapControl.h"
#include "screens/Recollection.h"
#include "screens/SaveSlots.h"
#include "screens/SceneTree.h"
#include "screens/Screens.h"
#include "screens/SequenceRoll.h"
#include "screens/StaffRoll.h"
#include "stage/BackgroundAnimation.h"
#include "stage/Effects.h"
#include "stage/FrameMovie.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/SpriteObjects.h"
#include "stage/Stage.h"
#include "stage/Transitions.h"
#include "stage/Video.h"
#include "stage/sound/Sound.h"

namespace qrl {

// What each command runs, named after its keyword; "char " runs Spr.
struct CommandHandlers {
  using Step = Commands::Step;

  // Shows the picture with TransitionDeferred cleared, where "grb" sets it, then turns a stop
  // request raised meanwhile into the result: a click or a close ends this pass with Return,
  // anything else lets the script continue.
  static Step Gra(Commands& c, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.TransitionDeferred = 0;
    e.stage.scene.ShowPicture(a.arg);
    // Kept in a local because the request is cleared before the result is worked out from it.
    const int32_t abort = e.run.AbortRequest;
    if (abort == AbortByClose) c.AskQuitAfterPicture();
    // Cleared after the quit question, so neither the old request nor one raised while the
    // question was open reaches the next command that tests AbortRequest.
    e.run.AbortRequest = NoAbort;
    return abort == AbortByClick || abort == AbortByClose ? Step::Return : Step::Continue;
  }

  static Step Music(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.sounds.ChangeBgm(ReadNumber(a.arg));
    return Step::Continue;
  }

  // VoiceCommand does more than play the sound: it adds the name to the page's voice list and
  // writes an "@" entry to the backlog. Once the player names differ from the defaults, it prefers
  // the sound named with an "X" at the end, if there is one.
  static Step Cv(Commands& c, Engine&, const Commands::CommandLine& a) {
    c.VoiceCommand(a.arg);
    return Step::Continue;
  }

  static Step Go(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.GotoLabel(a.arg);
    return Step::Continue;
  }

  static Step Clrb(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.ClearSprites(a.arg);
    return Step::Continue;
  }

  static Step Select(Commands&, Engine& e, const Commands::CommandLine& a) {
    // The preselection is an expression and counts only after a blank: "select 2" evaluates "2",
    // while a bare "select" or one followed by another byte gives 0. a.arg would not do here, as
    // it skips one separator byte of any kind.
    int32_t preselect =
        a.text.size() > a.keyword.size() && a.text[a.keyword.size()] == ' '
            ? e.script.expressions.EvaluateExpression(a.text.substr(a.keyword.size() + 1))
            : 0;
    // With a preselection, skip and auto mode are left as they are; only an open choice stops
    // them.
    if (preselect == 0) e.script.interpreter.StopSkipAndAuto(0);
    e.script.interpreter.FetchNextLine = 1;
    e.script.choices.ShowChoices(preselect);
    return Step::Return;
  }

  static Step Clickmap(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.StopSkipAndAuto(0);
    e.script.choices.LoadClickMap(a.arg);
    e.script.choices.ReadClickMapOptions();
    return Step::Return;
  }

  static Step Switch(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.choices.SwitchBlock(a.arg);
    return Step::Return;
  }

  // ChainScript empties the call stack once the new script has loaded, so a later "end" finds no
  // caller to go back to. If loading fails, the stack stays and a given label is looked up in the
  // current script.
  static Step Chain(Commands& c, Engine&, const Commands::CommandLine& a) {
    return c.ChainScript(a.text.substr(std::min(a.text.size(), a.keyword.size())));
  }

  static Step WaitVEnd(Commands&, Engine& e, const Commands::CommandLine&) {
    // The wait is armed only when there is audio; without it the flag is left alone, so the story
    // is not made to wait for a voice here.
    if (e.sound.AudioPresent) e.script.interpreter.VoiceWait = true;
    return Step::Return;
  }

  static Step Spr(Commands&, Engine& e, const Commands::CommandLine& a) {
    // The inner call runs first: it takes in the new sprite list and returns the effect with which
    // UpdateScreen then shows it. The editor is told last, so it reads the list and count as they
    // are after the change.
    e.stage.scene.UpdateScreen(e.stage.scene.SetSpriteList(a.arg));
    e.dev.editor.NoteSprites(e.stage.scene.SpriteListText, e.stage.scene.SpriteCount);
    return Step::Continue;
  }

  static Step Calc(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.expressions.ExecuteAssignments(a.arg);
    return Step::Continue;
  }

  // Gets the whole line, not the argument, because IfCommand skips the four bytes of "@if "
  // itself. Its result must be passed on: Redispatch means that it has put the then-part into
  // LineBuffer as a new line to run.
  static Step If(Commands& c, Engine&, const Commands::CommandLine& a) {
    return c.IfCommand(a.line);
  }

  static Step Ptset(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.DrawPartsRect(a.arg);
    return Step::Continue;
  }

  // CallScript takes the return position before loading, since loading replaces the script text,
  // and pushes it with the caller's name only on success. "end" pops that pair again.
  static Step Call(Commands& c, Engine&, const Commands::CommandLine& a) {
    return c.CallScript(a.text.substr(std::min(a.text.size(), a.keyword.size())));
  }

  // Goes back to the caller while the call stack holds one. At depth 0 it ends a gallery or
  // recollection replay instead, and does nothing more when no replay runs.
  static Step End(Commands& c, Engine&, const Commands::CommandLine&) {
    return c.ReturnFromScript();
  }

  // ModeCommand only compares the number with the current mode. If they differ, mode 1 becomes 0
  // and any other mode becomes 1; if they are equal, the text grid and the mode stay, and just the
  // text colour and the window backdrop are reset.
  static Step Mode(Commands& c, Engine&, const Commands::CommandLine& a) {
    c.ModeCommand(ReadNumber(a.arg));
    return Step::Return;
  }

  static Step Load(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.StopSkipAndAuto(0);
    // Both "load" and "load " open the dialog: the first has nothing after the keyword, the second
    // has an argument that is empty. "load 99" asks about the quick load, and any other number
    // only stops skip and auto mode.
    if (!a.argFollows || a.arg.empty()) {
      e.screens.saveSlots.OpenSaveLoadDialog(0);
    } else if (ReadNumber(a.arg) == 99) {
      e.script.prompt.ShowPrompt(texts::kQuickLoadQuestion, PromptKind::QuickLoad);
    }
    return Step::Return;
  }

  // Resets more than "rec" does: that command clears FlagBitsF and the 1000 V values but leaves
  // FlagBitsT alone.
  static Step Gameinit(Commands&, Engine& e, const Commands::CommandLine&) {
    e.script.FlagBitsF.ClearAll();
    e.script.FlagBitsT.ClearAll();
    for (int i = 0; i < 1000; ++i) e.script.vars.V(i) = 0;
    // These three must follow the loop, which has just zeroed V(200) to V(202) along with the
    // rest; the G values are not touched here and so carry over.
    e.script.vars.V(200) = e.script.vars.G(6);
    e.script.vars.V(201) = e.script.vars.G(7);
    e.script.vars.V(202) = e.script.vars.G(8);
    e.stage.effects.MoveSprites("INIT");
    return Step::Continue;
  }

  // Uses the same ShowPicture as "gra" but with the transition marked as deferred, and it does not
  // look at AbortRequest, so the script continues in every case.
  static Step Grb(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.TransitionDeferred = 1;
    e.stage.scene.ShowPicture(a.arg);
    return Step::Continue;
  }

  static Step WinClose(Commands&, Engine& e, const Commands::CommandLine&) {
    if (e.script.InWindowMode() && e.stage.messageWindow.WindowShown())
      e.stage.messageWindow.CloseMessageWindow();
    return Step::Continue;
  }

  // While skipping with the effect cut switched on, the effect is left out, but the result is
  // Return either way, so the flow of the script does not depend on that setting.
  static Step Special(Commands& c, Engine& e, const Commands::CommandLine& a) {
    if (!c.EffectCut()) e.script.screenEffects.RunSpecialEffect(a.arg);
    return Step::Return;
  }

  // GameCleared adds one to the stored clear count, stopping at INT32_MAX, and writes it both
  // under the counter's own key and to the game's settings, so the two places must be kept in
  // step.
  static Step Gameclr(Commands& c, Engine&, const Commands::CommandLine&) {
    c.GameCleared();
    return Step::Continue;
  }

  static Step Partsload(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.LoadPartsPicture(a.arg);
    return Step::Continue;
  }

  // The story waits at a video that plays: what follows runs once it is down, so a save made
  // meanwhile holds this page, and a dialog open when it ends holds the story there.
  static Step Movie(Commands& c, Engine& e, const Commands::CommandLine& a) {
    c.PlayMovie(a.arg);
    // Read after the call: if the panel is not up by then, there is nothing to wait for and the
    // script goes straight on.
    return e.stage.video.Panel2Visible ? Step::Return : Step::Continue;
  }

  // ReadMark ignores numbers outside 0 to 80000. A mark met for the first time is set and, if the
  // player wants skipping to stop at unread text, ends the skip; a mark already set makes the text
  // count as read.
  static Step Mark(Commands& c, Engine&, const Commands::CommandLine& a) {
    c.ReadMark(ReadNumber(a.arg));
    return Step::Continue;
  }

  static Step Bg(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.ShowBackground(a.arg);
    return Step::Continue;
  }

  // SceneImage has to be filled first, because ScreenImage is copied from it; the overlay's alpha
  // is set to 0 in between, so the fixed picture starts without an overlay.
  static Step Fix(Commands&, Engine& e, const Commands::CommandLine&) {
    e.stage.SceneImage.copyFrom(e.PB.picture(), 0, 0, 0, 0, Stage::kLayerWidth,
                                Stage::kLayerHeight);
    e.script.vars.S(SysVar::OverlayAlpha) = 0;
    e.stage.ScreenImage.copyFrom(e.stage.SceneImage);
    return Step::Continue;
  }

  static Step Sleep(Commands&, Engine& e, const Commands::CommandLine& a) {
    // Skip and auto mode pass over the pause altogether, so WaitCounter is not touched.
    if (e.run.Skipping() || e.script.AutoLevel() != 0) return Step::Continue;
    // Whole passes of 30, rounded down: 1000 gives 33, while 20 gives 0 and so ends up as the wait
    // for a click.
    int32_t passes = ReadNumber(a.arg) / 30;
    // Nothing to count down (or a count that would never end): wait for a click.
    e.script.interpreter.WaitCounter = passes > 0 ? passes : -1;
    return Step::Return;
  }

  static Step Seltree(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.StopSkipAndAuto(0);
    e.screens.sceneTree.ShowSelTree(ReadNumber(a.arg));
    return Step::Return;
  }

  // "3 abc" puts "abc" into slot 3, and a lone "3" or "3 " empties it. The slots are shared: "call
  // $3" takes its script name from slot 3, and "setname" compares slots 0 to 2 with the default
  // player names.
  static Step String(Commands&, Engine& e, const Commands::CommandLine& a) {
    // One digit, a blank, the text; any other index is refused.
    if (!a.arg.empty() && IsDigit(a.arg[0]))
      e.script.ScriptStrings[static_cast<size_t>(a.arg[0] - '0')] =
          a.arg.size() > 2 ? a.arg.substr(2) : "";
    return Step::Continue;
  }

  static Step Direct(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.DrawPictureDirect(a.arg);
    return Step::Continue;
  }

  static Step Save(Commands&, Engine& e, const Commands::CommandLine&) {
    e.script.interpreter.StopSkipAndAuto(0);
    e.screens.saveSlots.OpenSaveLoadDialog(1);
    return Step::Return;
  }

  static Step Break(Commands&, Engine& e, const Commands::CommandLine&) {
    e.script.interpreter.StopSkip();
    e.script.interpreter.StopSkipAndAuto(1);
    return Step::Return;
  }

  static Step WinOpen(Commands&, Engine& e, const Commands::CommandLine&) {
    e.stage.messageWindow.OpenMessageWindow();
    return Step::Continue;
  }

  // Writes slot 9 of ScriptStrings, the same one that "string 9 ..." sets, so the later of the two
  // wins.
  static Step Title(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.ScriptStrings[9] = a.arg;
    return Step::Continue;
  }

  // Keeps LineStart, not the read position in the script text, as the place where a save resumes.
  static Step Backto(Commands&, Engine& e, const Commands::CommandLine&) {
    e.script.vars.S(SysVar::SaveResumePosition) = e.script.interpreter.LineStart;
    return Step::Continue;
  }

  static Step Map(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.screens.mapControl.OpenMapControl(a.arg);
    e.script.interpreter.StopSkipAndAuto(0);
    return Step::Return;
  }

  static Step BgAnim(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.backgroundAnimation.RunBgAnim(a.arg);
    return Step::Continue;
  }

  static Step Roll(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.StopSkipAndAuto(1);
    e.screens.staffRoll.PlayStaffRoll(a.arg);
    return Step::Return;
  }

  static Step Anim(Commands&, Engine& e, const Commands::CommandLine& a) {
    // "animq" is not a keyword of its own: it matches "anim", and the letter after it, in either
    // case, picks the scaled player.
    if (a.text.size() > a.keyword.size() &&
        (a.text[a.keyword.size()] == 'q' || a.text[a.keyword.size()] == 'Q')) {
      // Skips the "q" and one separator. In "animq abc" the keyword is 4 bytes long, so the
      // argument starts at 6; a.arg would start at 5, on the blank. A bare "animq" has only 5
      // bytes, and the check below then passes an empty view, since substr past the end throws.
      size_t at = a.keyword.size() + 2;
      e.stage.frameMovie.PlayScaledFrameMovie(at <= a.text.size() ? a.text.substr(at)
                                                                  : std::string_view());
    } else {
      e.stage.frameMovie.PlayFrameMovie(a.arg, 0);
    }
    return Step::Return;
  }

  // The effect runs to its end inside this call. With "shake 1,10" the picture moves sideways by
  // 10, -8, 6, -4 and 2 if each wait reports one frame; more frames reported make the distance
  // shrink faster, so a slow machine does not stretch the shake.
  static Step Shake(Commands& c, Engine&, const Commands::CommandLine& a) {
    if (!c.EffectCut()) c.Shake(a.arg);
    return Step::Return;
  }

  // Blocks count from 0, so "cjmp 1" runs the second. Without a number the choice follows
  // PlayerNamesChanged: block 0 for the default names, block 1 for changed ones. A negative number
  // leaves the script position where it is.
  static Step Cjmp(Commands& c, Engine&, const Commands::CommandLine& a) {
    c.CaseJump(a.line, a.argFollows ? a.arg : std::string_view());
    return Step::Continue;
  }

  // SetNameCommand locks input around the name dialog and afterwards sets PlayerNamesChanged if
  // one of the three names differs from its default. "cv" and a bare "cjmp" depend on that value.
  static Step Setname(Commands& c, Engine&, const Commands::CommandLine&) {
    c.SetNameCommand();
    return Step::Return;
  }

  static Step Ovr(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.SetOverlay(a.arg);
    e.stage.messageWindow.ForgetWindow();
    return Step::Return;
  }

  static Step Viewer(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.interpreter.StopSkipAndAuto(1);
    e.screens.gallery.OpenGalleryView(a.arg);
    return Step::Return;
  }

  // SoundEffect also drops effects whose class is switched off: names starting with SEH0 to SEH4
  // are checked against SoundSettings 13 to 17, so "seh2" looks at entry 15.
  static Step Se(Commands& c, Engine&, const Commands::CommandLine& a) {
    if (!c.EffectCut()) c.SoundEffect(a.arg);
    return Step::Continue;
  }

  // Has no EffectCut test, unlike "se": a loop is still started while skipping, since it may have
  // to be heard after the skip has ended.
  static Step Seloop(Commands& c, Engine&, const Commands::CommandLine& a) {
    c.SoundEffect(a.arg);
    return Step::Continue;
  }

  static Step Seoff(Commands&, Engine& e, const Commands::CommandLine&) {
    e.sound.StopSeLoop();
    return Step::Continue;
  }

  static Step Exitgame(Commands&, Engine& e, const Commands::CommandLine&) {
    e.window->RequestClose();
    return Step::Return;
  }

  // In choice record mode 2 only the replay index goes back to 0 and the recorded count is kept;
  // in any other mode a new recording starts with mode 1 and a count of 0. Flags and V values are
  // cleared in both cases.
  static Step Rec(Commands& c, Engine&, const Commands::CommandLine&) {
    c.RecordCommand();
    return Step::Continue;
  }

  static Step TwSet(Commands&, Engine& e, const Commands::CommandLine& a) {
    // The text goes whether the window is being shown or hidden; any number other than 0 shows it.
    e.script.messagePage.ClearTextGrid();
    e.stage.messageWindow.SetWindowShown(ReadNumber(a.arg) != 0);
    return Step::Continue;
  }

  // Ends a replay without looking at the call stack, where "end" would first go back to the
  // caller. Outside a replay it just returns.
  static Step Exit(Commands& c, Engine&, const Commands::CommandLine&) {
    c.EndOfReplay();
    return Step::Return;
  }

  // Takes the text right behind "obj_" instead of a.arg, which drops one byte as a separator:
  // "obj_abc" has to arrive as "abc", not "bc".
  static Step Obj(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.spriteObjects.RunObjectCommand(
        a.text.substr(std::min(a.text.size(), a.keyword.size())));
    return Step::Continue;
  }

  static Step Sroll(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.screens.sequenceRoll.PlaySequenceRoll(a.arg);
    return Step::Return;
  }

  static Step Scroll(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.scene.ScrollPicture(a.arg);
    return Step::Return;
  }

  static Step Kaisou(Commands&, Engine& e, const Commands::CommandLine&) {
    e.screens.recollection.OpenRecollection();
    return Step::Return;
  }

  static Step Chgprm(Commands&, Engine& e, const Commands::CommandLine&) {
    e.screens.mapControl.RefreshAfterParameterChange();
    return Step::Return;
  }

  static Step Cgfull(Commands&, Engine& e, const Commands::CommandLine&) {
    // Bounded by the gallery's own name list, so the marks set are exactly the indices that list
    // has.
    for (size_t i = 0; i < e.screens.gallery.CgNames.size(); ++i)
      e.script.SetCgSeen(static_cast<int>(i));
    return Step::Return;
  }

  static Step Effect(Commands& c, Engine& e, const Commands::CommandLine& a) {
    if (!c.EffectCut()) e.stage.effects.PlayEffectScript(a.arg);
    return Step::Return;
  }

  static Step Vend(Commands& c, Engine& e, const Commands::CommandLine&) {
    if (e.screens.ReplayKind != 0) c.EndOfReplay();
    return Step::Return;
  }

  static Step Manpu(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.effects.StartManpu(a.arg);
    return Step::Continue;
  }

  // Passes its argument to the same MoveSprites that "gameinit" calls with "INIT".
  static Step Sprmv(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.effects.MoveSprites(a.arg);
    return Step::Return;
  }

  static Step Efxanim(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.stage.effects.PlayEfxAnim(a.arg);
    return Step::Return;
  }

  static Step Wipeset(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.archives.LoadPicture(a.arg, e.stage.WipeMask);
    return Step::Return;
  }

  static Step Config(Commands&, Engine& e, const Commands::CommandLine&) {
    e.screens.configScreen.OpenConfig();
    return Step::Return;
  }

  static Step Web(Commands&, Engine& e, const Commands::CommandLine& a) {
    // Only web addresses, opened by the desktop; never a file or a program.
    if (IsWebUrl(a.arg)) e.platform.shell.openUrl(a.arg);
    return Step::Return;
  }

  static Step Fadein(Commands&, Engine& e, const Commands::CommandLine& a) {
    // The speed has to be stored before the update, as the cross-fade takes it from there; it
    // stays set afterwards.
    e.script.vars.S(SysVar::TransitionSpeed) = ReadNumber(a.arg);
    e.stage.scene.UpdateScreen(effect::CrossFadeAtSpeed);
    return Step::Continue;
  }

  static Step Fadeout(Commands&, Engine& e, const Commands::CommandLine& a) {
    e.script.vars.S(SysVar::TransitionSpeed) = ReadNumber(a.arg);
    // A fixed argument in the form "gra" takes. TransitionDeferred is not set here, so it keeps
    // the value the last "gra" or "grb" gave it, unless something else has changed it since.
    e.stage.scene.ShowPicture("S000,3");
    return Step::Continue;
  }
};

// In table order: a line runs the first keyword that opens it, so "exitgame" stands before
// "exit", and "end" also takes "endroll".
const Commands::CommandRow Commands::kCommandTable[] = {
    {"gra ", CommandHandlers::Gra},
    {"music ", CommandHandlers::Music},
    {"cv ", CommandHandlers::Cv},
    {"go ", CommandHandlers::Go},
    {"clrb", CommandHandlers::Clrb},
    {"select", CommandHandlers::Select},
    {"clickmap ", CommandHandlers::Clickmap},
    {"switch", CommandHandlers::Switch},
    {"chain ", CommandHandlers::Chain},
    {"wait_v_end", CommandHandlers::WaitVEnd},
    {"spr ", CommandHandlers::Spr},
    {"calc ", CommandHandlers::Calc},
    {"if ", CommandHandlers::If},
    {"ptset ", CommandHandlers::Ptset},
    {"call ", CommandHandlers::Call},
    {"end", CommandHandlers::End},
    {"mode ", CommandHandlers::Mode},
    {"load", CommandHandlers::Load},
    {"gameinit", CommandHandlers::Gameinit},
    {"grb ", CommandHandlers::Grb},
    {"win_close", CommandHandlers::WinClose},
    {"special ", CommandHandlers::Special},
    {"gameclr", CommandHandlers::Gameclr},
    {"partsload ", CommandHandlers::Partsload},
    {"movie ", CommandHandlers::Movie},
    {"mark ", CommandHandlers::Mark},
    {"bg ", CommandHandlers::Bg},
    {"fix", CommandHandlers::Fix},
    {"sleep ", CommandHandlers::Sleep},
    {"seltree", CommandHandlers::Seltree},
    {"string ", CommandHandlers::String},
    {"direct ", CommandHandlers::Direct},
    {"save", CommandHandlers::Save},
    {"break", CommandHandlers::Break},
    {"win_open", CommandHandlers::WinOpen},
    {"title ", CommandHandlers::Title},
    {"backto", CommandHandlers::Backto},
    {"map", CommandHandlers::Map},
    {"bg_anim", CommandHandlers::BgAnim},
    {"roll ", CommandHandlers::Roll},
    {"anim", CommandHandlers::Anim},
    {"shake", CommandHandlers::Shake},
    {"cjmp", CommandHandlers::Cjmp},
    {"setname", CommandHandlers::Setname},
    {"ovr", CommandHandlers::Ovr},
    {"viewer", CommandHandlers::Viewer},
    {"se ", CommandHandlers::Se},
    {"seloop ", CommandHandlers::Seloop},
    {"seoff", CommandHandlers::Seoff},
    {"exitgame", CommandHandlers::Exitgame},
    {"rec", CommandHandlers::Rec},
    {"tw_set ", CommandHandlers::TwSet},
    {"exit", CommandHandlers::Exit},
    {"obj_", CommandHandlers::Obj},
    {"sroll", CommandHandlers::Sroll},
    {"scroll ", CommandHandlers::Scroll},
    {"kaisou", CommandHandlers::Kaisou},
    {"chgprm", CommandHandlers::Chgprm},
    {"cgfull", CommandHandlers::Cgfull},
    {"effect", CommandHandlers::Effect},
    {"vend", CommandHandlers::Vend},
    {"manpu ", CommandHandlers::Manpu},
    {"sprmv ", CommandHandlers::Sprmv},
    {"efxanim ", CommandHandlers::Efxanim},
    {"wipeset ", CommandHandlers::Wipeset},
    {"config", CommandHandlers::Config},
    {"web ", CommandHandlers::Web},
    {"char ", CommandHandlers::Spr},
    {"fadein", CommandHandlers::Fadein},
    {"fadeout", CommandHandlers::Fadeout},
};

// The text must start at the keyword, without the "@" or "*", as no keyword contains the marker.
// Only the beginning is compared, so a keyword without a closing blank takes longer words too:
// "saveall" runs "save".
int Commands::FindCommand(std::string_view text) {
  for (size_t i = 0; i < std::size(kCommandTable); ++i)
    if (StartsWithNoCase(text, kCommandTable[i].keyword)) return static_cast<int>(i);
  // Can be handed to ExecuteCommand as it is: the range check there turns it into Continue.
  return -1;
}

// Cuts the line into keyword and argument and runs the row's handler. The views it hands over
// point into `line`, so they hold only as long as that buffer is unchanged; a handler that
// rewrites it must copy what it still needs first.
Commands::Step Commands::ExecuteCommand(int index, char* line) {
  if (index < 0 || index >= static_cast<int>(std::size(kCommandTable))) return Step::Continue;
  const CommandRow& row = kCommandTable[static_cast<size_t>(index)];
  // No keyword in the table may be empty, because back() below needs at least one character.
  std::string_view keyword = row.keyword;
  // Starts behind the marker byte, so `line` must hold at least that byte and, if shorter than the
  // limit, end in a zero.
  std::string_view text(line + 1, strnlen(line + 1, Interpreter::kLineMax));
  // The argument follows a keyword that ends in a blank at once, any other after one separator
  // byte; a keyword written without its argument has an empty one.
  size_t argAt = keyword.size() + (keyword.back() == ' ' ? 0 : 1);
  // "gra abc" has a keyword of 4 bytes with its blank, so the argument starts at 4; in "load 99"
  // it starts at 5. For a bare "load", 5 lies past the 4 bytes of text, and substr would throw
  // without this check.
  std::string_view arg = argAt <= text.size() ? text.substr(argAt) : std::string_view();
  // The last value tells whether anything follows the keyword, even a lone separator: it is true
  // for "load " although the argument is empty.
  return row.run(*this, engine_,
                 CommandLine{line, text, keyword, arg, text.size() > keyword.size()});
}

}  // namespace qrl
