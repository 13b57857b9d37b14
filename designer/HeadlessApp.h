#pragma once
// The dictionary's launch hook: records the store's path, downloads the current store from the
// download address (a setting; empty means no download) and loads the dictionary without its
// editor. It also answers the form-design program's requests on the designer link.
#include "designer/DesignerLink.h"
#include "platform/UrlLoader.h"

#include <QString>
#include <functional>
#include <memory>

class WQDManager;

class HeadlessApp {
public:
    static inline const QString downloadURLKey = QStringLiteral("WQDItemsDownloadURL");
    static inline const QString downloadConnectTimeoutKey = QStringLiteral("WQDItemsDownloadConnectTimeout"); // s
    static inline const QString downloadTimeoutKey = QStringLiteral("WQDItemsDownloadTimeout");               // s
    static inline const QString orvendelIdentifierKey = QStringLiteral("OrvendelBundleIdentifier");
    static constexpr long defaultConnectTimeout = 5;
    static constexpr long defaultTimeout = 20;
    static constexpr qint64 maxDownloadBytes = qint64(16) << 20;

    static HeadlessApp& sharedInstance();
    static void resetSharedInstance();
    // How the program quits when the form-design program asks (the shell stores its forms).
    static void setTerminateHandler(std::function<void()> handler);

    void loadPreferences();
    void loadWQDBuilderLibrary();
    // True when a new store replaced WQDItems.xml. Only a 2xx answer that reads as a store is
    // written; otherwise the previous file stays.
    bool copyWQDItemsFromDropbox();
    WQDManager* theWQDManager() const { return m_manager; }
    void setTheWQDManager(WQDManager* manager) { m_manager = manager; }
    // The options of the download, from the settings.
    static platform::UrlLoader::Options downloadOptions();

    // The designer link.
    bool installAppleEventHandler();
    void processWQD(bool eventGiven);
    void processQuit();
    bool stillRunning() const { return !appComplete; }
    bool orvendelProcess();
    // Tests reach the form-design program through a peer of their own.
    void setDesignerPeer(std::unique_ptr<DesignerPeer> peer) { m_peer = std::move(peer); }

    bool appComplete = false;
    QString pathToWQDItems;

private:
    DesignerPeer& peer();

    WQDManager* m_manager = nullptr;
    std::unique_ptr<DesignerPeer> m_peer;
};
