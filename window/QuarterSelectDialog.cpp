/*
 * Asks for a quarter in a small dialog whose list stands in quarter order, so that list index plus
 * one is the quarter; both the preselection and the answer read back through quarter() depend on
 * that order.
 */
#include "window/QuarterSelectDialog.h"

#include "platform/Clock.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

QuarterSelectDialog::QuarterSelectDialog(QWidget* parent)
    : QDialog(parent)
    , m_popup(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Select Quarter"));
    m_popup->setObjectName(QStringLiteral("whichQuarterPopup"));
    m_popup->addItems({QStringLiteral("1st Quarter"), QStringLiteral("2nd Quarter"), QStringLiteral("3rd Quarter"),
                       QStringLiteral("4th Quarter")});
    m_popup->setCurrentIndex(preselectedQuarter(platform::today()) - 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Which quarter is this report for?"), this));
    layout->addWidget(m_popup);
    layout->addWidget(buttons);
}

// May gives (5 + 10) % 12 = 3, then 3 / 3 + 1 = 2. January gives 11, then 3 + 1 = 4, so it stays
// with the quarter before it.
int QuarterSelectDialog::preselectedQuarter(const QDate& today)
{
    // Shifted by one month, the months fall into the quarters in threes.
    return (today.month() + 10) % 12 / 3 + 1;
}

int QuarterSelectDialog::quarter() const { return m_popup->currentIndex() + 1; }
