/*
 * Stacks the form over a button row pushed to the right by a stretch. Form and buttons start
 * without a parent; the layout set on the dialog gives them to it, so the dialog must not have a
 * layout yet.
 */
#include "designer/widgets/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DialogButtons layOutFormWithButtons(QWidget& dialog, QFormLayout* form, const QString& okTitle,
                                    const QString& okName, const QString& cancelName)
{
    DialogButtons result;
    result.cancel = new QPushButton(QStringLiteral("Cancel"));
    if (!cancelName.isEmpty())
        result.cancel->setObjectName(cancelName);
    result.ok = new QPushButton(okTitle);
    result.ok->setObjectName(okName);
    result.ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(result.cancel);
    buttons->addWidget(result.ok);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return result;
}
