/*
 * Builds one modal window whose widgets mirror state kept elsewhere: each handler turns typed text
 * into CP932, passes it to editor_ or finder_, then refreshes the widgets that show the result.
 * ShowEditor puts the position in editor_.Tag, FormShow fills the window from the editor, exec()
 * blocks, and Tag carries the position back. Two pictures are drawn by others and only displayed
 * here: the finder's thumbnails and preview_, which holds either the scene or one single picture.
 * Memo1 holds the source with one text block per source line, so block numbers serve as line
 * numbers. memoFlag_ must be set around every change the form itself makes to that text, or
 * Memo1Change would report it as the author's edit.
 */
#include "devtools/qt/TForm3.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>

#include "devtools/DevTools.h"
#include "devtools/qt/TForm7.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/EditTextKeys.h"
#include "platform/qt/TypedText.h"

namespace qrl {

namespace {

// Everything the author edits here carries its bytes (the source, the composed line with the
// archives' picture names, the saved searches).
QString FromCp932(std::string_view text) {
  return QString::fromStdString(Cp932ToEditText(text));
}

// Only for what is not kept: what the author keeps is checked for characters CP932 cannot
// write, and the author told, first.
std::string ToCp932(const QString& text) {
  return TypedToCp932(text, EditMarks::Carried).bytes;
}

// Returns nullopt when the text is refused, the author having been told by then. Callers must
// leave the stored value as it was in that case.
std::optional<std::string> KeptCp932(QWidget* form, const QString& text) {
  return TypedCp932OrTell(form, text, EditMarks::Carried);
}

// A picture of the engine shown as it is, with the mouse handed to the form.
class BitmapView final : public QWidget {
 public:
  // Keeps a reference, not a copy: the bitmap's owner draws into it and then calls update() on
  // this view. The size is fixed here once, so the bitmap has to keep its dimensions. Mouse
  // tracking delivers move events with no button held, which hovering over the thumbnails depends
  // on.
  BitmapView(const Bitmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setFixedSize(picture.width(), picture.height());
    setMouseTracking(true);
  }
  std::function<void(QMouseEvent*)> onPress, onMove, onRelease;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // QImage wraps the pixels without copying them. The stride is passed because QImage otherwise
    // assumes rows padded to four bytes: a row of 289 pixels is 867 bytes, which it would take as
    // 868, and the picture would slant.
    const QImage image(picture_.data(), picture_.width(), picture_.height(),
                       static_cast<qsizetype>(picture_.stride()), QImage::Format_BGR888);
    p.drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (onPress) onPress(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (onMove) onMove(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onRelease) onRelease(event);
  }

