/*
 * Lays out a wrapped statement above a button box whose accepted and rejected signals end the
 * dialog, so the caller reads the answer from the dialog's result.
 */
#include "window/AgreementSheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AgreementSheet::AgreementSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Agreement"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("I have reviewed every page of these forms and the information on them is correct and "
                               "complete to the best of my knowledge. Once I agree, the fields can no longer be "
                               "changed unless I go back a stage."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Double Check"), QDialogButtonBox::RejectRole);
    // As the default button it is what Return presses; Escape rejects the dialog, the same answer
    // as Double Check.
    buttons->addButton(tr("Agree"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
