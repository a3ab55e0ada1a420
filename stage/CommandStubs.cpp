// Stage functions the script commands call, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

int Stage::SetSpriteList(std::string_view) { return 1; }  // not built yet
void Stage::UpdateScreen(int) {}                       // not built yet
void Stage::ComposeScreen() {}                         // not built yet
void Stage::DrawPartsRect(std::string_view) {}         // not built yet
void Stage::LoadPartsPicture(std::string_view) {}      // not built yet
void Stage::DrawPictureDirect(std::string_view) {}     // not built yet
void Stage::ScrollPicture(std::string_view) {}         // not built yet
void Stage::SetOverlay(std::string_view) {}            // not built yet
void Stage::RunBgAnim(std::string_view) {}             // not built yet
void Stage::PlayEffectScript(std::string_view) {}      // not built yet
void Stage::StartManpu(std::string_view) {}            // not built yet
void Stage::PlayEfxAnim(std::string_view) {}           // not built yet
void Stage::RunObjectCommand(std::string_view) {}      // not built yet
void Stage::PlayFrameMovie(std::string_view, int) {}   // not built yet
void Stage::PlayScaledFrameMovie(std::string_view) {}  // not built yet

}  // namespace qrl
