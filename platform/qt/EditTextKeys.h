#pragma once
// Keys in a widget that shows edit text (TextCodec): Backspace after a character kept in its
// second spelling removes the character with the invisible selector that carries the spelling.
// The selector alone would go otherwise: nothing would change on screen, and the character
// would take its standard bytes.
class QWidget;

namespace qrl {

// For a QPlainTextEdit or a QLineEdit; the filter belongs to the widget.
void DeleteWholeCharacters(QWidget& edit);

}  // namespace qrl
