/*
 * Filters key presses so that Backspace takes a character together with the selectors after it.
 * The event filter sends the key to the Backspace overload for the widget's type, and both ask
 * CharacterStart how far to delete. When no selector stands before the cursor, or text is
 * selected, they return false and the widget handles the key itself.
 */
#include "platform/qt/EditTextKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace qrl {
namespace {

bool IsSelector(QChar c) {
  return c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F;
}

// Where the character before `at` begins, when a selector stands before `at`; else `at`.
qsizetype CharacterStart(const QString& text, qsizetype at) {
  qsizetype start = at;
  while (start > 0 && IsSelector(text[start - 1])) --start;
  // Either no selector was found, or nothing but selectors precedes `at`.
  if (start == at || start == 0) return start;
  --start;
  // A character beyond U+FFFF takes two QChars; removing just the low one would leave half a
  // character.
  if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) --start;
  return start;
}

bool Backspace(QPlainTextEdit& edit) {
  QTextCursor cursor = edit.textCursor();
  if (edit.isReadOnly() || cursor.hasSelection()) return false;
  const qsizetype at = cursor.positionInBlock();
  const qsizetype start = CharacterStart(cursor.block().text(), at);
  if (start == at) return false;
  // The cursor counts from the start of the document, `start` from the start of the block.
  cursor.setPosition(cursor.block().position() + static_cast<int>(start), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  edit.setTextCursor(cursor);
  return true;
}

bool Backspace(QLineEdit& edit) {
  if (edit.isReadOnly() || edit.hasSelectedText()) return false;
  const int at = edit.cursorPosition();
  const auto start = static_cast<int>(CharacterStart(edit.text(), at));
  if (start == at) return false;
  edit.setSelection(start, at - start);
  edit.backspace();  // as a typed Backspace: one undo step, and textEdited
  return true;
}

class WholeCharacterKeys final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // With Ctrl or Alt held, Backspace is left to the widget.
    if (key->key() != Qt::Key_Backspace ||
        (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
      return false;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) return Backspace(*plain);
    if (auto* line = qobject_cast<QLineEdit*>(watched)) return Backspace(*line);
    return false;
  }
};

}  // namespace

void DeleteWholeCharacters(QWidget& edit) {
  edit.installEventFilter(new WholeCharacterKeys(&edit));
}

}  // namespace qrl