 private:
  const Bitmap& picture_;
};

constexpr int kMemoMinWidth = 673, kMemoMinHeight = 233;
constexpr int kFormWidth = 999, kFormHeight = 707;
// Room for a window manager's title bar and borders.
constexpr int kFrameAllowance = 32;

// The range is set before the value because a new QSpinBox stops at 99, so a start value of 200
// would be cut down to that.
QSpinBox* MakeSpin(int low, int high, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

}  // namespace

TForm3::TForm3(Engine& engine, TForm7& form7, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      editor_(engine.dev.editor),
      finder_(engine.dev.finder),
      form7_(form7) {
  setWindowTitle("Form3");
  setModal(true);

  // Kept under its own type as well, since Image1 is a plain QWidget pointer and the mouse
  // handlers are attached further down.
  auto* image1 = new BitmapView(finder_.Image1, this);
  Image1 = image1;
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->hide();

  // The search words, the mode, the trim box and the saved searches: the eight words in two
  // rows of four, the saved searches beside them.
  auto* group1 = new QGroupBox(
      QString::fromUtf8("一致ワード(頭に # をつけるとバストアップ・トリミング）"), this);
  auto* words = new QGridLayout(group1);
  for (int i = 0; i < 8; ++i) {
    SlotRadios[static_cast<size_t>(i)] = new QRadioButton(group1);
    SlotEdits[static_cast<size_t>(i)] = new QLineEdit(group1);
    // Each word takes two grid columns, radio then edit: i = 5 lands in row 1, columns 2 and 3.
    // Columns 0 to 7 are thus filled, and column 8 is left for the saved searches.
    words->addWidget(SlotRadios[static_cast<size_t>(i)], i / 4, (i % 4) * 2);
    words->addWidget(SlotEdits[static_cast<size_t>(i)], i / 4, (i % 4) * 2 + 1);
    // clicked comes from the user and not from setChecked, and it also comes when the radio is
    // already checked, so clicking the same word again repeats its search.
    connect(SlotRadios[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { SlotClick(i); });
  }
  // The mode buttons share their parent with the eight word radios. Without a group of their own,
  // Qt would treat all of them as one exclusive set, and choosing OR would uncheck the chosen
  // word.
  RadioGroup1 = new QButtonGroup(this);
  auto* search = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* mode = new QRadioButton(QString::fromUtf8(i == 0   ? "AND"
                                                    : i == 1 ? "OR"
                                                             : "NOT"),
                                  group1);
    // The id is the mode handed to the finder and stored with a saved search: 0 AND, 1 OR, 2 NOT.
    // Reordering the buttons would change what stored searches mean.
    RadioGroup1->addButton(mode, i);
    search->addWidget(mode);
  }
  RadioGroup1->button(0)->setChecked(true);
  Edit18 = new QLineEdit(group1);
  Button6 = new QPushButton(QString::fromUtf8("検索"), group1);
  search->addWidget(Edit18, 1);
  search->addWidget(Button6);
  words->addLayout(search, 2, 0, 1, 8);
  CSpinEdit1 = MakeSpin(0, 300, 50, group1);
  CSpinEdit2 = MakeSpin(100, 600, 200, group1);
  auto* trim = new QHBoxLayout;
  trim->addWidget(new QLabel(QString::fromUtf8("トリム開始位置"), group1));
  trim->addWidget(CSpinEdit1);
  trim->addWidget(new QLabel(QString::fromUtf8("トリムサイズ"), group1));
  trim->addWidget(CSpinEdit2);
  trim->addStretch(1);
  words->addLayout(trim, 3, 0, 1, 8);
  ListBox1 = new QListWidget(group1);
  Edit9 = new QLineEdit(group1);
  Button1 = new QPushButton(QString::fromUtf8("→"), group1);
  Button7 = new QPushButton("Del", group1);
  auto* store = new QHBoxLayout;
  store->addWidget(Edit9, 1);
  store->addWidget(Button1);
  store->addWidget(Button7);
  words->addLayout(store, 0, 8);
  words->addWidget(ListBox1, 1, 8, 3, 1);

  Label4 = new QLabel(this);
  Label4->setWordWrap(true);
  Label4->setStyleSheet("QLabel { color: #b00000; }");
  Label4->hide();

  // The source: at least the size of the form it was designed on, and it takes the room the
  // window is given.
  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setStyleSheet("QPlainTextEdit { background: #0000a0; color: white; }");
  Memo1->setMinimumSize(kMemoMinWidth, kMemoMinHeight);
  CSpinEdit3 = MakeSpin(8, 36, ScriptEditor::kDefaultFontSize, this);
  ProgressBar1->setParent(this);

  // The line composer: one sprite, left and right, three, the background.
  auto* group2 = new QGroupBox(QString::fromUtf8("立ち指定(BGを指定するときは注意）"), this);
  auto* composer = new QVBoxLayout(group2);
  struct Place {
    const char* caption;
    int row;
  };
  // The position in this table fixes the slot and the row: entry 6, "BG", becomes slot 7 in row 3.
  // Row 4 is used by no entry; it takes the composed line and its button.
  const Place places[] = {{"１体", 0}, {"左", 1}, {"右", 1}, {"", 2}, {"", 2}, {"", 2}, {"BG", 3}};
  std::array<QHBoxLayout*, 5> rows;
  for (QHBoxLayout*& row : rows) composer->addLayout(row = new QHBoxLayout);
  for (int i = 0; i < 7; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(places[i].caption), group2);
    auto* edit = new QLineEdit(group2);
    ComposerRadios[static_cast<size_t>(i)] = radio;
    ComposerEdits[static_cast<size_t>(i)] = edit;
    rows[static_cast<size_t>(places[i].row)]->addWidget(radio);
    rows[static_cast<size_t>(places[i].row)]->addWidget(edit, 1);
    // Slots count from 1 while the arrays count from 0. ShowComposer uses the same shift, and the
    // two must agree.
    const auto slot = static_cast<ComposerSlot>(i + 1);
    connect(radio, &QRadioButton::clicked, this, [this, slot] { ComposerClick(slot); });
    // textEdited fires for typing only, so the setText calls here and in ShowComposer do not come
    // back through this handler. A refused text is replaced by the field's last accepted content,
    // which keeps box and editor equal.
    connect(edit, &QLineEdit::textEdited, this, [this, slot, edit](const QString& text) {
      if (const std::optional<std::string> field = KeptCp932(this, text))
        editor_.Field(slot) = *field;
      else
        edit->setText(FromCp932(editor_.Field(slot)));
    });
  }
  Edit17 = new QLineEdit(group2);
  Button5 = new QPushButton(QString::fromUtf8("埋め込み"), group2);
  rows[4]->addWidget(Edit17, 1);
  rows[4]->addWidget(Button5);

  auto* image2 = new BitmapView(preview_, this);
  Image2 = image2;
  Edit10 = new QLineEdit(this);
  Button2 = new QPushButton(QString::fromUtf8("保存"), this);
  Button3 = new QPushButton(QString::fromUtf8("10行前からスタート"), this);
  Button4 = new QPushButton(QString::fromUtf8("閉じる"), this);

  // The thumbnails across the top; below them the source with the search words under it on
  // the left, the scene preview with the composer under it on the right. All of it scrolls
  // when the window is smaller than that, so the window can be as small as a small screen
  // needs; the folder and the buttons stay at the bottom, always in reach. The progress bar
  // keeps its room while hidden: a search never changes the window's layout.
  auto* left = new QVBoxLayout;
  left->addWidget(Label4);
  left->addWidget(Memo1, 1);
  left->addWidget(group1);
  auto* right = new QVBoxLayout;
  right->addWidget(Image2);
  right->addWidget(group2);
  right->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addLayout(right);
  // Made without a parent because the scroll area takes ownership in setWidget. The widgets put
  // into its layouts, though created as children of the form, are moved under it by those layouts.
  auto* content = new QWidget;
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(4, 4, 4, 4);
  inner->addWidget(Image1);
  inner->addLayout(middle, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
  QSizePolicy keepRoom = ProgressBar1->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  ProgressBar1->setSizePolicy(keepRoom);
  ProgressBar1->setMaximumWidth(160);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("FontSize", this));
  bottom->addWidget(CSpinEdit3);
  bottom->addWidget(Edit10, 1);
  bottom->addWidget(ProgressBar1);
  bottom->addWidget(Button2);
  bottom->addWidget(Button3);
  bottom->addWidget(Button4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(scroll, 1);
  bottom->setContentsMargins(9, 0, 9, 0);
  layout->addLayout(bottom);
  // The designed size, or the screen's where that is smaller (a window manager may not cut a
  // dialog down to the screen by itself).
  QSize size(kFormWidth, kFormHeight);
  // With 1024 by 600 available, the limit is 992 by 568 and the window takes exactly that. Without
  // a screen the designed size stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() -
                          QSize(kFrameAllowance, kFrameAllowance));
  resize(size);

  // The press handler asks the finder for the hovered name and passes no position of its own, so
  // these moves are what keeps the finder informed of where the mouse is.
  image1->onMove = [this](QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    finder_.MouseMove(at.x(), at.y());
  };
  // The left button puts the picture into the composer and redraws the scene. Any other button
  // draws that picture alone into preview_, over the scene. Between thumbnails there is no name
  // and nothing happens.
  image1->onPress = [this](QMouseEvent* event) {
    const std::optional<std::string> name = finder_.HoveredName();
    if (!name) return;
    if (event->button() == Qt::LeftButton) {
      editor_.PickPicture(*name);
      ShowComposer();
      PreviewScene();
    } else {
      finder_.PreviewPicture(*name, preview_);
      Image2->update();
    }
  };
  // Brings the scene back after a single picture was shown. The flag is cleared first, so a
  // release with nothing pending, such as one after a left click, redraws nothing.
  image1->onRelease = [this](QMouseEvent*) {
    if (!finder_.PreviewPending) return;
    finder_.PreviewPending = 0;
    PreviewScene();
  };

  connect(Button6, &QPushButton::clicked, this, &TForm3::Button6Click);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm3::ListBox1DblClick);
  connect(Button7, &QPushButton::clicked, this, &TForm3::Button7Click);
  connect(Button5, &QPushButton::clicked, this, &TForm3::Button5Click);
  connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm3::Memo1Change);
  Memo1->installEventFilter(this);
  // These are the boxes whose text ends up as CP932. Edit10 is not among them: the folder is
  // handed on as UTF-8.
  for (QWidget* edit : std::initializer_list<QWidget*>{Memo1, Edit9, Edit17, Edit18})
    DeleteWholeCharacters(*edit);
  for (QLineEdit* edit : SlotEdits) DeleteWholeCharacters(*edit);
  for (QLineEdit* edit : ComposerEdits) DeleteWholeCharacters(*edit);
  // Also runs when FormShow sets the stored size, provided that differs from the value in the box.
  connect(CSpinEdit3, &QSpinBox::valueChanged, this, [this](int size) {
    QFont font = Memo1->font();
    font.setPointSize(size);
    Memo1->setFont(font);
  });
}

