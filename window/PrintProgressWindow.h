#pragma once
// The progress of a print job while its sheets are painted: what it prints, "Sheet n of m" and a
// bar, over the window the job was asked from, with a Cancel that stops the job once the sheet
// being painted is done. The program stays responsive to it: the events waiting are handled
// after each sheet (a few times a second at most), the window blocking all others meanwhile.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class PrintProgressWindow : public QDialog {
    Q_OBJECT
public:
    // `what` names the job's sheets ("Employee copies"); `sheets` is how many it prints.
    PrintProgressWindow(QWidget* window, const QString& what, qint64 sheets);
    ~PrintProgressWindow() override;

    // The window of the job that prints now; null between jobs.
    static PrintProgressWindow* current();

    // Shows the window, before the first sheet.
    void start();
    // A sheet has been painted, before the job is told so.
    void sheetPainted() { ++m_painted; }
    // Sheet n (from 1) is painted; false once Cancel was pressed: the job stops there.
    bool sheetPrinted(qint64 n);
    bool cancelled() const { return m_cancelled; }

    QString text() const;   // the job and the sheet, as shown
    qint64 sheet() const { return m_sheet; }
    qint64 sheetsPainted() const { return m_painted; }
    qint64 sheets() const { return m_sheets; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // Cancel, Esc and the close box: the job stops after the sheet last printed (the first, when
    // none is yet), and the window goes when the job has ended.
    void reject() override;

private:
    void showSheet();
    qint64 sheetBeingPrinted() const;

    QString m_what;
    qint64 m_sheets = 0;
    qint64 m_sheet = 0;
    qint64 m_painted = 0;
    bool m_cancelled = false;
    QLabel* m_whatLabel = nullptr;
    QLabel* m_sheetLabel = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_sinceEvents;
    PrintProgressWindow* m_previous = nullptr;
};
