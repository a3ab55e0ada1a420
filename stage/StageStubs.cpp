// Stage functions the script runtime calls, left empty until their parts are built.
#include "stage/Stage.h"

namespace qrl {

void Stage::ShowPicture(std::string_view) {}                                    // not built yet
void Stage::ShowBackground(std::string_view) {}                                 // not built yet
void Stage::LoadBackground(std::string_view) {}                                 // not built yet
void Stage::ClearSprites(std::string_view) {}                                   // not built yet
void Stage::ShowNovelBackdrop(bool) {}                                          // not built yet
void Stage::RestoreEmptyWindow() {}                                             // not built yet
void Stage::PresentScreenImage() {}                                             // not built yet
void Stage::ApplyMessageFont() {}                                               // not built yet
void Stage::SelectTextColor(int) {}                                             // not built yet
void Stage::PrepareCharGlyph(const char*) {}                                    // not built yet
void Stage::DrawGlyphOnScreen(int, int) {}                                      // not built yet
void Stage::DrawNamePlate(std::string_view) {}                                  // not built yet
void Stage::DrawQuickButtons(int) {}                                            // not built yet
void Stage::DrawMessageWindow() {}                                              // not built yet
void Stage::DrawCanvasText(std::string_view, int, int, int, uint32_t, bool) {}  // not built yet
void Stage::DrawShakeFrame(int, int) {}                                         // not built yet

void Stage::HoverQuickButtons(int, int) {}                 // not built yet
bool Stage::ClickQuickButton() { return false; }            // not built yet
void Stage::EraseClickWaitCursor() {}                       // not built yet
void Stage::AutoModeHook(int) {}                            // not built yet
void Stage::ComposeWindowBackdrop() {}                      // not built yet
void Stage::ToggleWindowPosition(int) {}                    // not built yet

}  // namespace qrl
