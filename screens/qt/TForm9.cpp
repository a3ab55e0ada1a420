/*
 * Shows the save slots in a table and saves to, loads from, deletes or comments the selected one.
 * ShowSlotDialog sets the mode in Tag, and the show event then reads the slot headers into rows_
 * and copies them to ListView1. Table row r stands for rows_[r], so a change in the order of one
 * must be followed by the other. Selecting a row loads its comment into Edit1, which saving and
 * comment registration later read back through SlotComment. The file work on a slot's contents
 * goes through the engine's saveSlots.
 */
#include "screens/qt/TForm9.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/script/FixedStr.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/NoMinimise.h"
#include "platform/qt/TypedText.h"
#include "screens/SaveFormats.h"
#include "screens/SaveSlots.h"
#include "screens/Screens.h"

namespace qrl {
namespace {

// The date column of a slot without a file.
const std::string kEmptySlot(texts::kEmptySlot);

QString ToQt(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}

// The class library's CompareText: ASCII letters without case, other bytes as they are.
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The unsigned cast keeps CP932 bytes above ASCII: 0x83 counts as 131 and sorts after 'Z'
    // (90), where a signed char would make it negative and put it first.
    auto fold = [](char c) { return static_cast<unsigned char>(UpperAscii(c)); };
    const int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  // When one text begins with the other, the shorter comes first: "ab" against "abc" gives -1.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

QPushButton* MakeButton(QWidget* parent, const char* utf8, QRect place) {
  auto* button = new QPushButton(QString::fromUtf8(utf8), parent);
  button->setObjectName(QString::fromUtf8(utf8));
  button->setGeometry(place);
  // Click focus keeps the buttons out of the Tab chain. The constructor gives Button4 strong focus
  // again, so Tab goes round Edit1, Button4 and the list.
  button->setFocusPolicy(Qt::ClickFocus);
  return button;
}

}  // namespace

TForm9::TForm9(Engine& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setModal(true);
  RefuseMinimise(*this);  // the form has no minimise box
  setFixedSize(494, 408);
  QFont face = font();
  face.setPixelSize(12);
  setFont(face);

  Label1 = new QLabel(QString::fromUtf8("セーブ・ロード"), this);
  Label1->move(8, 8);
  ListView1 = new QTableWidget(0, 4, this);
  ListView1->setGeometry(8, 24, 465, 313);
  ListView1->setHorizontalHeaderLabels({QString::fromUtf8("スロット"),
                                        QString::fromUtf8("更新日時"), QString::fromUtf8("詳細"),
                                        QString::fromUtf8("ユーザーコメント")});
  FitColumns();
  ListView1->verticalHeader()->hide();
  ListView1->setShowGrid(true);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list's key events pass through eventFilter first, which is where Enter and the arrow keys
  // get their meaning.
  ListView1->installEventFilter(this);
  Button3 = MakeButton(this, "コメント登録(最大全角15文字)", {8, 344, 177, 25});
  Button3->setEnabled(false);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(8, 376, 177, 20);
  Button2 = MakeButton(this, "削除", {192, 368, 65, 25});
  Button4 = MakeButton(this, "閉じる", {288, 352, 75, 41});
  Button4->setFocusPolicy(Qt::StrongFocus);
  Button1 = MakeButton(this, "セーブ", {384, 352, 91, 41});
  Image1 = new QLabel(this);
  Image1->setGeometry(344, 32, 160, 120);
  Image1->hide();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(288, 168, 217, 57);
  Memo1->setReadOnly(true);
  Memo1->hide();
  setTabOrder(Edit1, Button4);
  setTabOrder(Button4, ListView1);

  connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm9::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm9::Button4Click);
  connect(ListView1, &QTableWidget::cellClicked, this, [this] { ListView1Click(); });
  connect(ListView1, &QTableWidget::cellDoubleClicked, this, [this] { ListView1DblClick(); });
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TForm9::ListView1ColumnClick);
}

