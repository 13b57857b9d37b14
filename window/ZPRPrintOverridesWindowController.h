#pragma once
// The print offsets: how far every printed page is moved right and down, in inches, to make up
// for where a printer places the sheet. One shared controller keeps them, loads them from the
// user defaults when it is made (the launch does this early) and runs the small dialog in which
// the user types new values. The print view reads them each time it is made.
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QDialog;
class QLineEdit;

class ZPRPrintOverridesWindowController {
public:
    static ZPRPrintOverridesWindowController& sharedInstance();
    // Tests: the next sharedInstance() is made anew and reads the user defaults again.
    static void resetSharedInstance();

    float hOffset() const { return m_hOffset; }
    float vOffset() const { return m_vOffset; }
    void setHOffset(float inches) { m_hOffset = inches; }
    void setVOffset(float inches) { m_vOffset = inches; }

    // Runs the dialog modally, over the window when one is given (it then closes as Cancel with
    // it); it ends with OK (values in range, stored) or Cancel (nothing changes).
    void displayPrintOverrides(QWidget* window = nullptr);

    // An offset as typed or stored: the number the text is, blanks around it aside; 0 for an empty
    // text. Nothing for a text that is not wholly a number ("abc", "1/4", "0.25in") and for a value
    // that is not finite ("nan", "inf", or too large for a float), neither of which is a usable
    // offset.
    static std::optional<float> offsetFromText(const QString& text);
    // Whether the text, blanks around it aside, is a decimal number or nothing.
    static bool isNumberText(const QString& text);
    static bool offsetInRange(float inches) { return inches >= -3.0f && inches <= 3.0f; }
    static QString textFromOffset(float inches) { return QString::asprintf("%2f", double(inches)); }

private:
    ZPRPrintOverridesWindowController();
    // OK: both values in range are stored and the dialog ends; otherwise the alert, and the
    // dialog stays open with the typed texts.
    void handleOKButton(QDialog& dialog, const QLineEdit& horizontalText, const QLineEdit& verticalText);

    float m_hOffset = 0;
    float m_vOffset = 0;
};

// The dialog's preview: a framed sheet with the sample text on it. It does not move with the
// offsets; it only shows what the values are about.
class ZPRPrintOverrideView : public QWidget {
public:
    explicit ZPRPrintOverrideView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_sampleText;
};