// The result of exec() is ignored, because the position comes back through Tag however the window
// was closed.
int32_t TForm3::ShowEditor(int32_t tag) {
  editor_.Tag = tag;
  FormShow();
  exec();
  return editor_.Tag;
}

void TForm3::FormShow() {
  // Must come first: the place, font size, source and composer fields below are all read from the
  // editor after it has opened at this position.
  editor_.Open(editor_.Tag);
  ShowFilters();
  Edit10->setText(QString::fromStdString(engine_.dev.sources.ScriptFolder));
  layout()->activate();  // its size, to centre it
  const QScreen* screen = QGuiApplication::primaryScreen();
  // An 800 by 600 area stands in when there is no screen. With no stored place, a window 999 wide
  // on a screen 1920 wide gets left = (1920 - 999) / 2 = 460.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  // A place stored on a larger screen still opens the editor whole on this one.
  PlaceForm(*this, {editor_.WindowLeft().value_or((area.width() - width()) / 2),
                    editor_.WindowTop().value_or((area.height() - height()) / 2)});
  CSpinEdit3->setValue(editor_.FontSize());

  ShowSource();
  // Only after ShowSource, since setting the text resets the scroll bar and gives it its range.
  // Lines are not wrapped, so one step of the bar is one source line.
  Memo1->verticalScrollBar()->setValue(editor_.ScrollLine());
  Memo1->setFocus();

  ShowComposer();
  PreviewScene();
}

