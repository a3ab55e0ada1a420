#include "screens/qt/TForm11.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/NoMinimise.h"
#include "screens/Screens.h"

namespace qrl {
namespace {

using C = SettingControl;

QString ToQt(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}

QLabel* Caption(QWidget* parent, const char* utf8, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(utf8), parent);
  label->move(left, top);
  return label;
}

size_t Index(C control) {
  return static_cast<size_t>(control);
}

// A spin box that takes any number typed into it and pulls it into its range when the typing
// ends (30 becomes the maximum), where a plain one refuses the keystroke and keeps the old value.
class ClampingSpinBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& input, int& pos) const override {
    if (input.isEmpty()) return QValidator::Intermediate;
    if (input.size() > 6 ||
        !std::all_of(input.begin(), input.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
      return QValidator::Invalid;
    }
    const int value = input.toInt();
    if (value >= minimum() && value <= maximum()) return QSpinBox::validate(input, pos);
    return QValidator::Intermediate;
  }
  void fixup(QString& input) const override {
    bool ok = false;
    const int value = input.toInt(&ok);
    if (ok) input = QString::number(std::clamp(value, minimum(), maximum()));
  }
};

}  // namespace

TForm11::TForm11(Engine& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setModal(true);
  RefuseMinimise(*this);  // the form has no minimise box
  setWindowTitle(QString::fromUtf8("設定"));
  setFixedSize(396, 324);
  QFont face = font();
  face.setPixelSize(12);
  setFont(face);

  // The six sheets; the last two are hidden.
  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(8, 8, 377, 305);
  auto sheet = [this](const char* caption) {
    auto* page = new QWidget;
    PageControl1->addTab(page, QString::fromUtf8(caption));
    return page;
  };
  QWidget* system = sheet("システム設定");
  QWidget* sound = sheet("音設定");
  QWidget* text = sheet("テキスト設定");
  QWidget* credits = sheet("著作権表示");
  QWidget* game = sheet("ゲーム設定");
  QWidget* options = sheet("ゲームオプション");

  // Window or full screen, from the next start.
  AddRadioGroup(system, C::ScreenMode, "スクリーンモード", {"ウィンドウ", "全画面"},
                {4, 4, 110, 56});
  // Normal or fast transitions, from the next start.
  AddRadioGroup(system, C::GraphicsMode, "グラフィック表示", {"通常", "高速"}, {120, 4, 110, 56});
  // Normal or fast text, once the dialog closes.
  AddRadioGroup(system, C::TextSpeed, "文字表示速度", {"通常", "高速"}, {236, 4, 110, 56});
  // The first two choices are only stored here: the player learns when they apply.
  Caption(system, "※スクリーンモード・グラフィック表示は次回の起動から有効", 6, 62);
  // The memory-saving mode (not recommended).
  AddCheckBox(system, C::MemorySave, "メモリ使用を節約する（推奨しません）", {4, 80, 300, 18});
  // Skip and auto stop at text not read before.
  AddCheckBox(system, C::StopAtUnread, "未読でスキップ等を止める", {4, 98, 180, 18});
  // A choice ends skip and auto.
  AddCheckBox(system, C::BreakOnSelect, "選択時にスキップ等を解除", {184, 98, 180, 18});
  // What the right button does: menu, hide the window, skip or auto.
  AddRadioGroup(system, C::RightClick, "右クリック割り当て",
                {"メニュー", "枠消し", "スキップ", "オート"}, {4, 118, 170, 92});
  // What the wheel does: page rewind or backlog.
  AddRadioGroup(system, C::Wheel, "ホイール割り当て", {"シーン巻き戻し", "バックログ"},
                {180, 118, 180, 56});
  // Which of Ctrl and Shift skips and which starts auto.
  AddRadioGroup(system, C::CtrlShift, "Ctrl Shift",
                {"Ctrl-スキップ Shift-オート", "Ctrl-オート Shift-スキップ"}, {4, 212, 240, 56});
  // No shakes and the like while skipping.
  AddCheckBox(system, C::EffectCut, "スキップ時、揺らし等を抑制", {180, 176, 180, 18});
  // The settings open this dialog, not the in-game settings screen.
  AddCheckBox(system, C::UseDialog, "簡易設定を使わない", {180, 194, 180, 18});

  // One switch per class of effect sounds; SE2's is hidden, and the rows close up over it.
  auto* effects = new QGroupBox(QString::fromUtf8("効果音詳細設定"), sound);
  effects->setGeometry(4, 4, 120, 120);
  for (int i = 0, row = 0; i < 5; ++i) {
    const C control = static_cast<C>(static_cast<int>(C::EffectClass0) + i);
    const std::string caption = "SE" + std::to_string(i);
    QWidget* box = AddCheckBox(effects, control, caption.c_str(), {8, 18 + 18 * row, 100, 18});
    if (control == C::EffectClass2) {
      box->hide();
    } else {
      ++row;
    }
  }
  // The volumes: the whole, the effects and the music.
  auto* volumes = new QGroupBox(QString::fromUtf8("ボリューム"), sound);
  volumes->setGeometry(130, 4, 230, 120);
  const char* rows[] = {"全体音量", nullptr, "効果音等", "BGM"};
  const C bars[] = {C::MasterVolume, C::Volume1, C::Volume2, C::Volume3};
  for (int i = 0; i < 4; ++i) {
    if (rows[i]) Caption(volumes, rows[i], 6, 20 + 24 * i);
    AddTrackBar(volumes, bars[i], -3000, {80, 18 + 24 * i, 140, 20});
  }
  // Voice: plays the sample voice.
  Button1 = new QPushButton(QString::fromUtf8("ボイス"), volumes);
  Button1->setGeometry(6, 42, 64, 20);
  // Voices (the male voice class hidden, the row closing up over it), music and effects on
  // or off.
  auto* output = new QGroupBox(QString::fromUtf8("音声出力"), sound);
  output->setGeometry(4, 130, 356, 60);
  AddCheckBox(output, C::Voice1, "音声", {8, 18, 80, 18});
  AddCheckBox(output, C::Voice2, "男声", {90, 18, 80, 18})->hide();
  AddCheckBox(output, C::MusicOn, "BGM", {90, 18, 80, 18});
  AddCheckBox(output, C::EffectsOn, "効果音", {172, 18, 80, 18});
  // A click does not stop the voice.
  AddCheckBox(sound, C::VoiceThrough, "クリックで音声再生を止めない", {4, 196, 300, 18});

  // The text sheet keeps clear of its lower right corner, where "閉じる" lies over the sheets.
  Caption(text, "フォント指定(※)", 4, 4);
  // The message font, from the Japanese fonts installed.
  ComboBox1 = new QComboBox(text);
  ComboBox1->setGeometry(4, 20, 200, 22);
  // A bold message font.
  AddCheckBox(text, C::FontBold, "太字", {212, 22, 60, 18});
  // The message text drawn with or without anti-aliasing.
  AddRadioGroup(text, C::FontAntialias, "フォント描画方法",
                {"アンチ処理あり（※）", "アンチ処理なし"}, {4, 48, 170, 56});
  // The message font size, 18 to 23.
  auto* size = new ClampingSpinBox(text);
  size->setRange(18, 23);
  size->setGeometry(290, 64, 60, 22);
  auto* sizeCaption = Caption(text, "フォントサイズ", 180, 64);
  sizeCaption->setGeometry(180, 64, 102, 22);
  sizeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sizeCaption->setBuddy(size);
  slots_[Index(C::FontSize)] = {size, [size](int v) { size->setValue(v); },
                                [size] { return size->value(); }};
  connect(size, &QSpinBox::valueChanged, this, [this](int v) { Changed(C::FontSize, v); });
  // The message window colour (R, G, B) and its alpha.
  auto* back = new QGroupBox(QString::fromUtf8("テキスト背景"), text);
  back->setGeometry(4, 108, 356, 80);
  // Each bar with its own caption centred above it.
  const char* channels[] = {"R", "G", "B", "透過"};
  for (int i = 0; i < 4; ++i) {
    auto* caption = Caption(back, channels[i], 8 + 52 * i, 16);
    caption->setGeometry(8 + 52 * i, 16, 48, 16);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    AddTrackBar(back, static_cast<C>(static_cast<int>(C::BackRed) + i), -255,
                {8 + 52 * i, 34, 48, 20});
  }
  // The message window colour as it is set.
  Image1 = new QLabel(back);
  Image1->setGeometry(220, 20, 48, 48);
  // Default: the game's window colour and alpha.
  Button3 = new QPushButton(QStringLiteral("Default"), back);
  Button3->setGeometry(276, 30, 70, 24);
  // The alpha of the novel-mode text window.
  auto* novel = new QGroupBox(QString::fromUtf8("ノベルモード透過"), text);
  novel->setGeometry(4, 192, 200, 48);
  Caption(novel, "透過→", 8, 22);
  AddTrackBar(novel, C::NovelAlpha, -255, {50, 20, 140, 20});
  // Two lines broken after the comma: wrapped to the width, it broke inside a word.
  auto* note = Caption(text, "※. 問題が生ずる場合、\nreadme.txt をご確認ください。", 4, 242);
  note->setGeometry(4, 242, 268, 32);
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Caption(credits, "本製品は以下の技術及び著作物を利用しております", 8, 8);
  Caption(credits, "Ogg Vorbis: Copyright (c) 2002, Xiph.org Foundation", 8, 32);

  // High-quality movies (a hidden sheet; not wired).
  new QCheckBox(QString::fromUtf8("高画質ムービー（かなりハイスペックなＰＣ用）"), game);
  // The game options G6 to G8 (a hidden sheet).
  AddRadioGroup(options, C::GameOption6, "G6", {"選択肢を表示", "1", "2"}, {4, 4, 110, 80});
  AddRadioGroup(options, C::GameOption7, "G7", {"選択肢を表示", "1", "2"}, {120, 4, 110, 80});
  AddRadioGroup(options, C::GameOption8, "G8", {"選択肢を表示", "1", "2"}, {236, 4, 110, 80});
  PageControl1->setTabVisible(4, false);
  PageControl1->setTabVisible(5, false);

  // Close: closes the dialog.
  Button2 = new QPushButton(QString::fromUtf8("閉じる"), this);
  Button2->setGeometry(288, 264, 81, 33);
  connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm11::Button3Click);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
}

