/*
 * Builds Qt controls from a field's picker model and copies the model's state back onto them. The
 * constructor creates either a combo box or a row of radio buttons, then calls refresh(), which
 * can be called again whenever the model or the view's size changes. User choices go straight to
 * the model's choose(); the view keeps no selection of its own. The titles are read only at
 * construction, so refresh() neither adds nor removes options.
 */
#include "window/ZPROptionPickerView.h"

#include "field/ZPRFormField.h"
#include "field/ZPROptionPicker.h"
#include "platform/SystemLog.h"
#include "window/ZPRPageControls.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

// The field is held by reference and its picker is dereferenced unchecked, so the field must have
// a picker and outlive this view.
ZPROptionPickerView::ZPROptionPickerView(ZPRFormField& field, QWidget* pageView)
    : QWidget(pageView)
    , m_field(field)
{
    ZPROptionPicker& model = picker();
    if (model.type == ZPROptionPicker::PopUp) {
        m_popup = new QComboBox(this);
        m_popup->addItems(model.titles);
        connect(m_popup, &QComboBox::activated, this, [this](int index) { picker().choose(index); });
    } else if (model.type == ZPROptionPicker::RadioSet) {
        // A list without options would divide its frame by zero: it shows no buttons, and says
        // so once.
        if (model.titles.isEmpty() && !model.emptyListLogged) {
            // The flag lives in the model, so building the view again for the same picker does not
            // log again.
            model.emptyListLogged = true;
            platform::systemLog(QStringLiteral("Option picker '%1' has no options; no radio buttons shown")
                                    .arg(field.originalTitle));
        }
        for (qsizetype i = 0; i < model.titles.size(); ++i) {
            auto* radio = new QRadioButton(model.titles[i], this);
            radio->setAutoExclusive(false);   // the picker decides which button is on
            connect(radio, &QAbstractButton::clicked, this, [this, i] { picker().choose(i); });
            m_radios.append(radio);
        }
    }
    refresh();
}

ZPROptionPicker& ZPROptionPickerView::picker() const { return *m_field.optionPicker; }

void ZPROptionPickerView::refresh()
{
    const ZPROptionPicker& model = picker();
    if (m_popup) {
        const QSignalBlocker quiet(m_popup);
        m_popup->setGeometry(rect());
        m_popup->setCurrentIndex(int(model.selectedIndex));
        m_popup->setEnabled(!model.readOnly);
        m_popup->setStyleSheet(model.isRed ? QStringLiteral("QComboBox { background: red; }")
                                           : QStringLiteral("QComboBox { background: white; }"));
    }
    // Width alone sets the scale for both directions: a 200-point frame in a 300-pixel view gives
    // 1.5, so a button at y 20, 18 high, lands at y 30, 27 high.
    const double scale = model.frameRect.width() > 0 ? width() / model.frameRect.width() : 1.0;
    const QList<QRectF> places = radioButtonRects(model.frameRect, m_radios.size());
    for (qsizetype i = 0; i < m_radios.size(); ++i) {
        const QRectF& place = places[i];
        m_radios[i]->setGeometry(QRectF(place.topLeft() * scale, place.size() * scale).toRect());
        const QSignalBlocker quiet(m_radios[i]);
        // A button beyond the end of buttonsOn shows as off.
        m_radios[i]->setChecked(i < model.buttonsOn.size() && model.buttonsOn[i]);
        m_radios[i]->setEnabled(!model.readOnly);
    }
}

QList<QRectF> ZPROptionPickerView::radioButtonRects(const QRectF& frame, qsizetype count)
{
    QList<QRectF> rects;
    if (count <= 0)
        return rects;
    const bool stacked = frame.height() > 25;
    // Truncation keeps offsets whole: a frame 60 high with 3 options stacks them at 0, 20 and 40.
    const double step = std::trunc((stacked ? frame.height() : frame.width()) / double(count));
    for (qsizetype i = 0; i < count; ++i)
        rects.append(QRectF(stacked ? 0 : i * step, stacked ? i * step : 0, frame.width(), 18));
    return rects;
}

void ZPROptionPickerView::install()
{
    ZPRPageControls::extensions().optionPicker = {
        [](ZPRFormField& field, QWidget* pageView) -> QWidget* { return new ZPROptionPickerView(field, pageView); },
        [](QWidget& view, const ZPRFormField&) {
            if (auto* picker = qobject_cast<ZPROptionPickerView*>(&view))
                picker->refresh();
        },
    };
}
