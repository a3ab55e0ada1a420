/*
 * Runs a modal list of scripts and starts the one picked. Typed masks go to the selector, whose
 * Shown() names refill the list, at once and again when a timer tick settles the filter.
 * ShowSelector starts a script only after exec() has returned Accepted.
 */
#include "devtools/qt/TForm5.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"

namespace qrl {

TForm5::TForm5(Engine& engine, QWidget* parent)
    : QDialog(parent), engine(engine), selector(engine) {
  setWindowTitle("ScriptSelector");
  setModal(true);
  Edit1 = new QLineEdit(this);
  ListBox1 = new QListWidget(this);
  Button1 = new QPushButton("Executre", this);
  BitBtn1 = new QPushButton("Close", this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("FileMask", this), 0, 0);
  layout->addWidget(Edit1, 0, 1);
  layout->addWidget(ListBox1, 1, 0, 1, 2);
  layout->addWidget(Button1, 2, 0);
  layout->addWidget(BitBtn1, 2, 1);
  resize(218, 434);

  // textEdited fires for typing but not for setText. The mask becomes CP932, as the names are.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    selector.SetMask(Utf8ToCp932(text.toStdString()));
    FillList();
  });
  connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm5::Button1Click);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows keep the order of Shown(), so Button1Click can pass the row number to Choose.
void TForm5::FillList() {
  ListBox1->clear();
  for (const std::string& name : selector.Shown())
    ListBox1->addItem(QString::fromStdString(Cp932ToUtf8(name)));
}

void TForm5::Timer1Timer() {
  // Read before Tick, which may clear it; refilling on each tick would keep dropping the selected
  // row.
  const bool pending = selector.ScriptFilterPending;
  selector.Tick();
  if (pending && !selector.ScriptFilterPending) FillList();
}

void TForm5::Button1Click() {
  // currentRow is -1 without a selection; the dialog stays open when Choose returns false.
  if (selector.Choose(ListBox1->currentRow())) accept();
}

// Any close without a choice (the close button or the window's own) starts nothing, so the
// game is never thrown back to a script chosen earlier.
bool TForm5::ShowSelector() {
  selector.Show();
  FillList();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On a 1920x1080 area at 0,0 the 218x434 form goes to 851,323.
    PlaceForm(*this, {area.left() + (area.width() - width()) / 2,
                      area.top() + (area.height() - height()) / 2});
  }
  Timer1->start();
  const bool chosen = exec() == QDialog::Accepted;
  Timer1->stop();
  if (!chosen) selector.Cancel();
  return chosen && ScriptSelector::StartScript(engine, engine.dev.SelectedScriptName);
}

}  // namespace qrl