QWidget* TForm11::AddRadioGroup(QWidget* sheet, C control, const char* caption,
                                std::initializer_list<const char*> items, QRect place) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), sheet);
  box->setGeometry(place);
  auto* group = new QButtonGroup(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(QString::fromUtf8(item), box);
    button->move(8, 16 + 18 * id);
    group->addButton(button, id++);
  }
  // A stored value with no item (a right-click mode set elsewhere) shows no item checked and
  // is left as it is.
  auto set = [group](int v) {
    if (QAbstractButton* b = group->button(v)) {
      b->setChecked(true);
      return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  };
  slots_[Index(control)] = {box, set, [group] { return group->checkedId(); }};
  connect(group, &QButtonGroup::idToggled, this, [this, control](int id, bool on) {
    if (on) Changed(control, id);
  });
  return box;
}

QWidget* TForm11::AddCheckBox(QWidget* sheet, C control, const char* caption, QRect place) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), sheet);
  box->setGeometry(place);
  slots_[Index(control)] = {box, [box](int v) { box->setChecked(v != 0); },
                            [box] { return box->isChecked() ? 1 : 0; }};
  connect(box, &QCheckBox::toggled, this,
          [this, control](bool on) { Changed(control, on ? 1 : 0); });
  return box;
}

QWidget* TForm11::AddTrackBar(QWidget* sheet, C control, int minimum, QRect place) {
  auto* bar = new QSlider(Qt::Horizontal, sheet);
  bar->setRange(minimum, 0);
  bar->setGeometry(place);
  slots_[Index(control)] = {bar, [bar](int v) { bar->setValue(v); },
                            [bar] { return bar->value(); }};
  connect(bar, &QSlider::valueChanged, this, [this, control](int v) { Changed(control, v); });
  return bar;
}

