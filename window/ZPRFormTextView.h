#pragma once
// The on-screen view of one static text of a page, laid over the page view at the text's box.
// It only places itself and clips: the text draws itself (ZPRFormText::draw).
#include <QWidget>

class ZPRFormText;

class ZPRFormTextView : public QWidget {
    Q_OBJECT
public:
    // A child of the page view; `scale` is the page view's zoom (pixels per point).
    ZPRFormTextView(const ZPRFormText* text, QWidget* pageView, double scale = 1);
    ~ZPRFormTextView() override;

    void setFormTextObject(const ZPRFormText* text);
    const ZPRFormText* formTextObject() const { return m_text; }
    // Follows the page view's zoom: the view's frame is the text's box times the scale.
    void setScale(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    const ZPRFormText* m_text = nullptr;
    double m_scale = 1;
};
