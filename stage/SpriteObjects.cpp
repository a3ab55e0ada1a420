// Sprite objects ("obj_"): masked pictures in numbered slots, stamped onto the paint box, into
// the screen picture, or into a batch canvas that is then adopted as the screen picture. They
// are not part of the scene: a later screen rebuild does not draw them again.
#include "stage/SpriteObjects.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Expressions.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "stage/Blend.h"
#include "stage/FramePacer.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

using Slot = SpriteObjects::TObjectSlot;

// Positions far outside any picture still clip to nothing, and the clipping sums stay inside
// an int.
constexpr int32_t kPositionLimit = 0x10000;

enum class ObjectCommand {
  Load,
  Del,
  Set,
  Era,
  BatchMake,
  BatchEnd,
  BatchReset,
  BatchSet,
  BatchShow,
  Fix
};

struct ObjectKeyword {
  std::string_view text;
  ObjectCommand command;
};

// Matched by prefix in this order.
constexpr ObjectKeyword kObjectKeywords[] = {
    {"load ", ObjectCommand::Load},         {"del ", ObjectCommand::Del},
    {"set ", ObjectCommand::Set},           {"era ", ObjectCommand::Era},
    {"b_make", ObjectCommand::BatchMake},   {"b_end", ObjectCommand::BatchEnd},
    {"b_reset", ObjectCommand::BatchReset}, {"b_set ", ObjectCommand::BatchSet},
    {"b_show", ObjectCommand::BatchShow},   {"fix", ObjectCommand::Fix},
};

// "fix" has no blank in its keyword; its slot starts after "fix" and one separator.
constexpr size_t kFixSlotStart = 4;

// The numeric fields of a command: slot, x, y and the optional wait; a field the text does not
// reach is missing.
struct ObjectFields {
  std::optional<int32_t> value[4];
  int32_t slot() const { return value[0].value_or(-1); }
  int32_t x() const { return std::clamp(value[1].value_or(0), -kPositionLimit, kPositionLimit); }
  int32_t y() const { return std::clamp(value[2].value_or(0), -kPositionLimit, kPositionLimit); }
};

ObjectFields ReadObjectFields(ScriptRuntime& script, const std::string& text, size_t start) {
  ObjectFields fields;
  size_t at = start;
  for (auto& field : fields.value) {
    if (at > text.size()) break;
    field = script.expressions.EvaluateExpression(std::string_view(text).substr(at));
    const size_t skip = SkipFirstArg(std::string_view(text).substr(at));
    if (skip == 0) break;
    at += skip;
  }
  return fields;
}

// The slot's work picture := the area of `source` at (x, y), then the object blended over it.
void BlendObject(Slot& slot, const Bitmap& source, int x, int y) {
  Bitmap& work = slot.work;
  const Bitmap& picture = slot.picture;
  work.copyFrom(source, 0, 0, x, y, work.width(), work.height());
  const int half = picture.height() / 2;
  const int groups = picture.width() * 3 / kGroupBytes;
  for (int r = 0; r < work.height(); ++r)
    MaskBlendRun(work.row(r), picture.row(r), work.row(r), picture.row(r + half), groups);
}

}  // namespace

size_t SkipFirstArg(std::string_view text) {
  const size_t at = text.find_first_of(", ");
  return at == std::string_view::npos ? 0 : at + 1;
}

void SpriteObjects::ResetObjects() {
  for (TObjectSlot& slot : ObjectSlots) slot.used = false;
  ObjectBatchActive = false;
  ObjectBatchCanvas = Bitmap();
}

