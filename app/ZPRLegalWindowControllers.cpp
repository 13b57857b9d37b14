/*
 * Builds two modal text dialogs, the licence agreement and the beta notes, and records their
 * acceptance in the user defaults. The shared controller creates both dialogs and loads their
 * texts once, then reads the stored answers into its flags. A display method centres its dialog
 * and runs it; the button handlers end that run with a result code, and the display method then
 * writes the defaults. The agreement is stored only on a nonzero result.
 */
#include "app/ZPRLegalWindowControllers.h"

#include "base/DateAdditions.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString kEulaAccepted = QStringLiteral("eulaAccepted");
const QString kBetaAccepted = QStringLiteral("betaAccepted");
// Written together with the flag above; sharedInstance needs both to count the beta notes as
// accepted.
const QString kBetaAcceptedDate = QStringLiteral("betaAcceptedDate");
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

std::unique_ptr<ZPRLegalWindowControllers>& holder()
{
    static std::unique_ptr<ZPRLegalWindowControllers> controller;
    return controller;
}

// A window with a heading, a rich-text view and a row of buttons.
QDialog* textWindow(const QString& objectName, const QString& title, const QString& heading, QTextBrowser*& view)
{
    // Has no parent, so the caller must take ownership. The label, view and later the buttons
    // become its children through the layout, so the pointer returned in view lives only as long
    // as the window.
    auto* window = new QDialog;
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(heading);
    label->setWordWrap(true);
    layout->addWidget(label);
    view = new QTextBrowser;
    // A click on a link must not replace the text being shown.
    view->setOpenLinks(false);
    // Stretch 1 gives spare height to the text, while heading and buttons keep theirs.
    layout->addWidget(view, 1);
    window->resize(640, 540);
    return window;
}

// The first call for a window creates its button box and later calls find it again, so Decline and
// Agree share one row. Adding the box to the layout makes it a child of the window, which is what
// findChild depends on; the window must therefore already have a layout.
QPushButton* addButton(QDialog& window, const QString& objectName, const QString& title, QDialogButtonBox::ButtonRole role)
{
    auto* box = window.findChild<QDialogButtonBox*>();
    if (!box) {
        box = new QDialogButtonBox;
        window.layout()->addWidget(box);
    }
    QPushButton* button = box->addButton(title, role);
    button->setObjectName(objectName);
    return button;
}

} // namespace

