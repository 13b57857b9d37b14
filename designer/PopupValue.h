#pragma once
// A pop-up menu without a widget: its entry titles and tags, the selected entry, and what runs
// when the user chooses an entry. A view shows it as a combo box and calls choose().
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct PopupValue {
    QStringList titles;
    QList<int> tags;
    int selected = -1;                        // -1: nothing selected
    std::function<void(int index)> chosen;    // an entry was chosen by the user

    void clear()
    {
        titles.clear();
        tags.clear();
        selected = -1;
    }
    void addItem(const QString& title, int tag = 0)
    {
        titles.append(title);
        tags.append(tag);
    }
    int count() const { return int(titles.size()); }
    QString selectedTitle() const { return selected >= 0 && selected < count() ? titles.at(selected) : QString(); }
    void choose(int index)
    {
        selected = index;
        if (chosen)
            chosen(index);
    }
};
