#pragma once
// The page view of a form window: one page at its size in points, drawn by the page itself.
#include <QList>
#include <QWidget>

class QScrollArea;
class ZPRForm;
class ZPRFormTextView;

class ZPRFormView : public QWidget {
    Q_OBJECT
public:
    explicit ZPRFormView(QWidget* parent = nullptr);

    // Shows the page (none: an empty view) and sizes the view to it.
    void setCurrentForm(ZPRForm* form, QScrollArea* scrollView);
    ZPRForm* currentForm() const { return m_currentForm; }
    void setPrintMode(bool printMode) { m_printMode = printMode; }
    double formHeight() const;   // points
    double formWidth() const;
    // The zoom: pixels per point. The view is the page's size times it.
    void setScale(double scale);
    double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // In edit mode the arrow keys move the page's selected fields one point.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZPRForm* m_currentForm = nullptr;
    QScrollArea* m_scrollView = nullptr;
    void sizeToPage();

    bool m_printMode = false;
    double m_scale = 1;
    qint64 m_printingPhase = 0;
    QList<ZPRFormTextView*> m_textViews;
};
