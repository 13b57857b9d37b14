/*
 * Asks for a page number and lets the dialog close as accepted only when that number is in range.
 * Both buttons lead to handlers rather than straight to accept() and reject(), so the check stands
 * between Jump and the close.
 */
#include "window/JumpToPageDialog.h"

#include "form/RecordColumns.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

JumpToPageDialog::JumpToPageDialog(qint64 maxPages, QWidget* parent)
    : QDialog(parent)
    , m_maxPages(maxPages)
    , m_label(new QLabel(QStringLiteral("Jump to page (1-%1)").arg(maxPages), this))
    , m_textField(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Jump to Page"));
    m_label->setObjectName(QStringLiteral("jumpToPageLabel"));
    m_textField->setObjectName(QStringLiteral("jumpToPageTextField"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Jump"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &JumpToPageDialog::handleJumpToPage);
    connect(buttons, &QDialogButtonBox::rejected, this, &JumpToPageDialog::handleCancelJump);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_textField);
    layout->addWidget(buttons);
}

void JumpToPageDialog::handleJumpToPage()
{
    // The text's leading integer, 0 when it has none.
    const qint64 number = RecordColumns::toInt(m_textField->text());
    // With 12 pages, 1 and 12 pass while 0 and 13 are refused; text without a leading number
    // arrives here as 0 and fails the lower bound.
    if (number < 1 || number > m_maxPages) {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        m_label->setPalette(palette);
        return;
    }
    // Stored before accept(), whose signals may already lead a caller to pageNumber().
    m_pageNumber = number;
    accept();
}

void JumpToPageDialog::handleCancelJump() { reject(); }