// One line a row, as a list view has, and the four columns within the list's width: the slot
// number as wide as its title, the date and time whole, the comment taking what is left.
void TForm9::FitColumns() {
  const QFontMetrics metrics(ListView1->font());
  ListView1->setWordWrap(false);
  ListView1->setTextElideMode(Qt::ElideRight);
  ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ListView1->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
  ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QHeaderView* header = ListView1->horizontalHeader();
  header->setStretchLastSection(true);
  // The header margin counts on both sides, plus 8 pixels of slack: a margin of 4 gives 16. A date
  // text measured at 95 then needs 111, so the minimum of 120 applies; one measured at 114 gets
  // 130.
  const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
  ListView1->setColumnWidth(0, metrics.horizontalAdvance(QString::fromUtf8("スロット")) + padding);
  ListView1->setColumnWidth(
      1, std::max(120, metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + padding));
  ListView1->setColumnWidth(2, 150);
}

void TForm9::ShowSlotDialog(int mode) {
  // Tag must be set before exec(), because FormShow reads it for the captions and the number of
  // rows. 1 means save, and any other value means load.
  Tag = mode;
  exec();
}

void TForm9::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm9::FormShow() {
  // Forgets an Enter press left from an earlier showing, so that a lone release cannot start a
  // save or load.
  enterDown_ = false;
  PlaceOverOwner(*this);
  const QString caption = QString::fromUtf8(Tag == 1 ? "セーブ" : "ロード");
  setWindowTitle(caption);
  Label1->setText(caption);
  Button1->setText(caption);
  FillRows();
  ShowRows();
  ListView1->setFocus();
  // The row is remembered between showings, but the lists differ in length: row 98, the last of
  // the 99 load rows, becomes row 97 in the save list.
  SlotListRow = std::clamp(SlotListRow, 0, static_cast<int>(rows_.size()) - 1);
  ListView1->selectRow(SlotListRow);
  // selectRow() does not emit cellClicked, so the preview has to be called for here.
  ShowSlotPreview();
}

void TForm9::FillRows() {
  rows_.clear();
  // Slot 99 is offered for loading but not as a target for saving.
  const int last = Tag == 1 ? 98 : 99;
  for (int slot = 1; slot <= last; ++slot) {
    SlotRow row;
    row.slot = slot;
    char caption[16];
    // Two digits make the text order of this column the number order: "02" sorts before "10",
    // where a plain "2" would come after it.
    std::snprintf(caption, sizeof caption, "%02d", slot);
    row.cells[0] = caption;
    const std::string path = engine_.screens.saveSlots.SlotPath(slot);
    // Just the header is asked for here, as this runs for each slot in the list; ShowSlotPreview
    // reads the rest for the selected one.
    const std::optional<Bytes> header = files::ReadHead(path, savefmt::kHeaderSize);
    if (header) {
      savefmt::SlotSummary summary = savefmt::ReadSlotSummary(*header);
      row.cells[1] = std::move(summary.date);
      row.cells[2] = std::move(summary.description);
      row.cells[3] = std::move(summary.comment);
    } else {
      row.cells = {caption, kEmptySlot, " ", " "};
    }
    rows_.push_back(std::move(row));
  }
}

void TForm9::ShowRows() {
  ListView1->setRowCount(static_cast<int>(rows_.size()));
  // The table owns its items, and setItem() deletes the one it replaces, so refilling after a sort
  // leaks nothing.
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    for (int c = 0; c < 4; ++c)
      ListView1->setItem(
          r, c,
          new QTableWidgetItem(ToQt(rows_[static_cast<size_t>(r)].cells[static_cast<size_t>(c)])));
}

