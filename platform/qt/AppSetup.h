#pragma once
// What every program of the system gives its application object: the game's icon (a picture
// file in the game's folder, as an executable here carries none) and Qt's own Japanese texts.
#include <string>

namespace qrl {

// Gives every window of the program the icon "icon.png" of `folder`, when there is one.
void UseGameIcon(const std::string& folder);

// Qt's standard buttons and dialogs ("OK", "Cancel", the folder browser) in Japanese, as the
// program's own texts are. Call once, after the application object is made.
void UseJapaneseQtTexts();

}  // namespace qrl