void TForm3::ShowSource() {
  // setPlainText emits textChanged before it returns, and the flag makes Memo1Change ignore it.
  memoFlag_ = true;
  std::string text;
  // Every line gets an end, the last one too, so three source lines make four text blocks, the
  // last empty. MemoLineCount allows for that.
  for (const std::string& line : editor_.ScriptSourceLines) text.append(line).append("\n");
  Memo1->setPlainText(FromCp932(text));
  // This mark is what Button2Click and the Escape question go by, so a freshly shown source counts
  // as having nothing to save.
  Memo1->document()->setModified(false);
  memoFlag_ = false;
  const bool source = editor_.HasSource();
  Button2->setEnabled(source);
  Button5->setEnabled(source);
  ShowSourceNotice();
}

// Builds the notice from two independent findings, the state of the source and a leftover from an
// earlier save, so both texts can appear one after the other. An empty notice hides the label.
void TForm3::ShowSourceNotice() {
  const QString script = FromCp932(engine_.archives.LoadedScriptName);
  const QString file =
      QString::fromStdString(std::filesystem::path(editor_.SourcePath).filename().string());
  QString notice;
  switch (editor_.Source) {
    case ScriptEditor::SourceState::Loaded:
      break;
    case ScriptEditor::SourceState::NoFolder:
      notice = QString::fromUtf8(
          "スクリプトフォルダが決まっていません。下の欄にフォルダを入れて「閉じる」を"
          "押してください。");
      break;
    case ScriptEditor::SourceState::NoSource:
      notice = QString::fromUtf8(
                   "実行中のスクリプト %1 のソース (%1.S) がスクリプトフォルダにないので、"
                   "表示も保存もできません。")
                   .arg(script);
      break;
    case ScriptEditor::SourceState::LinkOut:
      notice =
          QString::fromUtf8(
              "実行中のスクリプト %1 のソース (%1.S) はスクリプトフォルダの中のふつうのファイル"
              "を指していないリンク (フォルダの外、フォルダ、どこにもないものを指す) なので、"
              "表示も保存もできません。")
              .arg(script);
      break;
    case ScriptEditor::SourceState::Unreadable:
      notice = QString::fromUtf8(
                   "%1 を読めない (ふつうのファイルでない、大きすぎる、読む権限がない) ので、"
                   "表示も保存もできません。")
                   .arg(file);
      break;
  }
  if (editor_.StagedLeftover)
    notice += QString::fromUtf8(
                  "終わらなかった保存の %1.new が残っています。中身を確かめて、消すか名前を"
                  "変えてください。それまで保存はしません。")
                  .arg(file);
  Label4->setText(notice);
  Label4->setVisible(!notice.isEmpty());
}