void SpriteObjects::RunObjectCommand(std::string_view command) {
  Stage& stage = engine_.stage;
  const ObjectKeyword* keyword = nullptr;
  for (const ObjectKeyword& k : kObjectKeywords) {
    if (StartsWithNoCase(command, k.text)) {
      keyword = &k;
      break;
    }
  }
  if (!keyword) return;
  const std::string text = UpperCaseLine(command);
  ScriptRuntime& script = engine_.script;
  const size_t start =
      keyword->command == ObjectCommand::Fix ? kFixSlotStart : keyword->text.size();
  const ObjectFields f = ReadObjectFields(script, text, start);
  // Slot numbers outside the table are refused like a free slot.
  const int32_t n = f.slot();
  TObjectSlot* slot =
      n >= 0 && n < kObjectSlotCount ? &ObjectSlots[static_cast<size_t>(n)] : nullptr;
  TObjectSlot* used = slot && slot->used ? slot : nullptr;
  Bitmap& pb = engine_.PB.picture();

  switch (keyword->command) {
    case ObjectCommand::Load: {
      if (!slot) return;
      const size_t skip = SkipFirstArg(command.substr(std::min(start, command.size())));
      if (skip == 0) return;
      const std::string_view name = command.substr(start + skip);
      slot->used = true;
      // A picture missing from the archives leaves the slot's picture as it was.
      Bitmap loaded;
      if (engine_.archives.LoadPicture(name, loaded)) slot->picture = std::move(loaded);
      slot->work = Bitmap(slot->picture.width(), slot->picture.height() / 2);
      return;
    }
    case ObjectCommand::Del:
      if (!used) return;
      *used = TObjectSlot{};
      return;
    case ObjectCommand::Set:
    case ObjectCommand::Fix:
    case ObjectCommand::Era:
      stage.framePacer.StartFramePacer();
      if (used) {
        if (keyword->command == ObjectCommand::Era) {
          // The saved screen area is what belongs there once the object is gone.
          used->work.copyFrom(stage.ScreenImage, 0, 0, f.x(), f.y(), used->work.width(),
                              used->work.height());
        } else {
          BlendObject(*used, stage.ScreenImage, f.x(), f.y());
          if (keyword->command == ObjectCommand::Fix)
            stage.ScreenImage.copyFrom(used->work, f.x(), f.y());
        }
        pb.copyFrom(used->work, f.x(), f.y());
        engine_.PB.present();
      }
      if (f.value[3]) {
        // Clicks do not end the wait; a close of the window does.
        const CloseCutCommand closeCuts(engine_.run.AbortRequest);
        stage.framePacer.WaitFrame(*f.value[3], WaitCut::Close);
      }
      return;
    case ObjectCommand::BatchMake: {
      if (ObjectBatchActive) return;
      const std::string_view name = command.substr(std::min(keyword->text.size(), command.size()));
      const size_t first = name.find_first_not_of(", ");
      if (first != std::string_view::npos) {
        // Loaded aside and copied in, so the screen picture keeps its size.
        Bitmap loaded;
        if (engine_.archives.LoadPicture(name.substr(first), loaded))
          stage.ScreenImage.copyFrom(loaded);
      }
      ObjectBatchCanvas = Bitmap(Stage::kLayerWidth, Stage::kLayerHeight);
      ObjectBatchActive = true;
      stage.framePacer.StartFramePacer();
      return;
    }
    case ObjectCommand::BatchSet:
      if (!ObjectBatchActive || !used) return;
      BlendObject(*used, ObjectBatchCanvas, f.x(), f.y());
      ObjectBatchCanvas.copyFrom(used->work, f.x(), f.y());
      return;
    case ObjectCommand::BatchShow:
      if (!ObjectBatchActive) return;
      pb.copyFrom(ObjectBatchCanvas);
      engine_.PB.present();
      return;
    case ObjectCommand::BatchReset:
      if (!ObjectBatchActive) return;
      stage.framePacer.StartFramePacer();
      ObjectBatchCanvas.copyFrom(stage.ScreenImage);
      return;
    case ObjectCommand::BatchEnd:
      if (!ObjectBatchActive) return;
      stage.ScreenImage.copyFrom(ObjectBatchCanvas);
      ObjectBatchCanvas = Bitmap();
      ObjectBatchActive = false;
      return;
  }
}

}  // namespace qrl
