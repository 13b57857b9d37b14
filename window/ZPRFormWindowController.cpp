#include "window/ZPRFormWindowController.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

ZPRFormWindowController::ZPRFormWindowController()
    : m_window(new QMainWindow)
{
    m_window->setWindowTitle(QStringLiteral("Untitled"));
    m_window->resize(640, 480);
    m_window->installEventFilter(this);
}

ZPRFormWindowController::~ZPRFormWindowController()
{
    delete m_window.data();
}

QMainWindow* ZPRFormWindowController::returnFormWindow() const { return m_window.data(); }

bool ZPRFormWindowController::openWindowWithPath(const QString& path, const QString& wqd,
                                                 bool visibleOnOpen, qsizetype windowCount)
{
    m_formIsReadOnly = false;
    m_archiveName.clear();
    m_pathToForm = path;
    m_pathToWQD = wqd;
    if (!readFormSet(path))
        return false;
    if (visibleOnOpen)
        showCascaded(windowCount);
    return true;
}

bool ZPRFormWindowController::openFromArchive(const QString& path, bool readOnly,
                                              qsizetype windowCount, const QString& archiveName)
{
    m_formIsReadOnly = readOnly;
    m_pathToForm = path;
    m_pathToWQD.clear();
    if (!readFormSet(path))
        return false;
    m_archiveName = archiveName;
    showCascaded(windowCount);
    return true;
}

// Stands for the form-file reader: a set can be read when its first file can.
bool ZPRFormWindowController::readFormSet(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    const QString title = info.completeBaseName().isEmpty() ? QStringLiteral("Untitled")
                                                            : info.completeBaseName();
    m_window->setWindowTitle(m_formIsReadOnly ? QStringLiteral("%1 ** Read Only **").arg(title) : title);
    auto* label = new QLabel(QStringLiteral("Form set: %1").arg(QFileInfo(path).fileName()));
    label->setAlignment(Qt::AlignCenter);
    m_window->setCentralWidget(label);
    return true;
}

void ZPRFormWindowController::showCascaded(qsizetype windowCount)
{
    const int step = 32 * int(windowCount);
    m_window->move(40 + 32 + step, 40 + 32 + step);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ZPRFormWindowController::closeCleanup() {}

bool ZPRFormWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        closeCleanup();
        emit windowClosed(this);
    }
    return QObject::eventFilter(watched, event);
}
