/*
 * Gets a signature for a return, then lets the waiting e-filer go on or stop. The signing window
 * leads to the select window, which unlocks a stored signature by PIN or opens the new-signature
 * window, which in turn opens the pad. Results travel back the other way: the pad's image to the
 * new-signature window, the finished entry to the select window's list and from there to the
 * signing window. The four are shared instances made on first use, so one signing runs at a time.
 * getResult supplies the e-filer that is called at the end.
 */
#include "efile/ui/SigningWindows.h"
#include "efile/ui/SignatureView.h"

#include "efile/ZPREFiling.h"
#include "platform/Presenter.h"
#include "platform/widgets/WindowKeyboard.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

const QString kClickToSign = QStringLiteral("Click here to sign");

void alertOn(QWidget* window, const QString& message, const QString& informativeText)
{
    platform::Presenter::shared().alert(message, informativeText, {QStringLiteral("OK")}, window);
}

// The handlers are plain functions that cast the owner back to its own class, so owner must be a
// window of the class the handlers name.
QHBoxLayout* buttonRow(QWidget* owner, std::initializer_list<std::pair<QString, void (*)(QWidget*)>> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* last = nullptr;
    for (const auto& [title, handler] : buttons) {
        auto* button = new QPushButton(title, owner);
        // The handler is captured through a copy because a C++17 lambda cannot capture a
        // structured binding directly. With owner as the context, the connection ends when the
        // window is deleted.
        QObject::connect(button, &QPushButton::clicked, owner, [owner, handler = handler] { handler(owner); });
        row->addWidget(button);
        last = button;
    }
    // The affirmative button comes last and is the one Enter presses.
    if (last)
        last->setDefault(true);
    return row;
}

QLineEdit* pinField(QWidget* owner)
{
    auto* field = new QLineEdit(owner);
    field->setEchoMode(QLineEdit::Password);
    // Longer than a PIN, so an entry with too many characters reaches the length check at OK
    // instead of being cut silently to a valid length.
    field->setMaxLength(16);
    return field;
}

// The button that shows a signature at the pad's size, or its title without one.
QPushButton* signatureButton(QWidget* owner)
{
    auto* button = new QPushButton(kClickToSign, owner);
    // At least 428 by 138, the pad's 420 by 130 plus a margin, so the button does not shrink when
    // it shows its title instead of an image.
    button->setMinimumSize(SignatureView::kWidth + 8, SignatureView::kHeight + 8);
    button->setIconSize(QSize(SignatureView::kWidth, SignatureView::kHeight));
    return button;
}

void showSignature(QPushButton* button, const QPixmap& image)
{
    button->setIcon(image.isNull() ? QIcon() : QIcon(image));
    button->setText(image.isNull() ? kClickToSign : QString());
}

// Shows a signing window as wide as its contents and its title, over the form window of the
// filing it signs for (centred on it, kept on its screen); Esc there is its Cancel.
void showOverFormWindow(QWidget& window)
{
    platform::setEscapeIsCancel(window);
    window.adjustSize();
    // Room for the title and the title bar's buttons beside it.
    const int titleWidth = QFontMetrics(window.font()).horizontalAdvance(window.windowTitle()) + 160;
    window.resize(std::max({window.width(), window.sizeHint().width(), titleWidth}), window.height());
    if (const QWidget* form = ZPREFileSigningWindowController::sharedInstance().formWindow()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(form->frameGeometry().center());
        if (const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow. On a screen from 0 to 1919, a window 500 wide stops at
            // 1419; one 2000 wide gives max(0, -81) = 0 and starts at the left edge.
            frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width())));
            frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height())));
        }
        window.move(frame.topLeft());
    }
    platform::Presenter::shared().showWindow(window);
}

// The four windows hold widgets, so they go while the application still stands (its clean-up
// runs deleteSigningWindows), never with the program's static objects once it is gone.
template <class Window>
std::unique_ptr<Window>& windowSlot()
{
    static std::unique_ptr<Window> window;
    return window;
}

// The bare slot, for code that must look at it or empty it without creating the window, as
// sharedInstance would.
std::unique_ptr<SignatureSelectWindowController>& selectInstance() { return windowSlot<SignatureSelectWindowController>(); }

