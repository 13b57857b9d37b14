/*
 * Lays live Qt widgets over a page view for the fields of one form page and keeps both sides in
 * step. Attaching a page makes the widgets field by field and registers this object as each
 * field's observer. From then on a field's changes arrive through fieldControlsChanged, which
 * passes them to a sync function for each kind of control, while typing and clicks return to the
 * field through signal connections. The map from field to controls is the shared state, and calls
 * into a field can change it, so entries are looked up again instead of being kept.
 */
#include "window/ZPRPageControls.h"

#include "window/ZPRFieldEditModeView.h"

#include "form/PageDrawing.h"
#include "form/ZPRForm.h"
#include "platform/UserDefaults.h"
#include "window/FieldTextLayout.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRTextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// A control leaves the page view at once; it is deleted once the event that removed it is over,
// since that event may have come from the control itself.
void discard(QWidget* widget, QObject* receiver)
{
    // The callers hold QPointers, which turn null when a widget was already destroyed elsewhere,
    // for example together with the page view.
    if (!widget)
        return;
    // The connections go first, because hiding a focused control takes its focus away, and the
    // signals sent on leaving it must no longer reach the receiver. This also cuts the lambda
    // connections, as they were made with the receiver as context object.
    QObject::disconnect(widget, nullptr, receiver, nullptr);
    widget->removeEventFilter(receiver);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

ZPRPageControls::Extensions& ZPRPageControls::extensions()
{
    // One set serves every instance. It is made on first use, so another part of the window can
    // fill it in before any page controls exist.
    static Extensions extensions;
    return extensions;
}

ZPRPageControls::ZPRPageControls(QWidget* pageView)
    : m_view(pageView)
{
}

ZPRPageControls::~ZPRPageControls()
{
    // The fields must still be alive here, since remove() writes to them through the raw pointers
    // that are the map's keys.
    for (auto& [field, controls] : m_controls)
        remove(*field, controls);
}

bool ZPRPageControls::darkMode(const QPalette& palette)
{
    // A default that is set decides alone: any value other than "Dark" gives false, even with a
    // dark palette.
    if (const auto style = platform::UserDefaults::standard().string(QStringLiteral("AppleInterfaceStyle")))
        return style->compare(QLatin1String("Dark"), Qt::CaseInsensitive) == 0;
    // Lightness runs from 0 to 255, so 128 is the middle.
    return palette.color(QPalette::Window).lightness() < 128;
}

// ---- The page ----

void ZPRPageControls::addToView(ZPRForm& page)
{
    // Clearing comes first because it sets m_page to null and empties the map; done later it would
    // undo the attachment.
    clearView();
    m_page = &page;
    page.viewed = true;
    for (const auto& field : page.formFields)
        addToView(*field);
    if (const auto& placeButtons = extensions().placeButtons)
        placeButtons(page, m_view);
    // A page that orders its keyboard ring itself makes it now; otherwise the controls' order on
    // the page view, which is the page order, is the ring.
    if (page.pgvData.dontReorderVertically)
        page.refigureTabOrder(true);
    else
        page.selectFirstField();
    for (const auto& field : page.formFields)
        field->forceControlUpdate();
}

void ZPRPageControls::clearView()
{
    // Leaving a field ends its editing, which may calculate, run rules and even show another
    // page; the controls are taken away only after that.
    for (auto& [field, controls] : m_controls)
        if (controls.text && controls.text->hasFocus()) {
            // Ending the edit may change m_controls, which would invalidate the loop's iterator.
            // The break is therefore needed, and at most one control has the focus anyway.
            controls.text->clearFocus();
            break;
        }
    // The map is emptied before the widgets are taken away, so a field that reports a change
    // meanwhile finds no entry and nothing is done for it.
    auto controls = std::exchange(m_controls, {});
    for (auto& [field, fieldControls] : controls)
        remove(*field, fieldControls);
    m_page = nullptr;
}

void ZPRPageControls::setScale(double scale)
{
    // The new zoom must be stored before the loop, as every geometry and font size is worked out
    // from m_scale.
    m_scale = scale;
    for (auto& entry : m_controls)
        fieldControlsChanged(*entry.first);
    // The buttons are placed anew at the zoom.
    if (const auto& placeButtons = extensions().placeButtons; placeButtons && m_page)
        placeButtons(*m_page, m_view);
}

// ---- One field ----

ZPRPageControls::Controls* ZPRPageControls::controlsOf(const ZPRFormField& field)
{
    // The cast only makes the key type match; the field is not changed by the lookup. The returned
    // pointer stays good while other fields are added, but not once this field's entry is erased.
    const auto found = m_controls.find(const_cast<ZPRFormField*>(&field));
    return found == m_controls.end() ? nullptr : &found->second;
}

const ZPRPageControls::Controls* ZPRPageControls::controlsOf(const ZPRFormField& field) const
{
    return const_cast<ZPRPageControls*>(this)->controlsOf(field);
}

void ZPRPageControls::addToView(ZPRFormField& field)
{
    // A field added twice gets its old widgets removed first, so there is never a second set on
    // top of the first.
    if (controlsOf(field))
        clearFromView(field);
    Controls& controls = m_controls[&field];
    controls.lastView = m_view;
    field.controlObserver = this;
    // The entry and the observer stay in place without widgets, so later reports from such a field
    // find an entry that has nothing to show.
    if (field.neverDisplay()) {
        field.hidden = true;
        return;
    }
    // The order of creation matters: Qt stacks later siblings above earlier ones and appends them
    // to the focus chain in that order.
    if (field.fieldControl)
        makeCheckBox(field, controls);
    if (field.optionPicker && extensions().optionPicker.make)
        controls.optionPicker = extensions().optionPicker.make(field, m_view);
    if (field.barcodeView && extensions().barcode.make)
        controls.barcode = extensions().barcode.make(field, m_view);
    if (field.textField)
        makeTextField(field, controls);
    // New children of a visible widget stay hidden until shown, so this first sync places, fills
    // and shows them. For a field already in edit mode it finds the fresh entry's flag false and
    // swaps the new controls for the box.
    fieldControlsChanged(field);
}

void ZPRPageControls::clearFromView(ZPRFormField& field)
{
    // Losing the focus lets the field take what was typed while its entry still exists. That may
    // itself remove the entry, hence the new search below.
    if (Controls* controls = controlsOf(field); controls && controls->text && controls->text->hasFocus())
        controls->text->clearFocus();
    const auto found = m_controls.find(&field);
    if (found == m_controls.end())
        return;
    // The QPointers are copied out and the entry erased before the widgets go, so nothing called
    // during the removal can find a half-removed entry.
    Controls controls = found->second;
    m_controls.erase(found);
    remove(field, controls);
}

void ZPRPageControls::remove(ZPRFormField& field, Controls& controls)
{
    // Another observer may have taken over the field in the meantime, and its registration must
    // stay.
    if (field.controlObserver == this)
        field.controlObserver = nullptr;
    discard(controls.checkBox, this);
    discard(controls.optionPicker, this);
    discard(controls.barcode, this);
    discard(controls.text, this);
    discard(controls.overlay, this);
}

void ZPRPageControls::swapEditMode(ZPRFormField& field, Controls& controls)
{
    if (field.inEditMode) {
        discard(controls.checkBox, this);
        discard(controls.optionPicker, this);
        discard(controls.barcode, this);
        discard(controls.text, this);
        controls.checkBox = nullptr;
        controls.optionPicker = controls.barcode = nullptr;
        controls.text = nullptr;
        // Set before the call to fieldControlsChanged below, which compares this flag with the
        // field's and would otherwise come straight back here without end.
        controls.inEditMode = true;
        if (field.fieldInEditMode && controls.lastView) {
            controls.overlay = new ZPRFieldEditModeView(field, controls.lastView, m_scale);
            controls.overlay->show();
        }
        fieldControlsChanged(field);
        return;
    }
    // The controls come back as the field's own.
    discard(controls.overlay, this);
    controls.inEditMode = false;
    // This erases the map entry that the controls parameter refers to and makes a new one, so the
    // reference must not be used after the call.
    addToView(field);
}

ZPRFieldEditModeView* ZPRPageControls::editModeView(const ZPRFormField& field) const
{
    const Controls* controls = controlsOf(field);
    return controls ? controls->overlay.data() : nullptr;
}

void ZPRPageControls::prepareToPrint(ZPRFormField& field)
{
    if (Controls* controls = controlsOf(field)) {
        // The entry keeps its other controls, and syncing skips the missing text control. It comes
        // back when the field is added again.
        discard(controls->text, this);
        controls->text = nullptr;
    }
}

ZPRTextField* ZPRPageControls::textField(const ZPRFormField& field) const
{
    const Controls* controls = controlsOf(field);
    return controls ? controls->text.data() : nullptr;
}

ZPRFieldControl* ZPRPageControls::fieldControl(const ZPRFormField& field) const
{
    const Controls* controls = controlsOf(field);
    return controls ? controls->checkBox.data() : nullptr;
}

QWidget* ZPRPageControls::optionPickerView(const ZPRFormField& field) const
{
    const Controls* controls = controlsOf(field);
    return controls ? controls->optionPicker.data() : nullptr;
}

QWidget* ZPRPageControls::barcodeView(const ZPRFormField& field) const
{
    const Controls* controls = controlsOf(field);
    return controls ? controls->barcode.data() : nullptr;
}

QRectF ZPRPageControls::pageBox(const ZPRFormField& field, const QRectF& frame) const
{
    // A field knows its page as a FieldPage; every page of a window is a ZPRForm.
    const ZPRForm* page = field.parentForm ? static_cast<const ZPRForm*>(field.parentForm) : m_page;
    // Without any page the height counts as 0, so the result is then no real place on a page.
    const PageCoords coords{page ? page->pageHeightInPoints() : 0.0};
    return coords.toQt(frame.x(), frame.y(), frame.width(), frame.height());
}

QRect ZPRPageControls::viewRect(const ZPRFormField& field, const QRectF& frame) const
{
    // Scaling comes before rounding, so rounding errors do not grow with the zoom. A box at (10,
    // 20) of 100 by 12 points becomes (15, 30) and 150 by 18 pixels at zoom 1.5.
    const QRectF rect = pageBox(field, frame);
    return QRectF(rect.topLeft() * m_scale, rect.size() * m_scale).toRect();
}

// ---- Making and showing the controls ----

void ZPRPageControls::makeCheckBox(ZPRFormField& field, Controls& controls)
{
    auto* box = new ZPRFieldControl(m_view);
    // The signal clicked comes from a click and not from setChecked, so syncing the box does not
    // report back to the field. The field is captured by address and must outlive the connection.
    connect(box, &QAbstractButton::clicked, this, [target = &field](bool checked) { target->checkBoxClicked(checked ? 1 : 0); });
    controls.checkBox = box;
}

void ZPRPageControls::makeTextField(ZPRFormField& field, Controls& controls)
{
    auto* text = new ZPRTextField(m_view);
    text->installEventFilter(this);
    // Editing begins with the first keystroke and ends when the user leaves the control, as the
    // field expects: what was typed is taken (formatted, calculated, checked) only then.
    connect(text, &QLineEdit::textEdited, this, [this, target = &field](const QString& typed) {
        // Looked up on each keystroke, as the entry may have been erased or remade since the
        // connection was made. textEdited is not sent for setText, so a sync never starts an edit.
        Controls* entry = controlsOf(*target);
        if (!entry)
            return;
        if (!entry->editing) {
            entry->editing = true;
            target->controlTextDidBeginEditing();
        }
        target->controlTextDidChange(typed);
    });
    connect(text, &ZPRTextField::editingLeft, this, [this, target = &field] {
        Controls* entry = controlsOf(*target);
        // Entering and leaving a control without typing reports nothing to the field.
        if (!entry || !entry->editing)
            return;
        // Cleared before the field is told, because ending the edit can remove this entry or show
        // another page; entry must not be touched after that call.
        entry->editing = false;
        target->controlTextDidEndEditing();
    });
    controls.text = text;
}

void ZPRPageControls::fieldControlsChanged(ZPRFormField& field)
{
    Controls* controls = controlsOf(field);
    if (!controls)
        return;
    // The field's flag says what should be shown and the entry's flag what is shown; a difference
    // triggers the swap, which does its own syncing.
    if (controls->inEditMode != field.inEditMode) {
        swapEditMode(field, *controls);
        return;
    }
    if (controls->inEditMode) {
        if (controls->overlay && field.fieldInEditMode) {
            controls->overlay->setScale(m_scale);
            controls->overlay->setGeometry(viewRect(field, field.fieldInEditMode->frame));
            controls->overlay->update();
        }
        return;
    }
    if (controls->checkBox && field.fieldControl)
        syncCheckBox(field, *controls->checkBox);
    if (field.optionPicker)
        syncSubview(field, controls->optionPicker, extensions().optionPicker, field.optionPicker->frameRect,
                    field.optionPicker->hidden);
    if (field.barcodeView)
        syncSubview(field, controls->barcode, extensions().barcode, field.barcodeView->frame, field.barcodeView->hidden);
    if (controls->text && field.textField)
        syncTextField(field, *controls->text);
}

void ZPRPageControls::syncCheckBox(const ZPRFormField& field, ZPRFieldControl& box)
{
    const CheckBoxState& state = *field.fieldControl;
    box.setGeometry(viewRect(field, state.frame));
    {
        // setChecked would send toggled as though the user had acted. The blocker ends with the
        // block, so later signals pass again.
        const QSignalBlocker quiet(box);
        box.setChecked(state.state != 0);
    }
    box.setEnabled(state.enabled);
    box.setRedBackground(state.redBackground);
    box.setVisible(!state.hidden);
    box.update();
}

void ZPRPageControls::syncSubview(const ZPRFormField& field, QWidget* view, const Subview& kind, const QRectF& frame,
                                  bool hidden)
{
    // Null when no extension made a view of this kind.
    if (!view)
        return;
    view->setGeometry(viewRect(field, frame));
    view->setVisible(!hidden);
    if (kind.refresh)
        kind.refresh(*view, field);
    view->update();
}

void ZPRPageControls::syncTextField(const ZPRFormField& field, ZPRTextField& text)
{
    const TextFieldState& state = *field.textField;
    text.setGeometry(viewRect(field, state.frame));
    // Setting an equal text would still clear the selection and the undo history, so it is set
    // only when it differs. The cursor is then put back within the new length: position 7 in a
    // text cut to 5 characters becomes 5.
    if (text.text() != state.text) {
        const int cursor = text.cursorPosition();
        text.setText(state.text);
        text.setCursorPosition(std::min(cursor, int(state.text.size())));
    }
    // Field fonts are sized in points, one pixel each at zoom 1.
    QFont font = state.font;
    // pixelSize() is -1 for a font whose size was given in points.
    const double size = font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF();
    // Qt refuses pixel sizes of 0 or less, hence the lower limit. Size 9 at zoom 1.5 gives 13.5,
    // which rounds to 14.
    font.setPixelSize(std::max(1, qRound(size * m_scale)));
    text.setFont(font);
    text.setAlignment(state.alignment | Qt::AlignVCenter);
    text.setReadOnly(!state.editable);
    // Only a field that takes input is in the keyboard ring.
    text.setFocusPolicy(state.editable ? Qt::StrongFocus : Qt::ClickFocus);
    text.setBackground(state.background);
    QPalette palette = text.palette();
    // Taken from the page view, since the control's own palette already carries the colour set by
    // an earlier sync.
    const QPalette standard = m_view ? m_view->palette() : QApplication::palette();
    palette.setColor(QPalette::Text, state.textColor.isValid() ? state.textColor
                                     : darkMode(standard)      ? QColor(Qt::black)
                                                               : standard.color(QPalette::Text));
    text.setPalette(palette);
    text.setToolTip(state.toolTipForDisplay());
    // The text stands where the printout puts it: the field's box at the zoom, from the control's
    // corner, which is the box's corner rounded to whole pixels.
    const QRectF box = pageBox(field, state.frame);
    // Box, zoom and font are copied in, so the painter is right only until one of them changes;
    // each sync installs a new one. Field and control are held by reference and read at paint
    // time.
    text.setDisplay([&field, &text, box, scale = m_scale, screenFont = state.font](QPainter& painter) {
        // Moves by the fraction lost in rounding: a left edge at 15.45 in a control placed at 15
        // gives 0.45 pixels. It must precede the scaling, as it is measured in pixels while
        // everything after it is in points.
        painter.translate(box.topLeft() * scale - QPointF(text.pos()));
        painter.scale(scale, scale);
        // Fitted to the field's own box, which a control widened for typing does not change.
        const QFont font = field_layout::fitted(field, text.text(), screenFont, field.frameRect.width());
        painter.setFont(font);
        for (const PlacedText& run : field_layout::place(field, text.text(), font, QRectF(QPointF(), box.size())))
            painter.drawText(run.baseline, run.text);
    });
    text.setVisible(!state.hidden);
}

void ZPRPageControls::beep(ZPRFormField&) { QApplication::beep(); }

void ZPRPageControls::highlightField(ZPRFormField& field)
{
    ZPRTextField* text = textField(field);
    if (!text)
        return;
    // The focus moves once the current event is over, so a focus change still under way does not
    // undo it. With the control as context object, the call is dropped if the control is deleted
    // first.
    QTimer::singleShot(0, text, [text] {
        text->setFocus(Qt::OtherFocusReason);
        text->selectAll();
    });
}

// A page that orders its keyboard ring itself: Tab follows the ring.
bool ZPRPageControls::eventFilter(QObject* watched, QEvent* event)
{
    // Only a Tab without modifiers is handled; everything else, Shift+Tab included, takes Qt's
    // usual way.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Tab
        || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier || !m_page
        || !m_page->pgvData.dontReorderVertically)
        return QObject::eventFilter(watched, event);
    for (const auto& [field, controls] : m_controls) {
        if (controls.text != watched || !field->nextTabField)
            continue;
        // When the next field has no visible text control, the search does not go further along
        // the ring and Qt's own order applies.
        if (ZPRTextField* next = textField(*field->nextTabField); next && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
            // Returning true keeps Qt from moving the focus a second time. Leaving the loop here
            // also matters because the focus change can end an edit and alter m_controls.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