namespace shell_windows {

void loadBundleRichText(QTextBrowser& view, const QString& resource)
{
    const auto bytes = platform::readWholeFile(platform::bundleResource(resource));
    // The bytes are read as UTF-8. Setting an empty string also clears whatever the view held
    // before.
    view.setHtml(bytes ? QString::fromUtf8(*bytes) : QString());
}

void centreWindow(QWidget& window)
{
    // Without any screen the window keeps its position.
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.ensurePolished();
    // Centres in the area left free by panels and docks. For a 640 by 540 window on a free area of
    // 1920 by 1040 at the origin, the centre is (959, 519) and the top left corner becomes (640,
    // 250).
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace shell_windows

ZPRLegalWindowControllers& ZPRLegalWindowControllers::sharedInstance()
{
    auto& controller = holder();
    if (!controller) {
        controller.reset(new ZPRLegalWindowControllers);
        // Its windows go before the application does.
        static const bool cleanedUp = (qAddPostRoutine(&ZPRLegalWindowControllers::resetSharedInstance), true);
        Q_UNUSED(cleanedUp);
        auto& defaults = platform::UserDefaults::standard();
        controller->m_eulaAccepted = defaults.boolValue(kEulaAccepted);
        // The beta acceptance holds only on the day it was given.
        const auto day = SameDayAdditions::parseDatePattern(defaults.stringOr(kBetaAcceptedDate, {}), kDateFormat);
        // The test of day comes before it is dereferenced, so a missing or unreadable date simply
        // means not accepted. An acceptance given at 23:50 no longer counts at 00:10.
        controller->m_betaAccepted = defaults.boolValue(kBetaAccepted) && day && SameDayAdditions::sameDayAs(*day, platform::now());
    }
    return *controller;
}

void ZPRLegalWindowControllers::resetSharedInstance() { holder().reset(); }

ZPRLegalWindowControllers::ZPRLegalWindowControllers()
{
    // textWindow fills the view pointer through its reference parameter; the window owns the view,
    // and the member only points to it.
    m_eulaWindow.reset(textWindow(QStringLiteral("eulaWindow"), QStringLiteral("License Agreement"),
                                  QStringLiteral("Please read the following license agreement. To use Tallisk you "
                                                 "must agree to its terms."),
                                  m_eulaTextField));
    m_eulaTextField->setObjectName(QStringLiteral("eulaTextField"));
    // Capturing this is sound because the buttons belong to windows owned by this controller, so
    // the connections end with them.
    QObject::connect(addButton(*m_eulaWindow, QStringLiteral("eulaCancelButton"), QStringLiteral("Decline"),
                               QDialogButtonBox::RejectRole),
                     &QPushButton::clicked, [this] { handleEULACancelButton(); });
    QPushButton* agree = addButton(*m_eulaWindow, QStringLiteral("eulaAgreeButton"), QStringLiteral("Agree"),
                                   QDialogButtonBox::AcceptRole);
    // Enter triggers this button.
    agree->setDefault(true);
    QObject::connect(agree, &QPushButton::clicked, [this] { handleEULAAgreeButton(); });

    m_betaWindow.reset(textWindow(QStringLiteral("betaWindow"), QStringLiteral("Beta Notes"),
                                  QStringLiteral("This is a test version of Tallisk. Please read these notes before "
                                                 "you go on."),
                                  m_betaTextField));
    m_betaTextField->setObjectName(QStringLiteral("betaTextField"));
    QPushButton* proceed = addButton(*m_betaWindow, QStringLiteral("betaContinueButton"), QStringLiteral("Continue"),
                                     QDialogButtonBox::AcceptRole);
    proceed->setDefault(true);
    QObject::connect(proceed, &QPushButton::clicked, [this] { handleBetaContinueButton(); });
    // Must come last, since it dereferences both text views.
    awakeFromNib();
}

ZPRLegalWindowControllers::~ZPRLegalWindowControllers() = default;

// The texts carry no colours of their own, so the desktop's palette, dark or light, colours them.
void ZPRLegalWindowControllers::awakeFromNib()
{
    shell_windows::loadBundleRichText(*m_eulaTextField, eulaResource);
    shell_windows::loadBundleRichText(*m_betaTextField, betaNotesResource);
}

bool ZPRLegalWindowControllers::displayEULA()
{
    shell_windows::centreWindow(*m_eulaWindow);
    // A result of 0 is a refusal and returns before anything is stored. QDialog also gives 0 when
    // it is rejected with Escape.
    if (platform::Presenter::shared().runDialog(*m_eulaWindow) == 0)
        return false;
    m_eulaWindow->hide();
    auto& defaults = platform::UserDefaults::standard();
    // Read back as a boolean when the controller is next built.
    defaults.setString(kEulaAccepted, QStringLiteral("1"));
    defaults.sync();
    return true;
}

void ZPRLegalWindowControllers::displayBeta()
{
    shell_windows::centreWindow(*m_betaWindow);
    platform::Presenter::shared().runDialog(*m_betaWindow);
    m_betaWindow->hide();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(kBetaAccepted, QStringLiteral("1"));
    // Must use the same pattern that sharedInstance parses with, or the stored day could not be
    // read back.
    defaults.setString(kBetaAcceptedDate, SameDayAdditions::formatDatePattern(platform::now(), kDateFormat));
    defaults.sync();
}

// done() closes the dialog with the given result, which displayEULA compares with 0.
void ZPRLegalWindowControllers::handleEULAAgreeButton() { m_eulaWindow->done(1); }
void ZPRLegalWindowControllers::handleEULACancelButton() { m_eulaWindow->done(0); }
void ZPRLegalWindowControllers::handleBetaContinueButton() { m_betaWindow->done(1); }