// A source's line ends are line ends: Shift+Return, which would break a line inside it, is
// Return.
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  // A line separator would stay inside one text block, and block numbers would no longer match
  // source lines. The Return sent instead passes through this same filter but does not match the
  // separator key, so it goes on to the memo. Returning true swallows the original key press.
  if (watched == Memo1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::InsertLineSeparator)) {
    QKeyEvent lineEnd(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Memo1, &lineEnd);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Escape closes as the title bar's box does, which saves nothing: with unsaved edits, only
// when the author says so.
void TForm3::keyPressEvent(QKeyEvent* event) {
  // The tests run in order, so the question appears only for Escape with unsaved text. No is the
  // default button, so a hasty Return keeps the window open.
  if (event->matches(QKeySequence::Cancel) && Memo1->document()->isModified() &&
      QMessageBox::question(
          this, windowTitle(),
          QString::fromUtf8("保存していない変更があります。変更を捨てて閉じますか？"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  QDialog::keyPressEvent(event);
}

// Asks nothing, unlike LinesToSave: characters CP932 cannot write are simply missing from the
// result.
std::vector<std::string> TForm3::MemoLines() const {
  const QStringList lines = ShownLines(*Memo1->document());
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(lines.size()));
  for (const QString& line : lines) out.push_back(ToCp932(line));
  return out;
}

// Characters CP932 cannot write are named, line by line, before anything is written: the
// author saves without them or goes back to the text.
std::optional<std::vector<std::string>> TForm3::LinesToSave() {
  constexpr qsizetype kListed = 10;
  std::vector<std::string> lines;
  QStringList told;
  for (const QString& line : ShownLines(*Memo1->document())) {
    Cp932Text typed = TypedToCp932(line, EditMarks::Carried);
    lines.push_back(std::move(typed.bytes));
    if (!typed.unwritable.empty())
      told +=
          QString::fromUtf8("%1 行目：%2").arg(lines.size()).arg(NameCharacters(typed.unwritable));
  }
  if (told.isEmpty()) return lines;
  // At most ten lines are listed so the question stays readable; with 13 affected lines the text
  // ends by saying that 3 more follow.
  QString list = told.mid(0, kListed).join('\n');
  if (told.size() > kListed) list += QString::fromUtf8("\nほか %1 行").arg(told.size() - kListed);
  const QString question = QString::fromUtf8(
                               "CP932 で書けない文字があります。\n%1\n\n"
                               "「はい」：その文字を除いて保存に進みます。\n"
                               "「いいえ」：保存せずに編集に戻ります。")
                               .arg(list);
  // Yes returns lines from which the characters are already gone, while the memo still shows them.
  // No, the default, returns nullopt and the caller must write nothing.
  if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) != QMessageBox::Yes)
    return std::nullopt;
  return lines;
}

int TForm3::MemoLineCount() const {
  // A final line end leaves an empty last block that is no line of its own: "a\nb\n" has three
  // blocks and counts 2, "a\nb" has two and counts 2, and an empty memo counts 0.
  const int blocks = Memo1->document()->blockCount();
  return Memo1->document()->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

void TForm3::SlotClick(int slot) {
  const std::optional<std::string> word =
      KeptCp932(this, SlotEdits[static_cast<size_t>(slot)]->text());
  if (!word) return;
  // The second byte of a CP932 character can equal an ASCII letter, so upper-casing has to know
  // the encoding; byte by byte it would alter Japanese characters.
  finder_.FinderSearchWord = UpperCp932(*word);
  SearchPictures();
}

void TForm3::Button6Click() {
  // With no word radio checked, the finder keeps the search word it had, and the search runs with
  // that one.
  for (size_t i = 0; i < SlotRadios.size(); ++i) {
    if (!SlotRadios[i]->isChecked()) continue;
    const std::optional<std::string> word = KeptCp932(this, SlotEdits[i]->text());
    if (!word) return;
    finder_.FinderSearchWord = UpperCp932(*word);
  }
  SearchPictures();
}

void TForm3::SearchPictures() {
  const std::optional<std::string> second = KeptCp932(this, Edit18->text());
  if (!second) return;
  // The search runs inside this call with no return to the event loop, so repaint() draws at once
  // where update() would wait. The maximum goes first because QProgressBar ignores a value outside
  // its range.
  const auto progress = [this](int done, int total) {
    ProgressBar1->setMaximum(total);
    ProgressBar1->setValue(done);
    ProgressBar1->show();
    ProgressBar1->repaint();
  };
  // The thumbnails are repainted only when the finder reports success; the bar is hidden either
  // way.
  if (finder_.SearchPictures(*second, RadioGroup1->checkedId(), CSpinEdit1->value(),
                             CSpinEdit2->value(), progress))
    Image1->update();
  ProgressBar1->hide();
}

void TForm3::ComposerClick(ComposerSlot slot) {
  editor_.CheckComposer(slot);
  Edit17->setText(FromCp932(editor_.ComposedLine()));
}

// Copies the editor's state to the widgets, the reverse of the textEdited handler. setChecked does
// not emit clicked, so ComposerClick is not triggered from here.
void TForm3::ShowComposer() {
  for (size_t i = 0; i < ComposerEdits.size(); ++i) {
    const auto slot = static_cast<ComposerSlot>(i + 1);
    ComposerEdits[i]->setText(FromCp932(editor_.Field(slot)));
    ComposerRadios[i]->setChecked(editor_.Checked() == slot);
  }
  Edit17->setText(FromCp932(editor_.ComposedLine()));
}

void TForm3::PreviewScene() {
  // Draws into the same bitmap that Image2 refers to, so a repaint is all the view needs.
  editor_.PreviewScene(preview_);
  Image2->update();
}

void TForm3::ShowFilters() {
  // The list is rebuilt in the finder's order because a row number is used directly as the index
  // in FilterAt and DeleteFilter. Sorting the list would make them hit the wrong search.
  ListBox1->clear();
  for (const std::string& name : finder_.FilterNames()) ListBox1->addItem(FromCp932(name));
}

void TForm3::Button1Click() {
  if (Edit9->text().isEmpty()) return;
  // All ten texts are converted in one call, so a refusal stores nothing at all. The order matters
  // below: 0 is the name, 1 the second word, and word i sits at i + 2, the last one at 9.
  QStringList texts{Edit9->text(), Edit18->text()};
  for (const QLineEdit* edit : SlotEdits) texts += edit->text();
  const std::optional<std::vector<std::string>> typed =
      TypedCp932OrTell(this, texts, EditMarks::Carried);
  if (!typed) return;
  PictureFinder::Filter filter;
  filter.name = (*typed)[0];
  filter.second = (*typed)[1];
  for (size_t i = 0; i < SlotEdits.size(); ++i) filter.words[i] = (*typed)[i + 2];
  filter.mode = RadioGroup1->checkedId();
  filter.trimStart = CSpinEdit1->value();
  filter.trimSize = CSpinEdit2->value();
  // A refusal leaves the boxes as typed, so the author can take the separators out and store
  // again.
  if (!finder_.StoreFilter(filter)) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8("\",\" と \":\" は使えません"));
    return;
  }
  ShowFilters();
}

