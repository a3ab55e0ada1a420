#pragma once
// Where a dialog opens: centred over the window that owns it, kept on that window's screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qrl {

void PlaceOverOwner(QWidget& dialog);

// `frame` moved as little as it takes to lie inside `area`; a frame larger than the area keeps
// its top left corner on it.
QRect KeepInside(const QRect& frame, const QRect& area);
// Puts the form's frame (title bar and borders included) at `frameTopLeft`, moved onto the
// available area of the screen there.
void PlaceForm(QWidget& form, QPoint frameTopLeft);
// The size the form takes on the screen: its own size once laid out, with the frame it has or,
// not shown yet, the frame the program's other windows have (none without a window manager).
QSize OuterSize(const QWidget& form);
// The frame position that centres `form` on `owner`.
QPoint CentredOn(const QWidget& owner, const QWidget& form);

}  // namespace qrl
