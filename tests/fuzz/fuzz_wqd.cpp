// Fuzzes the framing and dispatch of payroll-data text: any bytes are framed into records, each
// record goes to the handler of its tag, and every kept record is split into its columns again.
#include "import/ZPRWQDSupport.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Log lines go to a folder of the run, never into the user's caches.
    static QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        setenv(variable, root.constData(), 1);
    static QCoreApplication app(*argc, *argv);
    // The version alert is answered here and never shown.
    static platform::ScriptedPresenter presenter;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    ZPRWQDSupport reader;
    QString ein;
    reader.readRecords(text, ein);
    // Every kept record reads with at least its tag's minimum of columns.
    for (int tag = 0; tag < ZPRWQDTagCount; ++tag) {
        for (const QStringList& record : reader.records().records(ZPRWQDTag(tag))) {
            if (record.size() < ZPRWQDSupport::minimumColumns(ZPRWQDTag(tag)))
                std::abort();
        }
    }
    static_cast<platform::ScriptedPresenter&>(platform::Presenter::shared()).clear();
    return 0;
}
