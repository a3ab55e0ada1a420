/*
 * Builds the developer controls beside the game picture and passes their clicks on to the engine
 * and the three tool forms. Most handlers only forward, while the watch list works by polling: a
 * timer calls ShowWatchList, which compares revisions and redraws only after a change. Adding or
 * deleting an entry calls it at once instead of waiting for the timer. HoldPaintBox relies on the
 * grid layout made in the constructor.
 */
#include "devtools/qt/DeveloperControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>

#include "devtools/DevTools.h"
#include "devtools/qt/TForm3.h"
#include "devtools/qt/TForm4.h"
#include "devtools/qt/TForm5.h"
#include "engine/Engine.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "platform/qt/TypedText.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

// The watch list is looked at as often as the main window's timer ticks.
constexpr int kWatchPollMs = 55;
// The column beside the picture.
constexpr int kColumnWidth = 177;

// The parent given here owns the button and deletes it, so callers keep a plain pointer.
QPushButton* MakeButton(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setFocusPolicy(Qt::NoFocus);  // keys stay with the game
  return button;
}

QCheckBox* MakeCheckBox(const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

}  // namespace

// The engine and the forms are kept by reference and must outlive this widget, since the handlers
// and the timer use them later.
DeveloperControls::DeveloperControls(Engine& engine, TForm3& form3, TForm4& form4, TForm5& form5,
                                     QWidget* parent)
    : QWidget(parent), engine_(engine), form3_(form3), form4_(form4), form5_(form5) {
  Button1 = MakeButton("Script Editor", this);
  Button2 = MakeButton("Flag Editor", this);
  Button3 = MakeButton("Script Selector", this);
  CheckBox1 = MakeCheckBox("RealTime Watcher Enable", this);
  ListView1 = new QTreeWidget(this);
  ListView1->setColumnCount(3);
  ListView1->setHeaderLabels({"Name", "Value", "Condition"});
  ListView1->setRootIsDecorated(false);
  ListView1->setFocusPolicy(Qt::NoFocus);
  ListView1->setFixedWidth(kColumnWidth);
  Edit1 = new QLineEdit(this);
  // The box takes the keys only after a click on it; the Tab key does not lead here.
  Edit1->setFocusPolicy(Qt::ClickFocus);
  Button4 = MakeButton("Add ->", this);
  Button5 = MakeButton("Del", this);
  Button6 = MakeButton("虱潰", this);
  CheckBox2 = MakeCheckBox("Trace Mode", this);
  CheckBox3 = MakeCheckBox("編集有効", this);
  CheckBox3->setChecked(true);

  // All of them in one column beside the paint box, so the window is not much wider or
  // taller than the picture and fits a 1024x768 screen with its frame and menu.
  auto* column = new QWidget(this);
  column->setFixedWidth(kColumnWidth);
  auto* side = new QVBoxLayout(column);
  side->setContentsMargins(0, 0, 0, 0);
  side->addWidget(CheckBox2);
  side->addWidget(CheckBox1);
  // The stretch of 1 gives the list the column's spare height, while the other controls keep
  // theirs.
  side->addWidget(ListView1, 1);
  auto* add = new QHBoxLayout;
  add->addWidget(Edit1, 1);
  add->addWidget(Button4);
  side->addLayout(add);
  auto* more = new QHBoxLayout;
  more->addWidget(Button5);
  more->addWidget(Button6);
  side->addLayout(more);
  side->addSpacing(8);
  side->addWidget(Button2);
  side->addWidget(Button3);
  side->addWidget(Button1);
  side->addWidget(CheckBox3);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  // Cell (0, 0) stays free here for the picture that HoldPaintBox puts in.
  grid->addWidget(column, 0, 1);

  connect(Button1, &QPushButton::clicked, this, &DeveloperControls::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &DeveloperControls::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &DeveloperControls::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &DeveloperControls::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &DeveloperControls::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &DeveloperControls::Button6Click);
  // This box reports through clicked, which only the user sets off, so setChecked(true) above runs
  // no handler. The two boxes below use toggled, which also follows a change made by code.
  connect(CheckBox3, &QCheckBox::clicked, this, &DeveloperControls::CheckBox3Click);
  connect(CheckBox1, &QCheckBox::toggled, this,
          [this](bool on) { engine_.dev.watch.Enabled = on; });
  connect(CheckBox2, &QCheckBox::toggled, this,
          [this](bool on) { engine_.script.interpreter.TraceMode = on; });
  watchTimer_ = new QTimer(this);
  connect(watchTimer_, &QTimer::timeout, this, &DeveloperControls::ShowWatchList);
  watchTimer_->start(kWatchPollMs);
}

