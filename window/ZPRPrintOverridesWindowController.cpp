/*
 * Keeps two print offsets in inches, stored as text in the user defaults, and lets the user change
 * them in a modal dialog. The one instance reads the defaults when it is made, and the dialog
 * starts from its members. On OK both texts are parsed and checked before anything is written,
 * then defaults and members change together. Stored and typed texts go through the same parser.
 * The preview widget paints a fixed picture.
 */
#include "window/ZPRPrintOverridesWindowController.h"

#include "base/LeadingNumber.h"
#include "form/FormFonts.h"
#include "form/RecordColumns.h"
#include "platform/Presenter.h"
#include "platform/UserDefaults.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <memory>

namespace {

// The constructor reads these keys and the OK handler writes them; with a changed key, offsets
// stored earlier are no longer found.
const QString kHOffsetKey = QStringLiteral("printOverridesHOffset");
const QString kVOffsetKey = QStringLiteral("printOverridesVOffset");

std::unique_ptr<ZPRPrintOverridesWindowController>& shared()
{
    // Held by pointer so that the instance can be destroyed and made again. A reference obtained
    // earlier must not be used after a reset.
    static std::unique_ptr<ZPRPrintOverridesWindowController> instance;
    return instance;
}

float storedOffset(const QString& key)
{
    // A missing entry reads as "0", and a stored text that is not a usable number also gives 0.
    return ZPRPrintOverridesWindowController::offsetFromText(
               platform::UserDefaults::standard().stringOr(key, QStringLiteral("0")))
        .value_or(0.0f);
}

// A few printed lines, as a form shows them, for the preview to frame.
QImage sampleTextImage()
{
    QImage image(220, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before painting. Transparent lets
    // the sheet show through between the letters.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(FormFonts::fontNamed(QStringLiteral("Helvetica"), 12).value_or(FormFonts::sansFont(12)));
    painter.setPen(Qt::black);
    // The lines are 20 high and start 22 apart, so the third ends at 44 + 20 = 64, the image's
    // height.
    painter.drawText(QRectF(0, 0, 220, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sample Text 1234567890"));
    painter.drawText(QRectF(0, 22, 220, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Employer identification number"));
    painter.drawText(QRectF(0, 44, 220, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Wages, tips, other compensation"));
    return image;
}

} // namespace

ZPRPrintOverridesWindowController& ZPRPrintOverridesWindowController::sharedInstance()
{
    auto& instance = shared();
    // True on first use and after a reset. The constructor is private, so std::make_unique could
    // not call it.
    if (!instance)
        instance.reset(new ZPRPrintOverridesWindowController);
    return *instance;
}

void ZPRPrintOverridesWindowController::resetSharedInstance() { shared().reset(); }

ZPRPrintOverridesWindowController::ZPRPrintOverridesWindowController()
    : m_hOffset(storedOffset(kHOffsetKey))
    , m_vOffset(storedOffset(kVOffsetKey))
{
}

bool ZPRPrintOverridesWindowController::isNumberText(const QString& text)
{
    // A number with more behind it ("1/4", "0.25in") is a typing error, not its leading number: "1/4"
    // would print every form an inch off. "nan" and "inf" are no decimal number either.
    const QStringView trimmed = QStringView(text).trimmed();
    // The leading number must cover the whole trimmed text. For "1/4" it is "1", one character of
    // three, so the text is refused; "0.25" matches in full.
    return trimmed.isEmpty() || LeadingNumber::decimalText(trimmed).size() == trimmed.size();
}

std::optional<float> ZPRPrintOverridesWindowController::offsetFromText(const QString& text)
{
    // Checked before converting, since the conversion result alone would not show that characters
    // were left over.
    if (!isNumberText(text))
        return std::nullopt;
    const float value = RecordColumns::toFloat(text);
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

void ZPRPrintOverridesWindowController::displayPrintOverrides(QWidget* window)
{
    // The dialog lives on the stack and is gone when this method returns, together with the
    // widgets it owns.
    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("Print Offsets"));
    auto* horizontalText = new QLineEdit(textFromOffset(m_hOffset));
    horizontalText->setObjectName(QStringLiteral("horizontalText"));
    auto* verticalText = new QLineEdit(textFromOffset(m_vOffset));
    verticalText->setObjectName(QStringLiteral("verticalText"));
    // The sliders are part of the dialog's look; they change nothing.
    auto* horizontalSlider = new QSlider(Qt::Horizontal);
    horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    auto* verticalSlider = new QSlider(Qt::Vertical);
    verticalSlider->setObjectName(QStringLiteral("verticalSlider"));
    auto* preview = new ZPRPrintOverrideView;
    preview->setObjectName(QStringLiteral("preview"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    // Makes Enter in a text field act as OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));

    // The widgets above were made without a parent; adding them to this layout makes the dialog
    // their owner, which deletes them.
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel(QStringLiteral("Horizontal offset (inches):")), 0, 0);
    grid->addWidget(horizontalText, 0, 1);
    grid->addWidget(horizontalSlider, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Vertical offset (inches):")), 2, 0);
    grid->addWidget(verticalText, 2, 1);
    grid->addWidget(verticalSlider, 0, 2, 4, 1);
    grid->addWidget(preview, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 4, 0, 1, 3);

    // The lambda refers to locals of this method, which works because runDialog below does not
    // return until the dialog has ended.
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&] { handleOKButton(dialog, *horizontalText, *verticalText); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    platform::Presenter::shared().runDialog(dialog);
}

void ZPRPrintOverridesWindowController::handleOKButton(QDialog& dialog, const QLineEdit& horizontalText,
                                                       const QLineEdit& verticalText)
{
    // Both texts are parsed before either is judged, so one bad value keeps both old offsets.
    const std::optional<float> h = offsetFromText(horizontalText.text());
    const std::optional<float> v = offsetFromText(verticalText.text());
    // A text that is not a number is told apart from a number out of range.
    if (!isNumberText(horizontalText.text()) || !isNumberText(verticalText.text())) {
        platform::Presenter::shared().alert(
            QStringLiteral("Input error!"),
            QStringLiteral("Each offset must be a number of inches, such as 0.25 or -0.1."),
            {QStringLiteral("OK")}, &dialog);
        return;
    }
    // An empty value at this point can only mean a number that is not finite, which gets the range
    // message. The tests for h and v must stand before the dereferences.
    if (!h || !v || !offsetInRange(*h) || !offsetInRange(*v)) {
        platform::Presenter::shared().alert(
            QStringLiteral("Input error!"),
            QStringLiteral("Values for these settings are limited to 3 inches. If your form is printing outside of "
                           "that range, please contact Technical Support."),
            {QStringLiteral("OK")}, &dialog);
        return;
    }
    auto& defaults = platform::UserDefaults::standard();
    // The text has six decimals, so 0.25 is stored as "0.250000". The members below keep the float
    // as typed, which can differ from the reloaded one beyond the sixth decimal.
    defaults.setString(kHOffsetKey, textFromOffset(*h));
    defaults.setString(kVOffsetKey, textFromOffset(*v));
    defaults.sync();
    m_hOffset = *h;
    m_vOffset = *v;
    dialog.accept();
}

ZPRPrintOverrideView::ZPRPrintOverrideView(QWidget* parent)
    : QWidget(parent)
    , m_sampleText(sampleTextImage())
{
    // At this size the 220 by 64 image covers x 50 to 270 and y 46 to 110, well inside the sheet.
    setMinimumSize(320, 160);
}

void ZPRPrintOverrideView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The inset of 5 pixels leaves room for the frame, whose 2-pixel line is centred on the
    // sheet's edge.
    const QRectF sheet = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(sheet);
    // The image's lower-left corner at (50, 50) from the view's lower-left corner.
    painter.drawImage(QPointF(50, height() - 50 - m_sampleText.height()), m_sampleText);
}
