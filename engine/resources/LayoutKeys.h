#pragma once
// The names of the game definition's layout values, apart from the definition itself, so that
// a file that only names a value does not depend on the whole definition.

namespace qrl {

// Indexes of LayoutValues, named by their "_config" keys. 51 and 52 are the message window
// position, set from TXW_OFS_X and TXW_OFS_Y by the message window.
namespace lv {
inline constexpr int MessageWindowPosX = 51, MessageWindowPosY = 52;
inline constexpr int TXW_OFS_X = 53, TXW_OFS_Y = 54, TXW_OFS_Y2 = 55, TXW_SIZE_X = 56,
                     TXW_SIZE_Y = 57;
inline constexpr int TX_OFS_X = 58, TX_OFS_Y = 59, TX_PITCH_X = 60, TX_PITCH_Y = 61,
                     MOJI_MAX_X = 62, MOJI_MAX_Y = 63;
inline constexpr int TX2_OFS_X = 64, TX2_OFS_Y = 65, TX2_PITCH_X = 66, TX2_PITCH_Y = 67,
                     MOJI_MAX2_X = 68, MOJI_MAX2_Y = 69;
inline constexpr int NP_SZ_X = 70, NP_SZ_Y = 71, NP_OFS_X = 72, NP_OFS_Y = 73, NP_TYPE = 74;
inline constexpr int SPD_OFS_X = 75, SPD_OFS_Y = 76, SPD_MAX = 77, SPD_DIR = 78, SPD_TW = 79,
                     SPD_DOT_OFS_X = 80, SPD_DOT_OFS_Y = 81, SPD_DOT_SIZE = 82;
inline constexpr int SELECT_Y_POS = 83, SELECT_Y_PITCH = 84, SELECT_EXPAND = 85, SELECT_TXT_OY = 86;
inline constexpr int FONT_NAME = 87, FONT_SIZE = 88, GAIJI = 89;  // 87 and 89 are texts
inline constexpr int CLICK_WAIT_OFS_X = 90, CLICK_WAIT_OFS_Y = 91, CLICK_WAIT_SIZE_X = 92,
                     CLICK_WAIT_SIZE_Y = 93, CLICK_WAIT_PAT = 94, CLICK_WAIT_TIMING = 95;
inline constexpr int TXW_COLOR_R = 96, TXW_COLOR_G = 97, TXW_COLOR_B = 98, TXW_ALPHA = 99,
                     TXW_ALPHA2 = 100;
inline constexpr int ZVD_GRA = 101, ZVD_GJP = 102, ZVD_GDT = 103, ZVD_WAV = 104, ZVD_OGG = 105,
                     ZVD_SE = 106, ZVD_ANIM = 107;
inline constexpr int VOLUME1 = 108, VOLUME2 = 109, VOLUME3 = 110, VOLUME4 = 111;
}  // namespace lv

}  // namespace qrl
