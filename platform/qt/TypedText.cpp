/*
 * Turns text typed into widgets into CP932 bytes and tells the person which characters stand in
 * the way. Text is first composed cluster by cluster, then goes as UTF-8 to the codec, which
 * returns the bytes together with the characters it could not write. Those are gathered over a
 * whole set of texts, so one warning box covers them together and the caller gets either the bytes
 * of every text or nothing.
 */
#include "platform/qt/TypedText.h"

#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>

namespace qrl {
namespace {

bool IsMark(char32_t ch) {
  const QChar::Category category = QChar::category(ch);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

bool Writable(const std::u32string& text, EditMarks marks) {
  return TypedToCp932(QString::fromStdU32String(text).toStdString(), marks).unwritable.empty();
}

// Each base character with the marks after it is composed only where CP932 cannot write it as
// it is and can write it composed: other text keeps the characters it has (composing all of it
// would also change the compatibility ideographs CP932 has).
QString ComposeWhereNeeded(const QString& text, EditMarks marks) {
  // UTF-32 makes a character outside the BMP one element, so a surrogate pair is never split
  // between clusters.
  const std::u32string chars = text.toStdU32String();
  std::u32string out;
  out.reserve(chars.size());
  size_t start = 0;
  while (start < chars.size()) {
    // The first character is taken whatever it is, so a text starting with a mark still moves
    // forward.
    size_t end = start + 1;
    while (end < chars.size() && IsMark(chars[end])) ++end;
    std::u32string cluster = chars.substr(start, end - start);
    if (cluster.size() > 1 && !Writable(cluster, marks)) {
      const std::u32string composed = QString::fromStdU32String(cluster)
                                          .normalized(QString::NormalizationForm_C)
                                          .toStdU32String();
      // か with U+3099 becomes が here. If the composed form is unwritable too, the cluster stays as
      // typed.
      if (Writable(composed, marks)) cluster = composed;
    }
    out += cluster;
    start = end;
  }
  return QString::fromStdU32String(out);
}

QString NameCharacter(char32_t ch) {
  // Padded to four hex digits: 0xA0 gives U+00A0, while 0x1F600 keeps its five.
  const QString code =
      QStringLiteral("U+%1").arg(static_cast<uint>(ch), 4, 16, QChar('0')).toUpper();
  const QString shown = QString::fromStdU32String(std::u32string(1, ch));
  // The dotted circle gives a lone mark a base to sit on.
  if (IsMark(ch)) return QString::fromUtf8("◌") + shown + ' ' + code;
  switch (QChar::category(ch)) {
    case QChar::Separator_Space:
      return code + QString::fromUtf8("（空白）");
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
      return code;  // nothing to see
    default:
      return QString::fromUtf8("「%1」").arg(shown) + code;
  }
}

}  // namespace

Cp932Text TypedToCp932(const QString& text, EditMarks marks) {
  return TypedToCp932(ComposeWhereNeeded(text, marks).toStdString(), marks);
}

QString NameCharacters(const std::u32string& chars) {
  QStringList names;
  for (const char32_t ch : chars) names += NameCharacter(ch);
  return names.join(QString::fromUtf8("、"));
}

std::optional<std::vector<std::string>> TypedCp932OrTell(QWidget* parent, const QStringList& texts,
                                                         EditMarks marks) {
  std::vector<std::string> out;
  std::u32string unwritable;
  for (const QString& text : texts) {
    Cp932Text typed = TypedToCp932(text, marks);
    // Each character is listed once, in the order it first appears across the texts.
    for (const char32_t ch : typed.unwritable)
      if (unwritable.find(ch) == std::u32string::npos) unwritable.push_back(ch);
    out.push_back(std::move(typed.bytes));
  }
  // An empty list of texts gives an empty vector, not nullopt.
  if (unwritable.empty()) return out;
  QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(),
                       QString::fromUtf8("使えない文字が入っています：%1\n"
                                         "その文字を消すか、ほかの文字に直してください。")
                           .arg(NameCharacters(unwritable)));
  return std::nullopt;
}

std::optional<std::string> TypedCp932OrTell(QWidget* parent, const QString& text, EditMarks marks) {
  std::optional<std::vector<std::string>> typed =
      TypedCp932OrTell(parent, QStringList{text}, marks);
  if (!typed) return std::nullopt;
  // One text in means exactly one entry out, so front() exists.
  return std::move(typed->front());
}

QStringList ShownLines(const QTextDocument& document) {
  QStringList lines;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    lines += block.text().split(QChar::LineSeparator);
  // Only one empty line is dropped: "a", "", "" becomes "a", "", and an empty document gives no
  // lines.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace qrl
