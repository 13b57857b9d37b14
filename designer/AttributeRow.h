#pragma once
// One row of an attribute table (the document and the field attribute editors): its kind, its
// identifier, the label of the first column, the text the search field matches, and its value.
// The write-back reads a row list by position, so the order of a list is part of its meaning.
#include "designer/PopupValue.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

struct AttributeDictionary {
    enum Type : int { Text = 1, WholeNumber = 2, Date = 3, Choice = 5, Checkbox = 6, DecimalNumber = 7, Heading = 8 };

    int type = Text;
    QString variable;
    QString label;
    QString search;
    QVariant value;                        // text, whole and decimal number, date text
    std::shared_ptr<PopupValue> popup;     // Choice: the items and the selection
    QString checkboxTitle;                 // Checkbox: the box's own text
    bool checked = false;                  // Checkbox: its state

    static AttributeDictionary heading(const QString& label)
    {
        AttributeDictionary row;
        row.type = Heading;
        row.label = label;
        return row;
    }
    static AttributeDictionary text(int type, const QString& variable, const QString& label, const QString& search,
                                    const QVariant& value)
    {
        AttributeDictionary row;
        row.type = type;
        row.variable = variable;
        row.label = label;
        row.search = search;
        row.value = value;
        return row;
    }
    static AttributeDictionary choice(const QString& variable, const QString& label,
                                      std::shared_ptr<PopupValue> popup)
    {
        AttributeDictionary row;
        row.type = Choice;
        row.variable = variable;
        row.label = row.search = label;
        row.popup = std::move(popup);
        return row;
    }
    static AttributeDictionary checkbox(const QString& variable, const QString& label, const QString& search,
                                        const QString& title, bool on)
    {
        AttributeDictionary row;
        row.type = Checkbox;
        row.variable = variable;
        row.label = label;
        row.search = search;
        row.checkboxTitle = title;
        row.checked = on;
        return row;
    }
};

using AttributeRows = QList<AttributeDictionary>;

namespace AttributeCells {
// A pop-up of the given texts ("-" a separator, tag -1) with the item at `selected` chosen; a
// position outside the list chooses none.
std::shared_ptr<PopupValue> createPopupCell(const QStringList& titles, int selected);
} // namespace AttributeCells