int TForm9::SelectedRow() const {
  const auto selected = ListView1->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

bool TForm9::RowIsEmpty(int row) const {
  // The date column doubles as the marker for a slot without a file, so whatever empties a row
  // must put kEmptySlot there. The row must be a valid index into rows_.
  return rows_[static_cast<size_t>(row)].cells[1] == kEmptySlot;
}

void TForm9::ShowSlotPreview() {
  const int row = SelectedRow();
  if (row < 0) return;
  SlotListRow = row;
  if (RowIsEmpty(row)) {
    Memo1->clear();
    Edit1->clear();
    shownComment_.clear();
    shownCommentText_.clear();
    Button3->setEnabled(false);
    return;
  }
  Button3->setEnabled(true);
  // One byte more than a whole slot is asked for, so that a file that is too long also fails the
  // size test below instead of passing as a slot cut to length.
  const auto file =
      files::ReadHead(engine_.screens.saveSlots.SlotPath(rows_[static_cast<size_t>(row)].slot),
                      savefmt::kSlotSize + 1);
  if (!file || file->size() != savefmt::kSlotSize) return;
  shownComment_ = savefmt::ReadSlotSummary(*file).comment;
  Edit1->setText(ToQt(shownComment_));
  // Read back from the box, so that SlotComment compares the player's text with what the box
  // itself held.
  shownCommentText_ = Edit1->text();
  // The image only refers to the bytes in file, which go away on return, hence the copy() below.
  // The line length is given because QImage otherwise expects lines aligned to four bytes.
  QImage thumb(file->data() + savefmt::kThumbnail, savefmt::kThumbWidth, savefmt::kThumbHeight,
               savefmt::kThumbWidth * 3, QImage::Format_BGR888);
  Image1->setPixmap(QPixmap::fromImage(thumb.copy()));
  Memo1->clear();
  for (const std::string& text : savefmt::ReadSlotPageText(*file))
    Memo1->appendPlainText(ToQt(text));
}

// A comment holding a character CP932 cannot write is named to the player and not taken.
// A comment left as the preview showed it keeps its bytes.
std::optional<std::string> TForm9::SlotComment() {
  std::optional<std::string> comment =
      Edit1->text() == shownCommentText_
          ? shownComment_
          : TypedCp932OrTell(this, Edit1->text(), EditMarks::Refused);
  if (!comment) return std::nullopt;
  // The cut falls between characters: with a limit of 4, one ASCII letter and two double-byte
  // characters (5 bytes) would keep 3 bytes. The box is then set to the shortened text, which
  // Button3Click copies into the table.
  if (comment->size() > savefmt::kCommentMax)
    comment->resize(Cp932Prefix(*comment, savefmt::kCommentMax));
  Edit1->setText(ToQt(*comment));
  return comment;
}

void TForm9::WriteSlotComment(int slot, const std::string& comment) {
  // A failed write is told to the player by WriteSlotComment itself.
  (void)engine_.screens.saveSlots.WriteSlotComment(slot, comment);
}

// Also reached by a double click and by Enter in the list, which a disabled button does not stop;
// that is why both branches test isEnabled() themselves. The button stays disabled while the save
// or load runs, so a second one cannot start inside it.
void TForm9::Button1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  const int slot = rows_[static_cast<size_t>(row)].slot;
  if (Tag == 1) {
    if (!Button1->isEnabled()) return;
    // Taken before the dialog hides: a refused comment returns here with nothing saved and the
    // dialog still open for correction.
    const std::optional<std::string> comment = SlotComment();
    if (!comment) return;
    Button1->setEnabled(false);
    hide();  // the main window shows what follows
    // Written once, comment and all; a failed save keeps the old file and says so itself.
    (void)engine_.screens.saveSlots.SaveSlot(slot, true, *comment);
    Button1->setEnabled(true);
  } else {
    if (RowIsEmpty(row) || !Button1->isEnabled()) return;
    Button1->setEnabled(false);
    hide();  // the load's transition plays on the main window, not behind the dialog
    (void)engine_.screens.saveSlots.LoadSlot(slot, true);  // a refused load says so itself
    Button1->setEnabled(true);
  }
  // Reached after either call whatever its result, so a failed save or load also ends the dialog.
  accept();
}

