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

// The grid: every cell drawn at the position the hit test expects.
class GridView final : public QWidget {
 public:
  GridView(TForm4& form) : QWidget(&form), form_(form) {
    setMouseTracking(true);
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
      text(32 + 40 * k, 0, QString::asprintf("%4s", ("+" + std::to_string(k)).c_str()));
    for (int r = 0; r < VariableEditor::kValueRows; ++r) {
      text(0, 20 + 16 * r,
           QString::asprintf("%03d", ed.page() + r * VariableEditor::kValueColumns));
      for (int k = 0; k < VariableEditor::kValueColumns; ++k)
        text(32 + 40 * k, 20 + 16 * r, QString::asprintf("%4d", ed.CellValue(r, k)));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    using B = VariableEditor::Button;
    const B button = event->button() == Qt::LeftButton    ? B::Left
                     : event->button() == Qt::RightButton ? B::Right
                                                          : B::Middle;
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
  Edit1->setFixedWidth(60);
  Button2 = new QPushButton("Enter", this);
  Label2 = new QLabel(this);
  top->addWidget(Button1);
  top->addWidget(new QLabel("edit", this));
  top->addWidget(Edit1);
  top->addWidget(Button2);
  top->addWidget(Label2, 1);
  Image1 = new GridView(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Image1);

  connect(RadioGroup2, &QButtonGroup::idClicked, this, [this](int id) {
    editor.SetView(id);
    DrawView();
  });
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
    editor.SetPage(id);
    DrawView();
  });
  connect(Button1, &QPushButton::clicked, this, &TForm4::DrawView);
  connect(Edit1, &QLineEdit::textEdited, this, &TForm4::Edit1Change);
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

void TForm4::Edit1Change() {
  // Text that is not yet a whole number leaves the value as it was.
  (void)editor.StoreEdit(Edit1->text().trimmed().toStdString());
}

void TForm4::Button2Click() {
  (void)editor.StoreEdit(Edit1->text().trimmed().toStdString());
  DrawView();
}

}  // namespace qrl
