/*
 * Fills a TGameConfig from the text of the "_config" script, one "KEY:value" line at a time.
 * ParseConfigScript loads the script into the auxiliary buffer, ParseConfigText cuts it into
 * lines, and ParseConfigLine finds the key in a shared table and runs the handler stored there.
 * The small factory functions build those handlers, binding a member or an index so that one table
 * row is enough for a key. Lines are applied in script order over what the configuration already
 * holds, so a repeated key overwrites and an absent one changes nothing.
 * Archives::LoadArchiveIndexes takes its archive counts from LayoutValues, so the configuration
 * has to be read before it runs.
 */
#include "engine/resources/GameConfig.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

using Handler = std::function<void(TGameConfig&, std::string_view value)>;

// Field n of a text split at "," or ":" (the same rule as GetField); empty when missing.
std::string_view Field(std::string_view text, int n) {
  // Skips n separators, then cuts at the next one. For "10,20:30" and n = 1, start moves to 3 and
  // the result is "20". A text ending in a separator leaves start at text.size(), which substr
  // accepts and returns as an empty field. The result is a view into text, so a handler that keeps
  // it must copy it.
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const size_t sep = text.find_first_of(",:", start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  const size_t end = text.find_first_of(",:", start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Every number of "_config" is a position, size, pitch, count, colour part or volume of the
// 800x600 game. Kept within this range, a product of two of them and a few sums stay inside
// int wherever they are used.
constexpr int32_t kConfigValueLimit = 32767;

// The clamp works on a number that already fits int32: "40000" becomes 32767, but "3000000000" is
// 0, because ConfigNumber rejects it before the clamp sees it.
int32_t ConfigValue(std::string_view text) {
  return std::clamp(ConfigNumber(text), -kConfigValueLimit, kConfigValueLimit);
}

// A missing field is an empty text, which reads as 0, so callers need not know how many fields the
// line has.
int32_t FieldNumber(std::string_view text, int n) {
  return ConfigValue(Field(text, n));
}

// Takes the whole value, so commas and colons in a title or font name survive. The copy is needed
// because the view points into the script's text, which the configuration may outlive.
Handler Text(std::string TGameConfig::*member) {
  return [member](TGameConfig& c, std::string_view v) { c.*member = std::string(v); };
}

// k is not checked when the handler runs, so it must be 0 to 3, the slots of DefaultPlayerNames.
Handler DefaultName(int k) {
  return [k](TGameConfig& c, std::string_view v) { c.DefaultPlayerNames[k] = std::string(v); };
}

// The whole value has to be one number: "12,5" gives 0, not 12, because nothing is split off here.
// The index is used unchecked and must lie within LayoutValues.
Handler Layout(int index) {
  return [index](TGameConfig& c, std::string_view v) { c.LayoutValues[index] = ConfigValue(v); };
}

// Fields 0..N-1 of the value into an array of a part of the configuration.
template <typename Part, size_t N>
Handler Ints(Part TGameConfig::*part, std::array<int32_t, N> Part::*member) {
  // N comes from the member's own type, so changing an array's size changes how many fields are
  // read. A short value does not keep old elements: "5,6" into four elements stores 5, 6, 0, 0.
  return [part, member](TGameConfig& c, std::string_view v) {
    auto& out = c.*part.*member;
    for (size_t i = 0; i < N; ++i) out[i] = FieldNumber(v, static_cast<int>(i));
  };
}

Handler Shasel(int k) {
  return [k](TGameConfig& c, std::string_view v) {
    auto& out = c.ConfigScreenLayout.Shasel[k];
    for (size_t i = 0; i < out.size(); ++i) out[i] = FieldNumber(v, static_cast<int>(i));
  };
}

// The script has one line per k, while storage has one array per field: "40,60" with k = 2 sets
// VolFirst[2] to 40 and VolSecond[2] to 60.
Handler CfgVol(int k) {
  return [k](TGameConfig& c, std::string_view v) {
    c.ConfigScreenLayout.VolFirst[k] = FieldNumber(v, 0);
    c.ConfigScreenLayout.VolSecond[k] = FieldNumber(v, 1);
  };
}

Handler PanelPoint(TPromptPanel::Point TPromptPanel::*member) {
  return [member](TGameConfig& c, std::string_view v) {
    auto& p = c.PromptPanel.*member;
    p.x = FieldNumber(v, 0);
    p.y = FieldNumber(v, 1);
  };
}

Handler LogInt(int32_t TBacklogLayout::*member) {
  // Reads field 0 only, so "16,2" gives 16, where a Layout key would give 0.
  return
      [member](TGameConfig& c, std::string_view v) { c.BacklogLayout.*member = FieldNumber(v, 0); };
}

// Column 0 is the button's kind; the other columns are only taken for a button that has one.
Handler QuickButton(int row) {
  // The table is indexed column first. A line of kind 0 returns after storing the kind, so columns
  // 1 to 6 keep what an earlier line for the row put there.
  return [row](TGameConfig& c, std::string_view v) {
    auto& t = c.QuickButtonTable;
    t[0][row] = FieldNumber(v, 0);
    if (t[0][row] == 0) return;
    for (int col = 1; col <= 6; ++col) t[col][row] = FieldNumber(v, col);
  };
}

// Digits step by 16, so "F" reaches only 240. "G" stands for full intensity as 255, since the next
// step, 256, would spill into the neighbouring channel. Letters must already be upper case; other
// characters count as 0.
int ColorChannel(char c) {
  if (c >= '0' && c <= '9') return (c - '0') * 16;
  if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
  if (c == 'G') return 255;
  return 0;
}

// "RGB" with one character a channel; a shorter text counts its missing channels as 0.
TColor SpeakerColor(std::string_view field) {
  // A speaker without a colour field gets white, unlike a field of unknown characters, which gives
  // black.
  if (field.empty()) return 0xFFFFFF;
  const std::string upper = UpperCp932(field);
  int channel[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < upper.size(); ++i) channel[i] = ColorChannel(upper[i]);
  // Red goes in the low byte: "F80" gives channels 240, 128 and 0, packed as 0x0080F0.
  return channel[0] | (channel[1] << 8) | (channel[2] << 16);
}

// The value is "index,name,colour", so a name ends at its first comma or colon. The index is
// checked because it comes from the script and is used directly as an array position. One that is
// absent or not a number reads as 0 and fills slot 0.
void Speaker(TGameConfig& c, std::string_view v) {
  const int32_t index = FieldNumber(v, 0);
  if (index < 0 || index >= TSpeakerTable::kCount) return;  // no slot for it
  auto& t = c.SpeakerTable;
  t.names[index] = std::string(Field(v, 1));
  t.defined[index] = 1;
  t.colors[index] = SpeakerColor(Field(v, 2));
}

// Built once, on the first call, and shared afterwards. Keys must be written in upper case,
// because ParseConfigLine upper-cases the script's key before the lookup. They must also be
// unique: of two equal keys the map would keep one and drop the other silently.
const std::unordered_map<std::string, Handler>& KeyTable() {
  using C = TConfigScreenLayout;
  using L = TBacklogLayout;
  constexpr auto CS = &TGameConfig::ConfigScreenLayout;
  constexpr auto BL = &TGameConfig::BacklogLayout;
  static const std::unordered_map<std::string, Handler> table = {
      // Identity and settings store.
      {"TITLE", Text(&TGameConfig::GameTitle)},
      {"MAKER", Text(&TGameConfig::MakerName)},
      {"MAKER_REG", Text(&TGameConfig::RegistryKeyPath)},
      {"GAME_ID", Text(&TGameConfig::RegistrySection)},
      {"DEFAULT_NAME", DefaultName(0)},
      {"DEFAULT_NAME2", DefaultName(1)},
      {"DEFAULT_NAME3", DefaultName(2)},
      {"DEFAULT_NAME4", DefaultName(3)},
      // Message window, text and fonts.
      {"TXW_OFS_X", Layout(lv::TXW_OFS_X)},
      {"TXW_OFS_Y", Layout(lv::TXW_OFS_Y)},
      {"TXW_OFS_Y2", Layout(lv::TXW_OFS_Y2)},
      {"TXW_SIZE_X", Layout(lv::TXW_SIZE_X)},
      {"TXW_SIZE_Y", Layout(lv::TXW_SIZE_Y)},
      {"TXW_COLOR_R", Layout(lv::TXW_COLOR_R)},
      {"TXW_COLOR_G", Layout(lv::TXW_COLOR_G)},
      {"TXW_COLOR_B", Layout(lv::TXW_COLOR_B)},
      {"TXW_ALPHA", Layout(lv::TXW_ALPHA)},
      {"TXW_ALPHA2", Layout(lv::TXW_ALPHA2)},
      {"TX_OFS_X", Layout(lv::TX_OFS_X)},
      {"TX_OFS_Y", Layout(lv::TX_OFS_Y)},
      {"TX_PITCH_X", Layout(lv::TX_PITCH_X)},
      {"TX_PITCH_Y", Layout(lv::TX_PITCH_Y)},
      {"MOJI_MAX_X", Layout(lv::MOJI_MAX_X)},
      {"MOJI_MAX_Y", Layout(lv::MOJI_MAX_Y)},
      {"TX2_OFS_X", Layout(lv::TX2_OFS_X)},
      {"TX2_OFS_Y", Layout(lv::TX2_OFS_Y)},
      {"TX2_PITCH_X", Layout(lv::TX2_PITCH_X)},
      {"TX2_PITCH_Y", Layout(lv::TX2_PITCH_Y)},
      {"MOJI_MAX2_X", Layout(lv::MOJI_MAX2_X)},
      {"MOJI_MAX2_Y", Layout(lv::MOJI_MAX2_Y)},
      {"FONT_NAME", Text(&TGameConfig::FontName)},
      {"FONT_SIZE", Layout(lv::FONT_SIZE)},
      {"GAIJI", [](TGameConfig& c, std::string_view v) { c.Gaiji = std::string(Field(v, 0)); }},
      {"NP_SZ_X", Layout(lv::NP_SZ_X)},
      {"NP_SZ_Y", Layout(lv::NP_SZ_Y)},
      {"NP_OFS_X", Layout(lv::NP_OFS_X)},
      {"NP_OFS_Y", Layout(lv::NP_OFS_Y)},
      {"NP_TYPE", Layout(lv::NP_TYPE)},
      // Choices, click-wait cursor, auto gauge.
      {"SELECT_Y_POS", Layout(lv::SELECT_Y_POS)},
      {"SELECT_Y_PITCH", Layout(lv::SELECT_Y_PITCH)},
      {"SELECT_EXPAND", Layout(lv::SELECT_EXPAND)},
      {"SELECT_TXT_OY", Layout(lv::SELECT_TXT_OY)},
      {"CLICK_WAIT_OFS_X", Layout(lv::CLICK_WAIT_OFS_X)},
      {"CLICK_WAIT_OFS_Y", Layout(lv::CLICK_WAIT_OFS_Y)},
      {"CLICK_WAIT_SIZE_X", Layout(lv::CLICK_WAIT_SIZE_X)},
      {"CLICK_WAIT_SIZE_Y", Layout(lv::CLICK_WAIT_SIZE_Y)},
      {"CLICK_WAIT_PAT", Layout(lv::CLICK_WAIT_PAT)},
      {"CLICK_WAIT_TIMING", Layout(lv::CLICK_WAIT_TIMING)},
      {"SPD_OFS_X", Layout(lv::SPD_OFS_X)},
      {"SPD_OFS_Y", Layout(lv::SPD_OFS_Y)},
      {"SPD_MAX", Layout(lv::SPD_MAX)},
      {"SPD_DIR", Layout(lv::SPD_DIR)},
      {"SPD_TW", Layout(lv::SPD_TW)},
      {"SPD_DOT_OFS_X", Layout(lv::SPD_DOT_OFS_X)},
      {"SPD_DOT_OFS_Y", Layout(lv::SPD_DOT_OFS_Y)},
      {"SPD_DOT_SIZE", Layout(lv::SPD_DOT_SIZE)},
      // Archives and sound.
      {"ZVD_GRA", Layout(lv::ZVD_GRA)},
      {"ZVD_GJP", Layout(lv::ZVD_GJP)},
      {"ZVD_GDT", Layout(lv::ZVD_GDT)},
      {"ZVD_WAV", Layout(lv::ZVD_WAV)},
      {"ZVD_OGG", Layout(lv::ZVD_OGG)},
      {"ZVD_SE", Layout(lv::ZVD_SE)},
      {"ZVD_ANIM", Layout(lv::ZVD_ANIM)},
      {"VOLUME1", Layout(lv::VOLUME1)},
      {"VOLUME2", Layout(lv::VOLUME2)},
      {"VOLUME3", Layout(lv::VOLUME3)},
      {"VOLUME4", Layout(lv::VOLUME4)},
      // Sprites and prompt panel.
      {"TACHI_TYPE", [](TGameConfig& c, std::string_view v) { c.TachiType = ConfigValue(v); }},
      {"PANEL_USE", [](TGameConfig& c, std::string_view v) { c.PromptPanel.Use = ConfigValue(v); }},
      {"PANEL_BASE", PanelPoint(&TPromptPanel::Base)},
      {"PANEL_YES", PanelPoint(&TPromptPanel::Yes)},
      {"PANEL_NO", PanelPoint(&TPromptPanel::No)},
      // Settings screen.
      {"CFG_GRA",
       [](TGameConfig& c, std::string_view v) {
         c.ConfigScreenLayout.Gra[0] = std::string(Field(v, 0));
         c.ConfigScreenLayout.Gra[1] = std::string(Field(v, 1));
       }},
      {"CFG_VOL_KNOB",
       [](TGameConfig& c, std::string_view v) { c.ConfigScreenLayout.VolKnob = std::string(v); }},
      {"CFG_AUTO_KNOB",
       [](TGameConfig& c, std::string_view v) { c.ConfigScreenLayout.AutoKnob = std::string(v); }},
      {"CFG_WM_WIN", Ints(CS, &C::WmWin)},
      {"CFG_WM_FULL", Ints(CS, &C::WmFull)},
      {"CFG_GM_NORMAL", Ints(CS, &C::GmNormal)},
      {"CFG_GM_FAST", Ints(CS, &C::GmFast)},
      {"CFG_TM_NORMAL", Ints(CS, &C::TmNormal)},
      {"CFG_TM_FAST", Ints(CS, &C::TmFast)},
      {"CFG_MS_STOP", Ints(CS, &C::MsStop)},
      {"CFG_MS_NONE", Ints(CS, &C::MsNone)},
      {"CFG_MW_SCENE", Ints(CS, &C::MwScene)},
      {"CFG_MW_LOG", Ints(CS, &C::MwLog)},
      {"CFG_CLOSE", Ints(CS, &C::Close)},
      {"CFG_DETAIL", Ints(CS, &C::Detail)},
      {"CFG_VOL_CVTEST", Ints(CS, &C::VolCvTest)},
      {"CFG_VOL_DEFAULT", Ints(CS, &C::VolDefault)},
      {"CFG_DEFAULT", Ints(CS, &C::Default)},
      {"CFG_VOL_BAR", Ints(CS, &C::VolBar)},
      {"CFG_VOL1", CfgVol(0)},
      {"CFG_VOL2", CfgVol(1)},
      {"CFG_VOL3", CfgVol(2)},
      {"CFG_VOL4", CfgVol(3)},
      {"CFG_AUTO", Ints(CS, &C::Auto)},
      {"CFG_RIGHT_CLICK", Ints(CS, &C::RightClick)},
      {"CFG_HSE", Ints(CS, &C::Hse)},
      {"CFG_SOUND", Ints(CS, &C::Sound)},
      {"CFG_SHASEL_SIZE", Ints(CS, &C::ShaselSize)},
      {"CFG_SHASEL1", Shasel(0)},
      {"CFG_SHASEL2", Shasel(1)},
      {"CFG_SHASEL3", Shasel(2)},
      {"CFG_VOICE", Ints(CS, &C::Voice)},
      // Backlog.
      {"LOG_BAR", Ints(BL, &L::Bar)},
      {"LOG_BAR_INSIDE", Ints(BL, &L::BarInside)},
      {"LOG_BAR_UP", Ints(BL, &L::BarUp)},
      {"LOG_BAR_DOWN", Ints(BL, &L::BarDown)},
      {"LOG_WINDOW", Ints(BL, &L::Window)},
      {"LOG_FONTSIZE", LogInt(&L::FontSize)},
      {"LOG_PITCH", LogInt(&L::Pitch)},
      {"LOG_LINES", LogInt(&L::Lines)},
      // Quick buttons, rows 0..18 in this order.
      {"QB_MS", QuickButton(0)},
      {"QB_AT", QuickButton(1)},
      {"QB_WC", QuickButton(2)},
      {"QB_QS", QuickButton(3)},
      {"QB_QL", QuickButton(4)},
      {"QB_BL", QuickButton(5)},
      {"QB_VR", QuickButton(6)},
      {"QB_CF", QuickButton(7)},
      {"QB_M1", QuickButton(8)},
      {"QB_M2", QuickButton(9)},
      {"QB_A+", QuickButton(10)},
      {"QB_A-", QuickButton(11)},
      {"QB_S1", QuickButton(12)},
      {"QB_S2", QuickButton(13)},
      {"QB_S3", QuickButton(14)},
      {"QB_S4", QuickButton(15)},
      {"QB_S5", QuickButton(16)},
      {"QB_S6", QuickButton(17)},
      {"QB_S7", QuickButton(18)},
      // Speakers.
      {"NAME", Speaker},
  };
  return table;
}

// Only the first colon separates key from value, so "TITLE:A:B" stores "A:B". The key is not
// trimmed: "TITLE :A" looks up "TITLE " with its blank and is skipped like any unknown key.
void ParseConfigLine(TGameConfig& config, std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;  // no key
  const auto& table = KeyTable();
  const auto it = table.find(UpperCp932(line.substr(0, colon)));
  if (it == table.end()) return;
  it->second(config, line.substr(colon + 1));
}

}  // namespace

size_t ConfigKeyCount() {
  return KeyTable().size();
}

int32_t ConfigNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool plus = i < text.size() && text[i] == '+';
  if (plus) ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars accepts "-" but not "+", so the plus is skipped by hand above. Without the second
  // test "+-5" would then read as -5. Testing for the end first keeps *first from being read when
  // nothing is left, as in "" or "+".
  if (first == last || (plus && *first == '-')) return 0;
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The number must reach the end of the text, so "12px" and "12 " are 0, as is a value outside
  // int32.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

void ParseConfigText(TGameConfig& config, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\0', pos);
    // An unterminated last line runs to the end of the text; pos then becomes size + 1, which ends
    // the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Must match exactly, in upper case and without blanks; lines after it are not read.
    if (line == "END") break;
    // The empty test comes first because line[0] needs at least one character. Both marks count
    // only in the first column.
    if (line.empty() || line[0] == ';' || line[0] == '*') continue;
    ParseConfigLine(config, line);
  }
}

void ParseConfigScript(Engine& engine) {
  auto& archives = engine.archives;
  if (!archives.LoadScript("_config", 2)) return;
  const TScriptBuffer& aux = archives.AuxScriptText;
  // Keeps the view inside the buffer even if the recorded length were larger than it.
  const size_t length = std::min<size_t>(aux.length, aux.text.size());
  ParseConfigText(engine.config, std::string_view(aux.text.data(), length));
}

}  // namespace qrl
