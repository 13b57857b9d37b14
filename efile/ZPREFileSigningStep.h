#pragma once
// What the e-filer needs of the program around it: the signing window of federal 94x returns,
// which lives among the widgets, the e-file logging preference and the progress of a run's long
// steps. The program installs them.
#include "efile/EFilingProgress.h"

#include <QString>
#include <functional>
#include <memory>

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
    // The progress of a run's long steps, over the form window; a new one for each stretch of
    // work. Empty: nothing is shown.
    std::function<std::unique_ptr<EFilingProgress>(QWidget* window)> makeProgress;

    static ZPREFilingServices& shared();
};
