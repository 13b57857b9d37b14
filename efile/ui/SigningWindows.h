#pragma once
// The signing step of federal 94x returns: the signing window the e-filer shows, the window that
// picks the method (stored signature with its PIN, new signature, reporting agent), the window
// that makes a new stored signature, and the window around the signature pad. Each is one
// window made on first use; none is modal, their alerts are. The signing window lives no longer
// than the form window it signs for: when that closes, the run is cancelled (the e-filer hears
// it once) and the four windows close; when it goes, the e-filer is never called again.
#include "efile/SignatureStore.h"
#include "efile/ZPREFileSigningStep.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SignatureView;
class ZPREFiling;

class ZPREFileSigningWindowController : public QWidget, public ZPREFileSigningStep {
public:
    static ZPREFileSigningWindowController& sharedInstance();

    // Every filing starts with nothing chosen: a signature chosen for an earlier filing is
    // never used again without its PIN.
    void openSigningWindow(QWidget* formWindow) override;
    qint64 getResult(ZPREFiling* caller) override;
    void cancelRunOf(ZPREFiling* caller) override;

    // -10 nothing chosen yet, 1 stored signature, 2 reporting agent, 3 cancelled.
    qint64 selection() const { return m_selection; }
    const std::optional<StoredSignature>& signature() const { return m_signature; }
    QPushButton* clickToSignButton() const { return m_clickToSignButton; }
    // The form window of the filing being signed; the signing windows open over it.
    QWidget* formWindow() const { return m_formWindow.data(); }

    void handleSignButton();
    void signatureSelected(const StoredSignature& entry);
    void reportingAgentSelected();
    void handleOKButton();
    void handleCancelButton();

protected:
    // The close button is Cancel.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZPREFileSigningWindowController();
    void resetChoice();
    // Hides the window (and the windows it opened) and clears the choice before the caller is
    // told; the form window is no longer watched.
    ZPREFiling* finish();
    void watchFormWindow(QWidget* formWindow);
    // The form window went without closing first: the caller went with it and is dropped.
    void formWindowDestroyed();

    QPushButton* m_clickToSignButton = nullptr;
    qint64 m_selection = -10;
    std::optional<StoredSignature> m_signature;
    ZPREFiling* m_callingClass = nullptr;
    // The form window of the filing; its e-filer is the caller.
    QPointer<QWidget> m_formWindow;
    QMetaObject::Connection m_formWindowGone;
};

class SignatureSelectWindowController : public QWidget {
public:
    static SignatureSelectWindowController& sharedInstance();
    // Tests start again from the file.
    static void resetSharedInstance();
    // Hides the select, new-signature and pad windows, where they were made.
    static void hideSigningWindows();

    void openWindow();
    const QList<StoredSignature>& signatures() const { return m_signatures; }
    void loadSignatures();
    // False (and the reason) when the file could not be written; an empty list is not written.
    bool saveSignatures(QString* error);
    // Stores the entry, chooses it in the signing window and hides this window; a write error
    // is told to the user (the entry is still chosen for this filing).
    void addToSignatures(const StoredSignature& entry);
    std::optional<StoredSignature> returnSignatureAt(qsizetype index) const;

    // 1 stored signature, 2 new signature, 3 reporting agent.
    qint64 selection() const { return m_selection; }
    void handleOption1Button();
    void handleOption2Button();
    void handleOption3Button();
    void handleOKButton();
    void handleCancelButton();
    void newSignatureAdded();

    QRadioButton* option1Button() const { return m_option1Button; }
    QRadioButton* option2Button() const { return m_option2Button; }
    QRadioButton* option3Button() const { return m_option3Button; }
    QComboBox* names() const { return m_names; }
    QLineEdit* pin() const { return m_pin; }
    QLabel* pinLabel() const { return m_pinLabel; }

private:
    SignatureSelectWindowController();
    // The choices as the stored signatures allow them.
    void awakeFromNib();
    void choose(qint64 selection);

    QRadioButton* m_option1Button = nullptr;
    QRadioButton* m_option2Button = nullptr;
    QRadioButton* m_option3Button = nullptr;
    QComboBox* m_names = nullptr;
    QLineEdit* m_pin = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_pinLabel = nullptr;
    qint64 m_selection = 1;
    QList<StoredSignature> m_signatures;
};

class NewSignatureWindowController : public QWidget {
public:
    static NewSignatureWindowController& sharedInstance();

    // Shows the window with empty fields and an empty pad.
    void openWindow();
    void handleSignButton();
    // The pad's image: shown on the button and kept as base64 PNG.
    void newSignature(const QImage& image);
    // The checks of the fields, in order; the first failure alerts and answers false.
    bool preFlight();
    void handleOKButton();
    void handleCancelButton();

    QLineEdit* name() const { return m_name; }
    QLineEdit* title() const { return m_title; }
    QLineEdit* pin1() const { return m_pin1; }
    QLineEdit* pin2() const { return m_pin2; }
    const std::optional<QString>& signature() const { return m_signature; }

private:
    NewSignatureWindowController();
    void preFlightFailed(const QString& message, const QString& informativeText, QLineEdit* field);

    QLineEdit* m_name = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_pin1 = nullptr;
    QLineEdit* m_pin2 = nullptr;
    QPushButton* m_clickToSignButton = nullptr;
    std::optional<QString> m_signature;
};

class SignatureWindowController : public QWidget {
public:
    static SignatureWindowController& sharedInstance();

    void openWindow();
    void handleSignButton();
    void handleClearButton();
    void handleCancelButton();
    SignatureView* signatureView() const { return m_signatureView; }

private:
    SignatureWindowController();

    SignatureView* m_signatureView = nullptr;
};
