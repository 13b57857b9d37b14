#pragma once
// The signature pad: the mouse draws smoothed strokes (a cubic curve per four new points, the
// points left at the release joined by a shorter curve, a click a dot) into an offscreen image
// with a white background and a gray baseline; that image is the signature.
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>
#include <memory>

class QPainter;

class SignatureView : public QWidget {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 130;

    explicit SignatureView(QWidget* parent = nullptr);
    ~SignatureView() override;

    // The pad's own handling of the mouse, in view coordinates (the events forward here).
    void mouseDown(QPointF location);
    void mouseDragged(QPointF location);
    void mouseUp();
    // 1 when nothing was drawn; else hands the image to the new-signature window and answers 0.
    int handleSignButton();
    void clearDrawingArea();

    const QImage& incrementalImage() const { return m_incrementalImage; }
    bool drewSomething() const { return m_drewSomething; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void preparePad();
    void strokePath(QPainter& painter) const;

    QPainterPath m_path;
    QImage m_incrementalImage;
    std::unique_ptr<QPainter> m_imagePainter;   // open while the mouse is down
    QPointF m_pts[5];
    quint32 m_ctr = 0;
    bool m_loggingSignature = false;
    bool m_drewSomething = false;
};