void TForm9::Button2Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  SlotRow& r = rows_[static_cast<size_t>(row)];
  std::error_code ec;
  std::filesystem::remove(engine_.screens.saveSlots.SlotPath(r.slot), ec);
  // With the marker in the date column, RowIsEmpty refuses a load or a comment for this row
  // without reading the list again.
  r.cells = {r.cells[0], kEmptySlot, "", ""};
  for (int c = 1; c < 4; ++c)
    ListView1->item(row, c)->setText(ToQt(r.cells[static_cast<size_t>(c)]));
}

void TForm9::Button3Click() {
  const int row = SelectedRow();
  // Deleting a slot does not refresh the preview, so Button3 can still be enabled on an emptied
  // row.
  if (row < 0 || RowIsEmpty(row)) return;
  const std::optional<std::string> comment = SlotComment();
  if (!comment) return;
  WriteSlotComment(rows_[static_cast<size_t>(row)].slot, *comment);
  rows_[static_cast<size_t>(row)].cells[3] = *comment;
  ListView1->item(row, 3)->setText(Edit1->text());
}

void TForm9::Button4Click() {
  reject();
}

void TForm9::ListView1Click() {
  ShowSlotPreview();
}

void TForm9::ListView1DblClick() {
  // The first click of the pair has already run ListView1Click, so Edit1 belongs to this row when
  // a save takes its comment.
  Button1Click();
}

void TForm9::ListView1ColumnClick(int column) {
  // The selection stays on its slot, wherever the sort puts it.
  const int selected = SelectedRow();
  // Slots count from 1, so 0 matches no row below and nothing gets selected.
  const int slot = selected < 0 ? 0 : rows_[static_cast<size_t>(selected)].slot;
  SlotSortColumn = column;
  // Repeated clicks on one column switch direction: column 1 gives state 1 (ascending), then -1
  // (descending), then 1 again. Another column starts ascending.
  SlotSortState = SlotSortState == column ? -1 : column;
  std::vector<int> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Indices are sorted, not the rows, because ListView1Compare looks its rows up in rows_, which
  // must not move meanwhile. The stable sort leaves rows with equal text, such as the dates of
  // empty slots, in their former order.
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return ListView1Compare(a, b) < 0; });
  std::vector<SlotRow> sorted;
  for (int i : order) sorted.push_back(rows_[static_cast<size_t>(i)]);
  rows_ = std::move(sorted);
  ShowRows();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    if (rows_[static_cast<size_t>(r)].slot == slot) {
      ListView1->selectRow(r);
      SlotListRow = r;
    }
}

int TForm9::ListView1Compare(int item1, int item2) const {
  const auto column = static_cast<size_t>(std::clamp(SlotSortColumn, 0, 3));
  const std::string& a = rows_[static_cast<size_t>(item1)].cells[column];
  const std::string& b = rows_[static_cast<size_t>(item2)].cells[column];
  // Column 0 ascending has state 0, so the test has to include zero. Descending swaps the
  // arguments, which keeps equal texts equal.
  return SlotSortState >= 0 ? CompareText(a, b) : CompareText(b, a);
}

void TForm9::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Enter belongs to the list (on its release), never to a default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool TForm9::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The press is only noted and swallowed; the action waits for the release.
      enterDown_ = true;
      return true;
    }
  }
  if (watched == ListView1 && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key sends repeated releases. Passing them by makes Enter act once, and the preview
    // reads a slot file only when an arrow key is really let go.
    if (key->isAutoRepeat()) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // A release counts only if its press arrived here too, so letting go of an Enter pressed
        // before the dialog opened does nothing.
        if (enterDown_) {
          enterDown_ = false;
          Button1Click();
        }
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // The table has moved its selection on the press, and cellClicked covers only the mouse,
        // so the preview catches up here. The event still goes on to the base class.
        ShowSlotPreview();
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qrl