// The paint box becomes a child of this widget and is deleted with it, unless it is given another
// parent first. Qt hides a widget when its parent changes, so show() is needed to bring it back.
void DeveloperControls::HoldPaintBox(QWidget* paintBox) {
  paintBox->setParent(this);
  static_cast<QGridLayout*>(layout())->addWidget(paintBox, 0, 0, Qt::AlignTop);
  paintBox->show();
  // Keys start with the game (Return turns the first page), not with the watch list's box.
  paintBox->setFocus();
}

void DeveloperControls::Button1Click() {
  // The tag from BeginScriptEditor goes into the form, and what the form returns goes to
  // EndScriptEditor, so the end call runs only after ShowEditor has returned.
  const int32_t tag = engine_.dev.BeginScriptEditor();
  engine_.dev.EndScriptEditor(form3_.ShowEditor(tag));
}

void DeveloperControls::Button2Click() {
  form4_.ShowEditor();
}

// The selector has the pointer's moves while open: what is lit is found again under it after.
void DeveloperControls::Button3Click() {
  form5_.ShowSelector();
  engine_.stage.FollowPointer();
}

void DeveloperControls::Button4Click() {
  const std::optional<std::string> entry =
      TypedCp932OrTell(this, Edit1->text(), EditMarks::Refused);
  // Text that could not be taken gives no entry, and Add refuses an empty one; in both cases the
  // list stays as it is.
  if (entry && engine_.dev.watch.Add(*entry)) ShowWatchList();
}

void DeveloperControls::Button5Click() {
  // Row and entry numbers are the same because ShowWatchList puts entry i in row i. With no
  // current row the index is -1, which Delete refuses.
  if (engine_.dev.watch.Delete(ListView1->indexOfTopLevelItem(ListView1->currentItem())))
    ShowWatchList();
}

void DeveloperControls::Button6Click() {
  engine_.dev.Button6Click();
}

void DeveloperControls::CheckBox3Click() {
  Button1->setEnabled(CheckBox3->isChecked());
  engine_.dev.CheckBox3Click(CheckBox3->isChecked());
}

void DeveloperControls::ShowWatchList() {
  const WatchList& watch = engine_.dev.watch;
  // The shown revision starts at -1 and the list's at 0, so the first call always fills the view.
  if (watch.revision() == shownRevision_) return;
  shownRevision_ = watch.revision();
  const auto& entries = watch.Entries();
  // Rows are added or dropped at the end only and the rest get new text, which keeps the user's
  // current row and scroll position through a refresh. With five rows and three entries, the last
  // two go. Taking an item out hands its ownership to the caller, so the temporary unique_ptr
  // deletes it.
  while (ListView1->topLevelItemCount() > static_cast<int>(entries.size()))
    std::unique_ptr<QTreeWidgetItem>(
        ListView1->takeTopLevelItem(ListView1->topLevelItemCount() - 1));
  while (ListView1->topLevelItemCount() < static_cast<int>(entries.size()))
    ListView1->addTopLevelItem(new QTreeWidgetItem);
  for (size_t i = 0; i < entries.size(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(static_cast<int>(i));
    // Captions are held in CP932 and need converting for Qt. Values are plain decimal digits with
    // perhaps a minus sign, which read the same in UTF-8.
    item->setText(0, QString::fromStdString(Cp932ToUtf8(entries[i].caption)));
    item->setText(1, QString::fromStdString(entries[i].value));
  }
}

}  // namespace qrl
