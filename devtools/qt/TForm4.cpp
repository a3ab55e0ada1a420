#include "devtools/qt/TForm4.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"

namespace qrl {

namespace {

QString FromCp932(const std::string& text) {
  return QString::fromStdString(Cp932ToUtf8(text));
}

// A value cell's text ends this far right of the cell's left edge, clear of the next cell.
constexpr int kValueTextRoom = 36;

// Right-aligned in its cell; a number too wide for the cell is drawn narrower, never over the
// next one.
void DrawInCell(QPainter& p, int x, int y, const QString& text) {
  const int width = p.fontMetrics().horizontalAdvance(text);
  p.save();
  p.translate(x + kValueTextRoom, y + 13);
  if (width > kValueTextRoom) p.scale(static_cast<double>(kValueTextRoom) / width, 1.0);
  p.drawText(-width, 0, text);
  p.restore();
}

// The grid: every cell drawn at the position the hit test expects.
class GridView final : public QWidget {
 public:
  GridView(TForm4& form) : QWidget(&form), form_(form) {
    setMouseTracking(true);
    // A click in the grid leaves the value box, which stores what was typed there first.
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(873, 441);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 255));
    p.setPen(Qt::white);
    QFont font("Monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    p.setFont(font);
    const VariableEditor& ed = form_.editor;
    const std::vector<std::string> lines = ed.Lines();
    auto text = [&](int x, int y, const QString& s) { p.drawText(x, y + 13, s); };
    if (lines.empty()) return;
    if (ed.IsBitView()) {
      text(0, 0, FromCp932(lines[0]));
      for (int k = 0; k < VariableEditor::kBitColumns; ++k)
        text(32 + 16 * k, 20, QString::number(k % 10));
      for (int r = 0; r < VariableEditor::kBitRows; ++r) {
        text(0, 40 + 16 * r, QString::asprintf("%3d:", r * VariableEditor::kBitColumns));
        for (int k = 0; k < VariableEditor::kBitColumns; ++k)
          text(32 + 16 * k, 40 + 16 * r, QString(QChar(ed.CellBit(r, k) ? 0x25A0 : 0x25A1)));
      }
      return;
    }
    text(0, 0, FromCp932(lines[0].substr(0, 3)));
    for (int k = 0; k < VariableEditor::kValueColumns; ++k)
      DrawInCell(p, 32 + 40 * k, 0, "+" + QString::number(k));
    for (int r = 0; r < VariableEditor::kValueRows; ++r) {
      text(0, 20 + 16 * r,
           QString::asprintf("%03d", ed.page() + r * VariableEditor::kValueColumns));
      for (int k = 0; k < VariableEditor::kValueColumns; ++k)
        DrawInCell(p, 32 + 40 * k, 20 + 16 * r, QString::number(ed.CellValue(r, k)));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    using B = VariableEditor::Button;
    const B button = event->button() == Qt::LeftButton    ? B::Left
                     : event->button() == Qt::RightButton ? B::Right
                                                          : B::Middle;
    // A click on a cell selects it and changes what it holds, even the one selected.
    if (form_.editor.HitTest(at.x(), at.y())) form_.SelectionChanged();
    if (form_.editor.MouseDown(button, at.x(), at.y())) {
      form_.Edit1->setEnabled(true);
      const QSignalBlocker quiet(form_.Edit1);
      form_.Edit1->setText(QString::fromStdString(form_.editor.EditText()));
    }
    form_.DrawView();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    form_.editor.MouseMove(at.x(), at.y());
    form_.Label2->setText(FromCp932(form_.editor.HoverLabel()));
    form_.DrawView();
  }
  void mouseReleaseEvent(QMouseEvent*) override { form_.editor.MouseUp(); }

 private:
  TForm4& form_;
};

QButtonGroup* RadioRow(QWidget* parent, QHBoxLayout* row, const QStringList& items) {
  auto* group = new QButtonGroup(parent);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], parent);
    group->addButton(button, i);
    row->addWidget(button);
  }
  group->button(0)->setChecked(true);
  return group;
}

using Store = VariableEditor::Store;

// What became of typed text, for the cell `name` holding `value`.
QString StoreMessage(Store result, const QString& typed, const QString& name,
                     const QString& value) {
  switch (result) {
    case Store::Stored:
      return QString::fromUtf8("%1 に %2 を入れました。").arg(name, value);
    case Store::NoCell:
      return QString::fromUtf8("値を入れる升目 (V か S) が選ばれていません。");
    case Store::Empty:
      return QString::fromUtf8("数が入っていません。%1 は %2 のままです。").arg(name, value);
    case Store::NotNumber:
      return QString::fromUtf8("「%1」は数ではありません。%2 は %3 のままです。")
          .arg(typed, name, value);
    case Store::OutOfRange:
      return QString::fromUtf8(
                 "「%1」は入れられる範囲 (-2147483648 から 2147483647) の外です。"
                 "%2 は %3 のままです。")
          .arg(typed, name, value);
  }
  return {};
}

}  // namespace

