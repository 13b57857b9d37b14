#include "uploader/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace sendwick {

QRect windowPlacement(const QRect& available, const QSize& wanted, const QMargins& frame)
{
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize size = wanted.boundedTo(room);
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const QPoint outer(available.x() + std::max(0, (available.width() - outerWidth) / 2),
                       available.y() + std::max(0, (available.height() - outerHeight) / 2));
    return QRect(outer + QPoint(frame.left(), frame.top()), size);
}

void placeWindow(QWidget& window, const QSize& wanted)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    // The platform's window is made first: some platforms know its frame before it is shown; where
    // none is known yet (a window manager draws it once the window is up), a title bar stands for it.
    window.winId();
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    window.setGeometry(windowPlacement(screen->availableGeometry(), wanted, frame));
}

} // namespace sendwick