void TForm11::Changed(C control, int value) {
  if (Tag == 0 && !SettingWritesUnarmed(control)) return;
  SettingControlChanged(engine_, control, value);
  if (control == C::BackRed || control == C::BackGreen || control == C::BackBlue)
    ShowTextBackColor();
}

void TForm11::SetControl(C control, int value) {
  slots_[Index(control)].set(value);
}

int TForm11::ControlValue(C control) const {
  return slots_[Index(control)].get();
}

QWidget* TForm11::Control(C control) const {
  return slots_[Index(control)].widget;
}

void TForm11::ShowSettingsDialog() {
  exec();
}

void TForm11::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm11::FormShow() {
  PlaceOverOwner(*this);
  for (size_t i = 0; i < slots_.size(); ++i) {
    const auto control = static_cast<C>(i);
    slots_[i].set(SettingControlValue(engine_, control));
  }
  Control(C::UseDialog)->setVisible(!engine_.config.ConfigScreenLayout.Gra[0].empty());
  ShowTextBackColor();
  FillFontList();
  engine_.screens.FontRedrawPending = false;
  Tag = 1;
}

// The list is refilled without firing the change: only the player's choice writes the font.
void TForm11::FillFontList() {
  QSignalBlocker quiet(ComboBox1);
  ComboBox1->clear();
  const FontList list = MakeFontList(JapaneseFontFamilies(), engine_.settings.MessageFontName);
  for (const std::string& name : list.names) ComboBox1->addItem(ToQt(name));
  ComboBox1->setCurrentIndex(list.selected);
}

void TForm11::ComboBox1Change() {
  if (Tag == 0 || ComboBox1->currentIndex() < 0) return;
  MessageFontChanged(engine_, Utf8ToCp932(ComboBox1->currentText().toStdString()));
}

void TForm11::ShowTextBackColor() {
  const auto& c = engine_.settings.TextBackColor;
  Image1->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                            .arg(c.r & 0xFF)
                            .arg(c.g & 0xFF)
                            .arg(c.b & 0xFF));
  engine_.screens.FontRedrawPending = true;
}

void TForm11::Button1Click() {
  PlaySampleVoice(engine_);
}

void TForm11::Button2Click() {
  close();
}

void TForm11::Button3Click() {
  if (Tag == 0) return;
  DefaultTextBackColor(engine_);
  const auto& c = engine_.settings.TextBackColor;
  SetControl(C::BackRed, -c.r);
  SetControl(C::BackGreen, -c.g);
  SetControl(C::BackBlue, -c.b);
  SetControl(C::BackAlpha, -c.a);
  ShowTextBackColor();
}

}  // namespace qrl