void TForm3::ListBox1DblClick() {
  // Only fills the boxes back in. Setting texts and radios from code emits no clicked, so no
  // search starts until the author asks for one.
  const std::optional<PictureFinder::Filter> filter = finder_.FilterAt(ListBox1->currentRow());
  if (!filter) return;
  Edit9->setText(FromCp932(filter->name));
  for (size_t i = 0; i < SlotEdits.size(); ++i) SlotEdits[i]->setText(FromCp932(filter->words[i]));
  Edit18->setText(FromCp932(filter->second));
  RadioGroup1->button(filter->mode)->setChecked(true);
  // The spin boxes clamp to their own ranges, so a stored trim size of 50 would appear as 100.
  CSpinEdit1->setValue(filter->trimStart);
  CSpinEdit2->setValue(filter->trimSize);
}

void TForm3::Button7Click() {
  // currentRow() is -1 when no row is current, and the finder is asked all the same; the list is
  // rebuilt only if it reports a deletion.
  if (finder_.DeleteFilter(ListBox1->currentRow())) ShowFilters();
}

void TForm3::Memo1Change() {
  if (memoFlag_) return;
  // Reports one line, the one the cursor stands on after the change. Unwritable characters are
  // dropped without a word here, as a question at every keystroke would be in the way; LinesToSave
  // asks about them.
  const QTextBlock block = Memo1->textCursor().block();
  editor_.NoteEdit(block.blockNumber(), ToCp932(block.text()));
}

