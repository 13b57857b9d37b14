#pragma once
// Where the client's window goes. The client is started by the program's e-file command, given in
// one of the program's windows a moment before; the pointer is on that screen, so the window goes
// there, whole, in the middle of the screen's free area.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace sendwick {

// The window's own area (its frame outside it) at the wanted size, or as much of it as the free
// area holds with the frame, centred in that area.
QRect windowPlacement(const QRect& available, const QSize& wanted, const QMargins& frame);

// Places the window so on the screen under the pointer, else on the primary screen.
void placeWindow(QWidget& window, const QSize& wanted);

} // namespace sendwick
