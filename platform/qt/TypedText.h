#pragma once
// Text a person typed into a widget, as CP932. A combining sequence that CP932 writes as one
// character is composed first (か and U+3099 as が, as the person sees it); whatever CP932
// still cannot write is named to the person before anything is kept.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextCodec.h"

class QTextDocument;
class QWidget;

namespace qrl {

[[nodiscard]] Cp932Text TypedToCp932(const QString& text, EditMarks marks);

// The characters as a person reads them, each with its code: 「😀」U+1F600, ◌゙ U+3099, U+00A0.
[[nodiscard]] QString NameCharacters(const std::u32string& chars);

// The texts' bytes, or nothing after a box over `parent` has named the characters CP932 cannot
// write (the texts stay where they are, to be mended).
[[nodiscard]] std::optional<std::vector<std::string>> TypedCp932OrTell(QWidget* parent,
                                                                       const QStringList& texts,
                                                                       EditMarks marks);
[[nodiscard]] std::optional<std::string> TypedCp932OrTell(QWidget* parent, const QString& text,
                                                          EditMarks marks);

// A text document's lines as they are shown: a no-break space stays one (a plain-text export
// would make it a space), and a final line end adds no empty line.
[[nodiscard]] QStringList ShownLines(const QTextDocument& document);

}  // namespace qrl
