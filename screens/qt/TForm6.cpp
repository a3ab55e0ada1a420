#include "screens/qt/TForm6.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "engine/script/FixedStr.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/NoMinimise.h"
#include "platform/qt/TypedText.h"

namespace qrl {
namespace {

constexpr size_t kNameBytes = 24;

QString ToQt(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}

}  // namespace

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
  setModal(true);
  RefuseMinimise(*this);  // the form has no minimise box
  setWindowTitle(QString::fromUtf8("回想スロット"));
  setFixedSize(330, 110);
  QFont face = font();
  face.setPixelSize(12);
  setFont(face);
  Label1 = new QLabel(QString::fromUtf8("回想スロットに名前を付けます（全角12文字まで）"), this);
  Label1->move(12, 10);
  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(12, 32, 306, 22);
  Edit1->setMaxLength(36);
  BitBtn1 = new QPushButton(QString::fromUtf8("OK"), this);
  BitBtn1->setGeometry(150, 70, 80, 28);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QString::fromUtf8("キャンセル"), this);
  BitBtn2->setGeometry(238, 70, 80, 28);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm6::BitBtn2Click);
}

// A name left as it was shown keeps its bytes: a byte that does not decode shows as '?', and
// a character's second spelling as the character, so the way back would change them.
std::string TForm6::ShowSlotNameDialog(std::string_view cp932) {
  Edit1->setText(ToQt(cp932));
  const QString shown = Edit1->text();
  exec();
  if (Edit1->text() == shown) return std::string(cp932);
  return Name();
}

// The text as it was accepted (or given back on a cancel), which CP932 writes.
std::string TForm6::Name() const {
  return TypedToCp932(Edit1->text(), EditMarks::Refused).bytes;
}

void TForm6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm6::FormShow() {
  PlaceOverOwner(*this);
  remembered_ = Edit1->text();
  Edit1->setFocus();
}

// A name longer than 24 bytes keeps its first 24, cut before a character it would split. One
// holding a character CP932 cannot write is named to the player, and the dialog stays.
void TForm6::BitBtn1Click() {
  const std::optional<std::string> name = TypedCp932OrTell(this, Edit1->text(), EditMarks::Refused);
  if (!name) return;
  if (name->size() > kNameBytes)
    Edit1->setText(ToQt(name->substr(0, Cp932Prefix(*name, kNameBytes))));
  accept();
}

void TForm6::BitBtn2Click() {
  reject();
}

void TForm6::reject() {
  Edit1->setText(remembered_);
  QDialog::reject();
}

}  // namespace qrl
