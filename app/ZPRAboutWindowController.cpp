/*
 * Builds one about dialog on first request and reuses it until it is reset. The constructor lays
 * out the widgets and then fills in the version, build and credits once; later calls only centre
 * and show the same dialog. The dialog owns its labels and text view through Qt parenting, so the
 * raw member pointers are valid only as long as it is.
 */
#include "app/ZPRAboutWindowController.h"

#include "app/ZPRLegalWindowControllers.h"
#include "platform/Presenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

std::unique_ptr<ZPRAboutWindowController>& holder()
{
    static std::unique_ptr<ZPRAboutWindowController> controller;
    return controller;
}

} // namespace

ZPRAboutWindowController& ZPRAboutWindowController::sharedInstance()
{
    auto& controller = holder();
    if (!controller) {
        // The constructor is private, so make_unique could not call it. The static below registers
        // the clean-up once, even when a reset leads to a second controller.
        controller.reset(new ZPRAboutWindowController);
        // Its windows go before the application does.
        static const bool cleanedUp = (qAddPostRoutine(&ZPRAboutWindowController::resetSharedInstance), true);
        Q_UNUSED(cleanedUp);
    }
    return *controller;
}

void ZPRAboutWindowController::resetSharedInstance() { holder().reset(); }

ZPRAboutWindowController::ZPRAboutWindowController() : m_aboutWindow(std::make_unique<QDialog>())
{
    m_aboutWindow->setObjectName(QStringLiteral("aboutWindow"));
    m_aboutWindow->setWindowTitle(QStringLiteral("About Tallisk"));
    auto* layout = new QVBoxLayout(m_aboutWindow.get());
    auto* name = new QLabel(QStringLiteral("Tallisk"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);
    auto* about = new QLabel(QStringLiteral("Payroll tax forms: fill, check, print and file."));
    about->setAlignment(Qt::AlignHCenter);
    layout->addWidget(about);

    auto* numbers = new QFormLayout;
    m_aboutVersionLabel = new QLabel;
    m_aboutVersionLabel->setObjectName(QStringLiteral("aboutVersionLabel"));
    m_aboutBuildLabel = new QLabel;
    m_aboutBuildLabel->setObjectName(QStringLiteral("aboutBuildLabel"));
    numbers->addRow(QStringLiteral("Version:"), m_aboutVersionLabel);
    numbers->addRow(QStringLiteral("Build:"), m_aboutBuildLabel);
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(numbers);
    centred->addStretch();
    layout->addLayout(centred);

    m_aboutScrollText = new QTextBrowser;
    m_aboutScrollText->setObjectName(QStringLiteral("aboutScrollText"));
    // A clicked link must not replace the credits with its target.
    m_aboutScrollText->setOpenLinks(false);
    layout->addWidget(m_aboutScrollText, 1);
    m_aboutWindow->resize(420, 460);
    // Comes last because it writes through the widget pointers set above.
    awakeFromNib();
}

// Defined here, where QDialog is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ZPRAboutWindowController::~ZPRAboutWindowController() = default;

void ZPRAboutWindowController::awakeFromNib()
{
    m_aboutVersionLabel->setText(getVersion());
    m_aboutBuildLabel->setText(getBuild());
    shell_windows::loadBundleRichText(*m_aboutScrollText, creditsResource);
}

// Read once, during construction, so the application version must be set before the first
// sharedInstance().
QString ZPRAboutWindowController::getVersion() { return QCoreApplication::applicationVersion(); }

// TALLISK_BUILD must expand to a quoted string literal; a bare number would not compile.
QString ZPRAboutWindowController::getBuild() { return QStringLiteral(TALLISK_BUILD); }

void ZPRAboutWindowController::showAboutWindow()
{
    shell_windows::centreWindow(*m_aboutWindow);
    platform::Presenter::shared().showWindow(*m_aboutWindow);
}
