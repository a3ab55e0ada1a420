#pragma once
// The scene: the background, the sprites, the overlay and the parts picture composed into
// SceneImage and ScreenImage, the scene commands that change them, and the pictures they load.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "stage/Stage.h"

namespace qrl {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}

  // Longest texts of the fixed name fields, without their NUL; longer ones are refused.
  static constexpr size_t kBackgroundNameMax = 29;
  static constexpr size_t kSpriteListTextMax = 59;
  static constexpr size_t kOverlayNameMax = 29;
  static constexpr int kSpriteSlots = 5;

  // Scene commands.
  void ShowPicture(std::string_view arguments);
  void ShowBackground(std::string_view arguments);
  void ClearSprites(std::string_view arguments);
  void SetOverlay(std::string_view arguments);
  int SetSpriteList(std::string_view list);
  void DrawPartsRect(std::string_view arguments);
  void LoadPartsPicture(std::string_view arguments);
  void DrawPictureDirect(std::string_view arguments);
  void ScrollPicture(std::string_view arguments);
  void DrawShakeFrame(int dx, int dy);
  // As DrawShakeFrame with another picture in place of ScreenImage.
  void DrawShakeFrame(const Bitmap& picture, int dx, int dy);

  // Composition.
  void ComposeScene();
  void ComposeScreen();
  void UpdateScreen(int transition);
  void ApplySceneFilter();
  // The message page's pictures: the novel-mode backdrop into ScreenImage (keeping the old
  // picture in PreviousScreen when asked), ScreenImage copied to the paint box.
  void ShowNovelBackdrop(bool keepPrevious);
  // With the answer a click would take lit over it (Stage::LightAnswers).
  void PresentScreenImage();

  // Pictures.
  void LoadBackground(std::string_view name);
  // Any scene picture by name: "#" composite, "S" colour or archive picture; 1 when nothing
  // was found.
  int LoadScenePicture(std::string_view name, Bitmap& bitmap);
  // Start-up: the layers and the definitions.
  void CreateLayers();
  void LoadStartupDefinitions();

  std::string BackgroundName;
  std::string SpriteListText;
  // The scene's own layers: the background takes the size of each picture loaded into it.
  Bitmap BackgroundLayer{Stage::kLayerWidth, Stage::kLayerHeight};
  Bitmap OverlayImage{Stage::kLayerWidth, Stage::kLayerHeight};
  Bitmap PartsImage;
  // The five most recent sprite pictures with their masks, filled round robin.
  struct TSpriteCache {
    std::array<Bitmap, kSpriteSlots> mask, picture;
    std::array<std::string, kSpriteSlots> name{"0", "0", "0", "0", "0"};
    int32_t next = 0;
  };
  TSpriteCache SpriteCache;
  std::array<int32_t, kSpriteSlots> SpriteSlots{};
  std::string OverlayName = "OFF";
  int32_t SpriteChangeCount = 0;
  int32_t SpriteCount = 0;
  std::vector<std::string> BackgroundSetList;
  uint8_t TransitionDeferred = 0;

 private:
  void DrawCompositeSprite(std::string_view name, int x, int y);
  void DrawOverlay();
  void LoadSpriteSets();
  void LoadBackgroundSets();
  // The cache entry of a sprite picture, loading it into the next entry when it is not there.
  int FindOrLoadSprite(const std::string& name);
  // A sprite picture with its mask: split side by side (TACHI_TYPE 1) or with its "M" mask.
  void LoadSpritePicture(std::string_view name, Bitmap& picture, Bitmap& mask);

  std::array<std::string, kSpriteSlots> SpriteNames;
  bool PictureChanged = false;
  std::vector<std::string> SpriteSetList;

  Engine& engine_;
};

// One colour digit of an "S" name: '0'..'9' and 'a'..'f' give 16 x the value, 'g' 255, else 0.
int ColorDigitValue(char c);

}  // namespace qrl
