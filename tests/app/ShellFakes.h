#pragma once
// A form-window controller that records the commands it gets, for the shell's tests.
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "form/FormFileCodec.h"
#include "window/ZPRFormWindowController.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace shell_test {

// What every fake did, in order, as "<form file name>:<operation>"; it outlives the fakes.
inline QStringList& journal()
{
    static QStringList calls;
    return calls;
}

class FakeController : public ZPRFormWindowController {
public:
    static inline bool s_openAnswer = true;   // what the next opening answers
    bool editMode = false;

    bool openWindowWithPath(const QString& path, const QString& wqd, bool visible, qsizetype count) override
    {
        if (!s_openAnswer) {
            m_pathToForm = path;
            return false;
        }
        return ZPRFormWindowController::openWindowWithPath(path, wqd, visible, count);
    }
    void closeCleanup() override { log("closeCleanup"); }
    void handlePrint() override { log("handlePrint"); }
    void revealInFinder() override { log("revealInFinder"); }
    void changeEditMode() override { log("changeEditMode"); editMode = !editMode; }
    void editDocumentInformation() override { log("editDocumentInformation"); }
    bool saveForm() override { log("saveForm"); return true; }
    void handleMergeDatafile() override { log("handleMergeDatafile"); }
    void saveToArchive(bool processed) override { log(processed ? "saveToArchive:YES" : "saveToArchive:NO"); }
    void forceRecalculation() override { log("forceRecalculation"); }
    void forceRedraw() override { log("forceRedraw"); }
    void unlockFieldsFromMenu() override { log("unlockFieldsFromMenu"); }
    void showJumpToPage() override { log("showJumpToPage"); }
    void turnOffCalculations() override { log("turnOffCalculations"); }
    void turnOffRules() override { log("turnOffRules"); }
    void handleRunOptionalFormsCheck() override { log("handleRunOptionalFormsCheck"); }
    void saveToPortable() override { log("saveToPortable"); }
    void handleZoomIn(QObject*) override { log("handleZoomIn"); }
    void handleZoomOut(QObject*) override { log("handleZoomOut"); }
    bool inEditMode() const override { return editMode; }

private:
    void log(const char* what) const
    {
        journal() << QFileInfo(m_pathToForm).fileName() + ":" + QString::fromLatin1(what);
    }
};

inline void useFakeControllers(std::function<void(QMainWindow*)> prepare = {})
{
    FakeController::s_openAnswer = true;
    journal().clear();
    ZPRMainLoops::sharedInstance().setControllerFactory([prepare] {
        auto controller = std::make_unique<FakeController>();
        if (prepare)
            prepare(controller->returnFormWindow());
        return controller;
    });
}

// The commands whose operations are not built yet reach the controller's own operations, as the
// subsystems that build them will set their hooks.
inline void routeUnbuiltCommandsToTheController()
{
    ShellServices& s = ShellServices::shared();
    s.saveCopy = [](ZPRFormWindowController& c) { return c.saveForm(); };
    s.saveToArchive = [](ZPRFormWindowController& c, bool processed) { c.saveToArchive(processed); };
    s.saveToPortable = [](ZPRFormWindowController& c) { c.saveToPortable(); };
    s.mergeDataFile = [](ZPRFormWindowController& c) { c.handleMergeDatafile(); };
    s.editDocumentInformation = [](ZPRFormWindowController& c) { c.editDocumentInformation(); };
}

// The same commands with their hooks cleared, as for a subsystem that is not plugged in.
inline void unplugCommandHooks()
{
    ShellServices& s = ShellServices::shared();
    s.saveCopy = nullptr;
    s.saveToArchive = nullptr;
    s.saveToPortable = nullptr;
    s.mergeDataFile = nullptr;
    s.editDocumentInformation = nullptr;
}

// Makes `window` the key window and waits until the platform agrees.
inline bool makeKey(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    for (int i = 0; i < 50 && QApplication::activeWindow() != window; ++i)
        QApplication::processEvents();
    return QApplication::activeWindow() == window;
}

// The bytes of a form file the program reads: a page record, every record ended.
inline QByteArray formFileBytes()
{
    return *FormFileCodec::encode(QStringLiteral("VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n"), FormFileCodec::defaultKey());
}

inline QString writeFile(const QString& path, const QByteArray& bytes = formFileBytes())
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

inline void deliverDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace shell_test