void TForm3::Button5Click() {
  // The editor learns of this change through Insert, so the cursor edits below must not reach
  // NoteEdit as well. The document still counts as modified, and the line can be saved.
  memoFlag_ = true;
  const ScriptEditor::Insertion at =
      editor_.Insert(Memo1->textCursor().blockNumber(), MemoLineCount());
  // Taken from the box and not from the editor, so whatever the author changed in the composed
  // line by hand is what goes in.
  const QString line = Edit17->text();
  QTextCursor cursor(Memo1->document()->findBlockByNumber(at.line));
  // For an insertion the text and a line end go in at the start of the block, which pushes the
  // present line down. For a replacement the selection stops before the line end, so the number of
  // lines stays the same. Any other kind leaves the text alone.
  if (at.kind == ScriptEditor::Insertion::InsertAt) {
    cursor.insertText(line + '\n');
  } else if (at.kind == ScriptEditor::Insertion::ReplaceAt) {
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
  }
  memoFlag_ = false;
}

void TForm3::Button2Click() {
  // With nothing changed or no source to write to, the button does nothing and the window stays
  // open.
  if (!Memo1->document()->isModified() || !editor_.HasSource()) return;
  const std::optional<std::vector<std::string>> lines = LinesToSave();
  if (!lines) return;
  memoFlag_ = true;
  const bool saved = form7_.ShowSave(*lines, *this);
  memoFlag_ = false;
  // Text that was not saved stays in the editor, to be saved again once the cause is mended,
  // unless the author chose to read the source again.
  if (!saved) {
    // Reading again replaces the memo's text only if the source could be read. In every failed
    // case the function returns before accept(), so the window stays open.
    if (form7_.ReloadAsked()) {
      if (editor_.ReloadSource()) {
        ShowSource();
      } else {
        QMessageBox::warning(
            this, windowTitle(),
            QString::fromUtf8("ソースを読み直せませんでした。編集中の文章はそのままです。"));
      }
    }
    return;
  }
  // Reached only after a successful save, so the script is reloaded once the new source has been
  // written.
  editor_.ReloadScript();
  accept();
}

void TForm3::Button3Click() {
  // The count covers the memo as it stands, unsaved lines included. The new position travels back
  // in Tag when accept() ends exec().
  editor_.RestartEarlier(MemoLineCount());
  accept();
}

void TForm3::Button4Click() {
  // The top edge goes before the left, so y() precedes x(). The callback lets the editor ask for a
  // folder, starting from the one it names; cancelling the dialog gives an empty string, passed on
  // as nullopt.
  editor_.Close(Edit10->text().toStdString(), CSpinEdit3->value(), y(), x(),
                [this](const std::string& current) -> std::optional<std::string> {
                  const QString folder = QFileDialog::getExistingDirectory(
                      this, QString(), QString::fromStdString(current));
                  if (folder.isEmpty()) return std::nullopt;
                  return folder.toStdString();
                });
  accept();
}

}  // namespace qrl