void deleteSigningWindows()
{
    // The signing window first: it watches the others' choices, none watches it.
    windowSlot<ZPREFileSigningWindowController>().reset();
    windowSlot<SignatureSelectWindowController>().reset();
    windowSlot<NewSignatureWindowController>().reset();
    windowSlot<SignatureWindowController>().reset();
}

template <class Window>
Window& keptUntilApplicationEnds(std::unique_ptr<Window>& slot, Window* (*make)())
{
    // One flag per Window type, so the routine can be registered up to four times. Later runs find
    // the slots empty and do nothing.
    static const bool registered = [] {
        qAddPostRoutine(deleteSigningWindows);
        return true;
    }();
    (void)registered;
    if (!slot)
        slot.reset(make());
    return *slot;
}

} // namespace

// ---- The signing window ----

ZPREFileSigningWindowController& ZPREFileSigningWindowController::sharedInstance()
{
    // The + turns the lambda into a function pointer, which the deduction of Window from make
    // needs.
    return keptUntilApplicationEnds(windowSlot<ZPREFileSigningWindowController>(),
                                    +[] { return new ZPREFileSigningWindowController; });
}

ZPREFileSigningWindowController::ZPREFileSigningWindowController()
{
    setWindowTitle(QStringLiteral("Electronic Signature"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(QStringLiteral("This return must be signed before it is e-filed. Click the button below to "
                                                  "choose a signature, or to file as a reporting agent."), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_clickToSignButton = signatureButton(this);
    connect(m_clickToSignButton, &QPushButton::clicked, this, [this] { handleSignButton(); });
    layout->addWidget(m_clickToSignButton);
    layout->addLayout(buttonRow(this, {{QStringLiteral("Cancel"), [](QWidget* w) { static_cast<ZPREFileSigningWindowController*>(w)->handleCancelButton(); }},
                                       {QStringLiteral("OK"), [](QWidget* w) { static_cast<ZPREFileSigningWindowController*>(w)->handleOKButton(); }}}));
}

void ZPREFileSigningWindowController::resetChoice()
{
    // -10 means nothing chosen yet, and handleOKButton then keeps the window open. 1 is a
    // signature and 3 a cancel.
    m_selection = -10;
    m_signature.reset();
    showSignature(m_clickToSignButton, QPixmap());
}

// The form window is set before showing because showOverFormWindow reads it for the position. The
// e-filer comes separately through getResult; without one, finish() returns null and no run is
// called.
void ZPREFileSigningWindowController::openSigningWindow(QWidget* formWindow)
{
    resetChoice();
    watchFormWindow(formWindow);
    showOverFormWindow(*this);
}

// At most one form window is watched: the filter and the connection of the last one go first. Null
// only stops the watching, which finish() uses.
void ZPREFileSigningWindowController::watchFormWindow(QWidget* formWindow)
{
    if (m_formWindow)
        m_formWindow->removeEventFilter(this);
    disconnect(m_formWindowGone);
    m_formWindow = formWindow;
    if (!formWindow)
        return;
    formWindow->installEventFilter(this);
    m_formWindowGone = connect(formWindow, &QObject::destroyed, this, [this] { formWindowDestroyed(); });
}

// Closing the form window cancels the signing; the base class then answers false, so the close
// itself goes on.
bool ZPREFileSigningWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a window being destroyed passes here too.
    if (event->type() == QEvent::Close && watched == m_formWindow)
        handleCancelButton();
    return QWidget::eventFilter(watched, event);
}

void ZPREFileSigningWindowController::closeEvent(QCloseEvent* event)
{
    // finish() has cleared both once a signing is over, so closing an idle window does not cancel
    // a second time.
    if (m_callingClass || m_formWindow)
        handleCancelButton();
    QWidget::closeEvent(event);
}

// Drops the e-filer without calling it, unlike finish(). The filter is not removed, since the form
// window is already in its destructor; clearing m_formWindow keeps a later watchFormWindow from
// touching it.
void ZPREFileSigningWindowController::formWindowDestroyed()
{
    m_callingClass = nullptr;
    m_formWindow = nullptr;
    disconnect(m_formWindowGone);
    hide();
    SignatureSelectWindowController::hideSigningWindows();
    resetChoice();
}

// Also registers the e-filer that finish() later hands back. It does not wait for the user: right
// after openSigningWindow the answer is -10. The pointer is borrowed, so the e-filer must live
// until the signing has ended or cancelRunOf has ended it.
qint64 ZPREFileSigningWindowController::getResult(ZPREFiling* caller)
{
    m_callingClass = caller;
    return m_selection;
}

void ZPREFileSigningWindowController::cancelRunOf(ZPREFiling* caller)
{
    // The null test matters: with no e-filer stored, null would equal null and cancel a window
    // opened for nobody. The cancel calls the e-filer's abortEFileProcess before this returns.
    if (caller && caller == m_callingClass)
        handleCancelButton();
}

void ZPREFileSigningWindowController::handleSignButton() { SignatureSelectWindowController::sharedInstance().openWindow(); }

void ZPREFileSigningWindowController::signatureSelected(const StoredSignature& entry)
{
    m_selection = 1;
    m_signature = entry;
    QPixmap image;
    // An entry that cannot be decoded leaves the title on the button though the choice counts as
    // made; handleOKButton decodes it again and reports the failure.
    if (const std::optional<QByteArray> png = SignatureStore::decodeSignature(entry.signature))
        image.loadFromData(*png, "PNG");
    showSignature(m_clickToSignButton, image);
}

void ZPREFileSigningWindowController::reportingAgentSelected()
{
    m_selection = 2;
    m_signature.reset();
    m_clickToSignButton->setIcon(QIcon());
    m_clickToSignButton->setText(QStringLiteral("Reporting Agent -- Enter PIN Later"));
}

// Ends the signing and gives back the e-filer, or null. The state is emptied before the e-filer is
// called, so a signing opened from within that call is not wiped afterwards, and a Close arriving
// during it cancels nothing.
ZPREFiling* ZPREFileSigningWindowController::finish()
{
    hide();
    SignatureSelectWindowController::hideSigningWindows();
    watchFormWindow(nullptr);
    ZPREFiling* caller = m_callingClass;
    m_callingClass = nullptr;
    resetChoice();
    return caller;
}

void ZPREFileSigningWindowController::handleOKButton()
{
    // Cancel and closing the window come through here too. -10 is the one choice that leaves the
    // window open.
    if (m_selection == -10) {
        alertOn(this, QStringLiteral("Invalid signature."),
                QStringLiteral("You have not selected a signature method. Please click the button at the bottom of the window to do so."));
        return;
    }
    if (m_selection != 1) {
        if (ZPREFiling* caller = finish())
            caller->abortEFileProcess(QStringLiteral("User cancelled efile signature process."));
        return;
    }
    // Decoded before finish(), whose resetChoice drops m_signature.
    const std::optional<QByteArray> png = m_signature ? SignatureStore::decodeSignature(m_signature->signature) : std::nullopt;
    if (!png) {
        // finish() comes first, so this window is already hidden and the alert goes over the form
        // window instead.
        ZPREFiling* caller = finish();
        alertOn(caller ? caller->formWindow() : nullptr, QStringLiteral("Invalid signature."),
                QStringLiteral("The chosen signature cannot be read, so the return is not e-filed. Please create a new signature."));
        if (caller)
            caller->abortEFileProcess(QStringLiteral("The stored signature could not be read."));
        return;
    }
    // The window is gone before the upload blocks the program.
    if (ZPREFiling* caller = finish())
        caller->startEFileProcess(1, *png);
}

void ZPREFileSigningWindowController::handleCancelButton()
{
    // 3 is neither -10 nor 1, so handleOKButton ends the window and aborts the run. A signature
    // already chosen is discarded.
    m_selection = 3;
    handleOKButton();
}

// ---- The select window ----

SignatureSelectWindowController& SignatureSelectWindowController::sharedInstance()
{
    return keptUntilApplicationEnds(selectInstance(), +[] { return new SignatureSelectWindowController; });
}

// The next sharedInstance() makes a new window, which reads the stored signatures again.
void SignatureSelectWindowController::resetSharedInstance() { selectInstance().reset(); }

void SignatureSelectWindowController::hideSigningWindows()
{
    // The select window is looked up, not created: making it would load the stored signatures only
    // to hide it. The signing window itself is not hidden here.
    if (selectInstance())
        selectInstance()->hide();
    NewSignatureWindowController::sharedInstance().hide();
    SignatureWindowController::sharedInstance().hide();
}

SignatureSelectWindowController::SignatureSelectWindowController()
{
    setWindowTitle(QStringLiteral("Choose a Signature"));
    loadSignatures();
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    m_option1Button = new QRadioButton(QStringLiteral("Use a stored signature"), this);
    m_option2Button = new QRadioButton(QStringLiteral("Create a new signature"), this);
    m_option3Button = new QRadioButton(QStringLiteral("File as reporting agent"), this);
    group->addButton(m_option1Button);
    group->addButton(m_option2Button);
    group->addButton(m_option3Button);
    // Connected to clicked, not toggled: setChecked in choose() does not fire it, so the two
    // cannot call each other in a loop.
    connect(m_option1Button, &QRadioButton::clicked, this, [this] { handleOption1Button(); });
    connect(m_option2Button, &QRadioButton::clicked, this, [this] { handleOption2Button(); });
    connect(m_option3Button, &QRadioButton::clicked, this, [this] { handleOption3Button(); });
    layout->addWidget(m_option1Button);
    auto* stored = new QFormLayout;
    m_nameLabel = new QLabel(QStringLiteral("Name:"), this);
    m_names = new QComboBox(this);
    // A signer's name and title are shown whole.
    m_names->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pinLabel = new QLabel(QStringLiteral("PIN:"), this);
    m_pin = pinField(this);
    stored->addRow(m_nameLabel, m_names);
    stored->addRow(m_pinLabel, m_pin);
    layout->addLayout(stored);
    layout->addWidget(m_option2Button);
    layout->addWidget(m_option3Button);
    layout->addLayout(buttonRow(this, {{QStringLiteral("Cancel"), [](QWidget* w) { static_cast<SignatureSelectWindowController*>(w)->handleCancelButton(); }},
                                       {QStringLiteral("OK"), [](QWidget* w) { static_cast<SignatureSelectWindowController*>(w)->handleOKButton(); }}}));
    // Comes last, since it touches the widgets made above and needs the loaded list.
    awakeFromNib();
}

void SignatureSelectWindowController::awakeFromNib()
{
    const bool any = !m_signatures.isEmpty();
    m_names->clear();
    // Entries go in list order, so a combo box index is also an index into m_signatures. The
    // two-string arg fills both places in one pass, so a name that contains %2 is shown as typed.
    for (const StoredSignature& entry : m_signatures)
        m_names->addItem(QStringLiteral("%1, %2").arg(entry.name, entry.title));
    m_option1Button->setEnabled(any);
    m_names->setEnabled(any);
    m_pin->setEnabled(any);
    // Disabled labels turn gray.
    m_nameLabel->setEnabled(any);
    m_pinLabel->setEnabled(any);
    choose(any ? 1 : 2);
}

// These numbers are this window's own: 1 stored, 2 new, 3 reporting agent. In the signing window's
// m_selection 3 means cancel, so the two must not be mixed.
void SignatureSelectWindowController::choose(qint64 selection)
{
    m_selection = selection;
    QRadioButton* chosen = selection == 1 ? m_option1Button : selection == 2 ? m_option2Button : m_option3Button;
    chosen->setChecked(true);
}

void SignatureSelectWindowController::openWindow() { showOverFormWindow(*this); }

void SignatureSelectWindowController::loadSignatures() { m_signatures = SignatureStore::loadSignatures(SignatureStore::pathToSignatures()); }

bool SignatureSelectWindowController::saveSignatures(QString* error)
{
    return SignatureStore::saveSignatures(SignatureStore::pathToSignatures(), m_signatures, error);
}

void SignatureSelectWindowController::addToSignatures(const StoredSignature& entry)
{
    m_signatures.append(entry);
    QString error;
    // A failed save is reported but does not stop the signing: the entry stays in the list in
    // memory and is still chosen for the current filing.
    if (!saveSignatures(&error))
        alertOn(this, QStringLiteral("The signature could not be saved."), error);
    // The new entry is listed at once, not only after the next launch.
    awakeFromNib();
    // Has to follow the rebuild, which loses the selection. The new entry was appended, so with
    // three stored before, it has index 4 - 1 = 3.
    m_names->setCurrentIndex(int(m_signatures.size()) - 1);
    ZPREFileSigningWindowController::sharedInstance().signatureSelected(entry);
    newSignatureAdded();
}

std::optional<StoredSignature> SignatureSelectWindowController::returnSignatureAt(qsizetype index) const
{
    // currentIndex() is -1 for an empty combo box, and at() must not be called out of range.
    if (index < 0 || index >= m_signatures.size())
        return std::nullopt;
    return m_signatures.at(index);
}

void SignatureSelectWindowController::handleOption1Button() { choose(1); }
void SignatureSelectWindowController::handleOption2Button() { choose(2); }
void SignatureSelectWindowController::handleOption3Button() { choose(3); }

void SignatureSelectWindowController::handleOKButton()
{
    if (m_selection == 3) {
        ZPREFileSigningWindowController::sharedInstance().reportingAgentSelected();
        hide();
        return;
    }
    if (m_selection == 2) {
        // This window stays open meanwhile: cancelling the new signature comes back to the choice,
        // finishing it hides this window through newSignatureAdded().
        NewSignatureWindowController::sharedInstance().openWindow();
        return;
    }
    // Counts characters, not digits. It runs before the comparison, so a wrong length gets its own
    // message.
    if (m_pin->text().size() != SignatureStore::kPinLength) {
        alertOn(this, QStringLiteral("PIN number is invalid."),
                QStringLiteral("PIN numbers are four digits in length. Please enter a valid PIN before continuing. If you don't "
                               "know your PIN, create a new signature."));
        return;
    }
    const std::optional<StoredSignature> entry = returnSignatureAt(m_names->currentIndex());
    if (!entry)
        return;
    if (!SignatureStore::pinMatches(*entry, m_pin->text())) {
        alertOn(this, QStringLiteral("PIN number is incorrect."),
                QStringLiteral("The entered PIN does not match the PIN entered when the signature was created. If you can't "
                               "remember your PIN, create a new signature."));
        return;
    }
    // The next filing asks for the PIN again.
    m_pin->clear();
    ZPREFileSigningWindowController::sharedInstance().signatureSelected(*entry);
    hide();
}

// A choice already made in the signing window stays as it was.
void SignatureSelectWindowController::handleCancelButton() { hide(); }

void SignatureSelectWindowController::newSignatureAdded() { hide(); }

// ---- The new-signature window ----

NewSignatureWindowController& NewSignatureWindowController::sharedInstance()
{
    return keptUntilApplicationEnds(windowSlot<NewSignatureWindowController>(),
                                    +[] { return new NewSignatureWindowController; });
}

NewSignatureWindowController::NewSignatureWindowController()
{
    setWindowTitle(QStringLiteral("New Signature"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_name = new QLineEdit(this);
    m_title = new QLineEdit(this);
    m_pin1 = pinField(this);
    m_pin2 = pinField(this);
    fields->addRow(QStringLiteral("Name:"), m_name);
    fields->addRow(QStringLiteral("Title:"), m_title);
    fields->addRow(QStringLiteral("PIN:"), m_pin1);
    fields->addRow(QStringLiteral("Re-type PIN:"), m_pin2);
    layout->addLayout(fields);
    m_clickToSignButton = signatureButton(this);
    connect(m_clickToSignButton, &QPushButton::clicked, this, [this] { handleSignButton(); });
    layout->addWidget(m_clickToSignButton);
    layout->addLayout(buttonRow(this, {{QStringLiteral("Cancel"), [](QWidget* w) { static_cast<NewSignatureWindowController*>(w)->handleCancelButton(); }},
                                       {QStringLiteral("OK"), [](QWidget* w) { static_cast<NewSignatureWindowController*>(w)->handleOKButton(); }}}));
}

void NewSignatureWindowController::openWindow()
{
    // A new signature starts empty: nothing of the last signer's entry or drawing is reused.
    for (QLineEdit* field : {m_name, m_title, m_pin1, m_pin2})
        field->clear();
    // Without m_signature, preFlight() refuses OK until the pad delivers a new drawing.
    m_signature.reset();
    showSignature(m_clickToSignButton, QPixmap());
    SignatureWindowController::sharedInstance().handleClearButton();
    showOverFormWindow(*this);
}

void NewSignatureWindowController::handleSignButton() { SignatureWindowController::sharedInstance().openWindow(); }

// Called by the pad when its drawing is accepted; a later drawing replaces the earlier one. The
// image is encoded at once, so clearing the pad afterwards changes nothing here.
void NewSignatureWindowController::newSignature(const QImage& image)
{
    showSignature(m_clickToSignButton, QPixmap::fromImage(image));
    m_signature = SignatureStore::encodeSignature(image);
}

void NewSignatureWindowController::preFlightFailed(const QString& message, const QString& informativeText, QLineEdit* field)
{
    alertOn(this, message, informativeText);
    // Null for the missing signature, which has no text field. Selecting the text lets the next
    // typing replace it.
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}

// Stops at the first failure, so there is one alert per click, in the order of the fields. Lengths
// are checked before the PINs are compared: 1234 followed by 123 is reported as a second PIN of
// the wrong length, not as a mismatch.
bool NewSignatureWindowController::preFlight()
{
    const qsizetype length = SignatureStore::kPinLength;
    if (m_name->text().isEmpty())
        preFlightFailed(QStringLiteral("Name field is empty."), QStringLiteral("Please enter your name in the appropriate field."), m_name);
    else if (m_title->text().isEmpty())
        preFlightFailed(QStringLiteral("Title field is empty."), QStringLiteral("Please enter your title in the appropriate field."), m_title);
    else if (m_pin1->text().size() != length)
        preFlightFailed(QStringLiteral("PIN must be four characters."), QStringLiteral("Please enter your PIN in the appropriate field."), m_pin1);
    else if (m_pin2->text().size() != length)
        preFlightFailed(QStringLiteral("Second PIN field is not four characters."), QStringLiteral("Please re-type your PIN in the second field."), m_pin2);
    else if (m_pin1->text() != m_pin2->text())
        preFlightFailed(QStringLiteral("PINs do not match."), QStringLiteral("Please re-type your PIN numbers."), m_pin2);
    else if (!m_signature)
        preFlightFailed(QStringLiteral("Signature missing."),
                        QStringLiteral("Please click the button at the bottom to open the Signature window."), nullptr);
    else
        return true;
    return false;
}

void NewSignatureWindowController::handleOKButton()
{
    if (!preFlight())
        return;
    // Reading *m_signature needs the preFlight() above, which refuses to go on without a drawing.
    StoredSignature entry{m_name->text(), m_title->text(), {}, {}, *m_signature};
    // Must come before addToSignatures, which copies the entry into the list and saves it; a PIN
    // set later would be in neither.
    SignatureStore::setPin(entry, m_pin1->text());
    SignatureSelectWindowController::sharedInstance().addToSignatures(entry);
    hide();
}

void NewSignatureWindowController::handleCancelButton() { hide(); }

// ---- The signature pad's window ----

SignatureWindowController& SignatureWindowController::sharedInstance()
{
    return keptUntilApplicationEnds(windowSlot<SignatureWindowController>(), +[] { return new SignatureWindowController; });
}

SignatureWindowController::SignatureWindowController()
{
    setWindowTitle(QStringLiteral("Signature"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Sign with the mouse inside the white box."), this));
    m_signatureView = new SignatureView(this);
    layout->addWidget(m_signatureView);
    layout->addLayout(buttonRow(this, {{QStringLiteral("Clear"), [](QWidget* w) { static_cast<SignatureWindowController*>(w)->handleClearButton(); }},
                                       {QStringLiteral("Cancel"), [](QWidget* w) { static_cast<SignatureWindowController*>(w)->handleCancelButton(); }},
                                       {QStringLiteral("Sign"), [](QWidget* w) { static_cast<SignatureWindowController*>(w)->handleSignButton(); }}}));
}

void SignatureWindowController::openWindow()
{
    // Every signature starts on an empty pad: strokes of one not signed are not kept for the next.
    handleClearButton();
    showOverFormWindow(*this);
}

void SignatureWindowController::handleSignButton()
{
    // 1 is an empty pad and keeps the window open. Otherwise the pad has already delivered its
    // image, so only hiding is left.
    if (m_signatureView->handleSignButton() == 1) {
        alertOn(this, QStringLiteral("Signature field is empty."),
                QStringLiteral("Please use the mouse cursor to sign within the white box before continuing."));
        return;
    }
    hide();
}

void SignatureWindowController::handleClearButton() { m_signatureView->clearDrawingArea(); }

// A drawing accepted earlier stays in the new-signature window, which gets another only through
// Sign.
void SignatureWindowController::handleCancelButton() { hide(); }
