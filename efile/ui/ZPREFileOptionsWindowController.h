#pragma once
// The sheets a W-2 or 1099 set shows before it is printed and filed: what to e-file and what to
// print (one sheet for W-2 sets, one for 1099 sets), and the W-3 and 1096 transmittal options.
// Each is one shared controller for the rest of the run, so its sheet shows the last entries
// again. The transmittal answers are kept per EIN: a second company's set starts from its own
// company record, and a first company's answers are never filed for it.
#include "window/TransmittalOptions.h"

#include <QMap>
#include <QStringList>

#include <array>
#include <QString>

class QDialog;
class QWidget;

class ZPREFileOptionsWindowController {
public:
    enum Option { Complete, FederalState, Federal, State, PrintOnly };
    static ZPREFileOptionsWindowController& sharedInstance();
    // -2 print the W-3 instead, -1 cancelled, else 0 print only, 2 state, 1 federal, 3 federal
    // and state, 15 complete.
    qint64 openWindow(QWidget* window);
    // The code of the radio buttons that are on, tested print only, state, federal, federal and
    // state, complete; 0 when none is on.
    static qint64 codeFor(bool printOnly, bool state, bool federal, bool federalState, bool complete);
    // Which of the seven descriptions an option shows: TaskEmployee, TaskFederal, TaskState,
    // PrintEmployer, PrintEmployee, PrintFederal, PrintState.
    static std::array<bool, 7> labelsShown(Option option);
    Option selected() const { return m_selected; }

private:
    ZPREFileOptionsWindowController() = default;
    Option m_selected = Complete;
};

class ZPR1099EFileOptionsWindowController {
public:
    static ZPR1099EFileOptionsWindowController& sharedInstance();
    // -2 print the 1096 instead, -1 cancelled, 1 e-file federal, 0 print your own.
    qint64 openWindow(QWidget* window);

private:
    ZPR1099EFileOptionsWindowController() = default;
    bool m_federalOnly = true;
};

class ZPRW3OptionsWindowController {
public:
    static ZPRW3OptionsWindowController& sharedInstance();
    // Drops every answer (tests).
    static void resetSharedInstance();
    // Shows the sheet for the EIN's set; false when it was cancelled. The EIN's validated
    // options are cleared while it is shown.
    bool showW3Options(QWidget* window, const QString& ein);
    // The EIN's options of its last successful Continue; null before one.
    const ZPRW3Options* theOptions(const QString& ein) const;
    // The employment code of each kind of payer, in box order (941, 943, 944, CT-1, household,
    // Medicare government, military).
    static const QStringList& employmentCodes();

    // What the sheet shows, per EIN: the eight boxes (sick pay last), the kind of employer and
    // the texts establishmentNumber, otherEIN, field13, field14, contact, email, fax, phone and
    // HIREExemptWagesAndTips.
    struct Entries {
        std::array<bool, 8> boxes{};
        int kindOfEmployer = 0;
        std::array<QString, 9> texts;
    };

private:
    ZPRW3OptionsWindowController() = default;
    // Continue: the checks in order; true when the sheet may close with the options.
    bool handleW3ContinueButton(QDialog& dialog, const QString& ein, const Entries& entries);
    QMap<QString, Entries> m_entries;
    QMap<QString, ZPRW3Options> m_options;
};

class ZPR1096OptionsWindowController {
public:
    static ZPR1096OptionsWindowController& sharedInstance();
    static void resetSharedInstance();
    // Shows the sheet for the EIN's set; false when it was cancelled.
    bool show1096Options(QWidget* window, const QString& ein);
    // The EIN's verified options; null before a successful Continue for it.
    const ZPR1096Options* options(const QString& ein) const;
    // The alert of a required field left blank, shown once the button's action has returned.
    static void errorMessage1099(const QString& fieldName, QWidget* window);

private:
    ZPR1096OptionsWindowController() = default;
    QMap<QString, ZPR1096Options> m_entries;    // what the sheet shows, per EIN
    QMap<QString, ZPR1096Options> m_verified;
};

// The four sheets behind the form window's e-file road.
class EFileOptionSheetsLink : public EFileOptionSheets {
public:
    // Makes the form window's e-file road use these sheets.
    static void install();

    qint64 openW2EFileOptions(QWidget* window) override;
    qint64 open1099EFileOptions(QWidget* window) override;
    const ZPRW3Options* w3Options(const QString& ein) const override;
    const ZPRW3Options* lastW3Options(const QString& ein) const override;
    bool showW3Options(QWidget* window, const QString& ein) override;
    const ZPR1096Options* options1096(const QString& ein) const override;
    bool show1096Options(QWidget* window, const QString& ein) override;
};
