/*
 * Asks the player for three names in a modal dialog that closes only on accepted input. Each
 * showing fills the boxes with the names in use, and the default button merely overwrites the
 * boxes. OK converts the typed text to CP932 and passes it to AcceptPlayerNames. A refusal leaves
 * the dialog open for another try, so ShowNameDialog returns after a successful OK.
 */
#include "screens/qt/TForm2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/NoMinimise.h"
#include "platform/qt/TypedText.h"
#include "screens/NameEntry.h"
#include "screens/Screens.h"

namespace qrl {
namespace {

QString ToQt(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}

QLabel* MakeLabel(QWidget* parent, const char* utf8, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(utf8), parent);
  label->move(left, top);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, int left, int top) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(left, top, 81, 20);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* utf8, int left, int top) {
  auto* button = new QPushButton(QString::fromUtf8(utf8), parent);
  button->setGeometry(left, top, 75, 33);
  // Without this, a push button in a QDialog is auto-default and Enter in an edit line would press
  // one.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TForm2::TForm2(Engine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      engine_(engine) {
  setModal(true);
  RefuseMinimise(*this);  // the form has no minimise box
  setWindowTitle(QString::fromUtf8("名前の変更"));
  setFixedSize(295, 164);
  QFont face = font();
  face.setPixelSize(12);
  setFont(face);

  StaticText1 = MakeLabel(this, "主人公の名前を入力してください。", 8, 8);
  StaticText2 = MakeLabel(this, "（全角６文字以内）", 8, 24);
  Label1 = MakeLabel(this, "名前", 16, 48);
  Edit1 = MakeEdit(this, 64, 48);
  Label2 = MakeLabel(this, "あだ名", 16, 88);
  Edit2 = MakeEdit(this, 64, 88);
  Label3 = MakeLabel(this, "苗字", 16, 128);
  Edit3 = MakeEdit(this, 64, 128);
  Button2 = MakeButton(this, "デフォルト", 184, 64);
  Button1 = MakeButton(this, "ＯＫ", 184, 112);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Edit2);
  setTabOrder(Edit2, Edit3);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::ShowNameDialog() {
  exec();
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm2::closeEvent(QCloseEvent* event) {
  // accepting_ is true just while Button1Click runs accept(), so a close request from the window
  // system is dropped.
  if (!accepting_) event->ignore();
}

void TForm2::FormShow() {
  PlaceOverOwner(*this);
  ShowNames(PlayerNamesInUse(engine_));
  Edit1->setFocus();
}

// The order is name, nickname, family name, the same as in the array Button1Click builds.
void TForm2::ShowNames(const std::array<std::string, 3>& names) {
  Edit1->setText(ToQt(names[0]));
  Edit2->setText(ToQt(names[1]));
  Edit3->setText(ToQt(names[2]));
}

// A name holding a character CP932 cannot write is named to the player and nothing is taken.
void TForm2::Button1Click() {
  const std::optional<std::vector<std::string>> typed =
      TypedCp932OrTell(this, {Edit1->text(), Edit2->text(), Edit3->text()}, EditMarks::Refused);
  if (!typed) return;
  // AcceptPlayerNames may change this copy, while typed keeps the entered text to compare with. If
  // just edits[1] comes back different, Edit2 is rewritten and the other two boxes keep what was
  // typed.
  std::array<std::string, 3> edits = {(*typed)[0], (*typed)[1], (*typed)[2]};
  const bool accepted = AcceptPlayerNames(engine_, edits);
  QLineEdit* boxes[3] = {Edit1, Edit2, Edit3};
  // Only a refused name changed: it shows the name in use again.
  for (size_t i = 0; i < 3; ++i)
    if (edits[i] != (*typed)[i]) boxes[i]->setText(ToQt(edits[i]));
  if (!accepted) return;
  // The flag is lowered again after accept() so that a later showing of the same dialog refuses to
  // close as before.
  accepting_ = true;
  accept();
  accepting_ = false;
}

void TForm2::Button2Click() {
  ShowNames(DefaultPlayerNameTexts(engine_));
}

}  // namespace qrl
