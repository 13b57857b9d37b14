#pragma once
// What the e-filer needs of the program around it: the signing window of federal 94x returns,
// which lives among the widgets, and the e-file logging preference. The program installs both.
#include <QString>
#include <functional>

class QWidget;
class ZPREFiling;

class ZPREFileSigningStep {
public:
    virtual ~ZPREFileSigningStep() = default;
    // Shows the window for a new filing, nothing chosen yet. The window is not modal: when the
    // user confirms, it calls the caller's startEFileProcess with the chosen method and image, or
    // abortEFileProcess with the reason.
    virtual void openSigningWindow(QWidget* formWindow) = 0;
    // Keeps the caller to call back and answers the current choice (-10 nothing chosen yet,
    // 1 stored signature, 2 reporting agent, 3 cancelled).
    virtual qint64 getResult(ZPREFiling* caller) = 0;
    // Ends the caller's open run as Cancel (the caller hears abortEFileProcess once); nothing
    // when the window signs for another caller or none.
    virtual void cancelRunOf(ZPREFiling* caller) = 0;
};

struct ZPREFilingServices {
    // The one signing window; null where the program has none (then 94x returns cannot be filed).
    std::function<ZPREFileSigningStep*()> signingStep;
    // The user's "e-file logging" preference, handed to the upload client.
    std::function<bool()> enableEfileLogging;

    static ZPREFilingServices& shared();
};
