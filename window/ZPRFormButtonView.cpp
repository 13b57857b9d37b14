/*
 * Builds Qt controls for a page's buttons and routes their clicks to the button objects. install
 * hooks placeButtons into the page controls; each call first clears what controls finds on the
 * view, then builds and places the new set.
 */
#include "window/ZPRFormButtonView.h"

#include "form/ZPRForm.h"
#include "form/ZPRFormButton.h"
#include "window/ZPRFormView.h"
#include "window/ZPRPageControls.h"

#include <QCheckBox>
#include <QPushButton>

namespace ZPRFormButtonView {
namespace {

// Marks the controls made here, so that clearing them leaves other buttons on the page view alone.
const char* const kButtonProperty = "tallisk.formButton";

QAbstractButton* makeControl(ZPRFormButton& button, QWidget* pageView)
{
    QAbstractButton* control = nullptr;
    if (button.buttonType == ZPRFormButton::PushButton)
        control = new QPushButton(button.title, pageView);
    else if (button.buttonType == ZPRFormButton::CheckBox)
        control = new QCheckBox(button.title, pageView);
    else
        return nullptr;
    control->setToolTip(button.toolTip);
    control->setEnabled(true);
    control->setProperty(kButtonProperty, true);
    // The lambda keeps a bare pointer, so the button must outlive its control; the connection ends
    // with the control.
    QObject::connect(control, &QAbstractButton::clicked, control, [target = &button] { target->buttonClicked(); });
    return control;
}

} // namespace

QList<QAbstractButton*> controls(QWidget* pageView)
{
    QList<QAbstractButton*> found;
    if (pageView)
        for (QAbstractButton* control : pageView->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (control->property(kButtonProperty).toBool())
                found.append(control);
    return found;
}

QList<QAbstractButton*> placeButtons(ZPRForm& page, QWidget* pageView, double scale)
{
    for (QAbstractButton* old : controls(pageView)) {
        old->hide();
        // Detaching takes the control out of the view's children at once, while deleteLater keeps
        // it alive in case its own click led here.
        old->setParent(nullptr);
        old->deleteLater();
    }
    QList<QAbstractButton*> placed;
    if (!pageView)
        return placed;
    for (const auto& button : page.formButtons)
        if (QAbstractButton* control = makeControl(*button, pageView)) {
            const QRectF& rect = button->rect;
            control->setGeometry(QRectF(rect.topLeft() * scale, rect.size() * scale).toRect());
            // A child added to a view already on screen stays hidden until shown.
            control->show();
            placed.append(control);
        }
    return placed;
}

void install()
{
    ZPRPageControls::extensions().placeButtons = [](ZPRForm& page, QWidget* pageView) {
        const auto* formView = qobject_cast<ZPRFormView*>(pageView);
        placeButtons(page, pageView, formView ? formView->scale() : 1.0);
    };
}

} // namespace ZPRFormButtonView
