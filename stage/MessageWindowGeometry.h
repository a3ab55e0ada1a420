#pragma once
// Where the message window and its controls stand, from the game definition. Sizes are kept
// inside the screen, so a bad definition never asks for a huge picture.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Stage.h"

namespace qrl::window {

inline int Value(const Engine& e, int index) {
  return e.config.layout(index);
}
inline int WindowX(const Engine& e) {
  return Value(e, lv::MessageWindowPosX);
}
inline int WindowY(const Engine& e) {
  return Value(e, lv::MessageWindowPosY);
}
inline int WindowWidth(const Engine& e) {
  return std::clamp(Value(e, lv::TXW_SIZE_X), 0, Stage::kLayerWidth);
}
inline int WindowHeight(const Engine& e) {
  return std::clamp(Value(e, lv::TXW_SIZE_Y), 0, Stage::kLayerHeight);
}
inline int CursorWidth(const Engine& e) {
  return std::clamp(Value(e, lv::CLICK_WAIT_SIZE_X), 0, Stage::kLayerWidth);
}
inline int CursorHeight(const Engine& e) {
  return std::clamp(Value(e, lv::CLICK_WAIT_SIZE_Y), 0, Stage::kLayerHeight);
}
[[nodiscard]] inline bool NovelMode(Engine& e) {
  return e.script.InNovelMode();
}

}  // namespace qrl::window