TForm4::TForm4(Engine& engine, QWidget* parent) : QDialog(parent), editor(engine) {
  setWindowTitle(QString::fromUtf8("変数エディタ"));
  setWindowFlag(Qt::Tool);
  setModal(false);
  auto* top = new QHBoxLayout;
  RadioGroup2 = RadioRow(this, top, {"F", "V", "S", "E", "T", "G", "R", "G2", "G3"});
  top->addSpacing(16);
  RadioGroup1 = RadioRow(this, top, {"+0", "+500"});
  Button1 = new QPushButton("refresh", this);
  Edit1 = new QLineEdit(this);
  Edit1->setEnabled(false);
  // Wide enough for the widest value, so the box shows all of what the cell holds.
  Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance("-2147483648") + 16);
  Button2 = new QPushButton("Enter", this);
  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
  top->addWidget(Button1);
  top->addWidget(new QLabel("edit", this));
  top->addWidget(Edit1);
  top->addWidget(Button2);
  top->addWidget(Label2, 1);
  Image1 = new GridView(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Label3);
  layout->addWidget(Image1);

  connect(RadioGroup2, &QButtonGroup::idClicked, this, [this](int id) {
    editor.SetView(id);
    ShowSelection();
  });
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
    editor.SetPage(id);
    ShowSelection();
  });
  connect(Button1, &QPushButton::clicked, this, &TForm4::DrawView);
  connect(Edit1, &QLineEdit::textEdited, this, &TForm4::Edit1Change);
  // Return, or leaving the box with typing in it, stores as "Enter" does.
  connect(Edit1, &QLineEdit::editingFinished, this, [this] {
    if (!Edit1->isModified()) return;
    Button2Click();
    // Left for another cell, view or page: what became of the typing is still said there.
    toldOnLeaving_ = !Edit1->hasFocus();
  });
  connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
}

TForm4::~TForm4() = default;

// The system data file is left alone: removing it would also drop the player's read marks.
// The editor opens in the screen's top left corner, title bar and all.
void TForm4::ShowEditor() {
  const QScreen* screen =
      parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  PlaceForm(*this, screen ? screen->availableGeometry().topLeft() : QPoint());
  show();
  raise();
  DrawView();
}

void TForm4::DrawView() {
  Image1->update();
}

// A keystroke stores nothing: the text on the way to a number (the 1 and 10 of 100) would
// reach the running game, and text on the way to a refusal would leave a value nobody typed.
void TForm4::Edit1Change() {
  const QString typed = Edit1->text();
  const VariableEditor::TypedValue value = editor.ReadTypedValue(typed.toStdString());
  const QString name = QString::fromStdString(editor.SelectedCellName());
  const QString stored = QString::fromStdString(editor.EditText());
  using Typed = VariableEditor::Typed;
  switch (value.kind) {
    case Typed::Number:
      if (name.isEmpty()) return Tell(StoreMessage(Store::NoCell, typed, name, stored), true);
      return Tell(QString::fromUtf8("Enter で %1 に %2 を入れます。")
                      .arg(name, QString::number(value.value)),
                  false);
    case Typed::Empty:
      return Tell({}, false);
    case Typed::NotNumber:
      return Tell(StoreMessage(Store::NotNumber, typed, name, stored), true);
    case Typed::OutOfRange:
      return Tell(StoreMessage(Store::OutOfRange, typed, name, stored), true);
  }
}

// A refused value leaves the typing in the box to be mended; a stored one is shown as the cell
// now holds it ("+3" as 3).
void TForm4::Button2Click() {
  toldOnLeaving_ = false;
  const QString typed = Edit1->text();
  const Store result = editor.StoreEdit(typed.toStdString());
  Edit1->setModified(false);
  if (result == Store::Stored) Edit1->setText(QString::fromStdString(editor.EditText()));
  Tell(StoreMessage(result, typed, QString::fromStdString(editor.SelectedCellName()),
                    QString::fromStdString(editor.EditText())),
       result != Store::Stored);
  DrawView();
}

// A new view or page drops the selected cell, and the box with it.
void TForm4::ShowSelection() {
  SelectionChanged();
  Edit1->clear();
  Edit1->setEnabled(false);
  DrawView();
}

// A word about the cell that was selected goes with it, unless leaving the box for this very
// change just said it.
void TForm4::SelectionChanged() {
  if (!toldOnLeaving_) Tell({}, false);
  toldOnLeaving_ = false;
}

void TForm4::Tell(const QString& message, bool refused) {
  Label3->setStyleSheet(refused ? "color: #c00000;" : "");
  Label3->setText(message);
}

}  // namespace qrl
