// Stage functions the script runtime calls, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::ShowPicture(std::string_view) {}     // not built yet
void Stage::ShowBackground(std::string_view) {}  // not built yet
void Stage::ClearSprites(std::string_view) {}    // not built yet
void Stage::ShowNovelBackdrop(bool) {}           // not built yet
void Stage::RestoreEmptyWindow() {}              // not built yet
void Stage::PresentScreenImage() {}              // not built yet
void Stage::DrawShakeFrame(int, int) {}          // not built yet

}  // namespace qrl
