#pragma once
// The presenter of the program: Qt message boxes, file dialogs and input dialogs.
#include "platform/Presenter.h"

namespace platform {

// The real one: Qt message boxes, file dialogs and input dialogs.
class QtPresenter : public Presenter {
public:
    AlertAnswer runAlert(const Alert& alert) override;
    QStringList runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    std::optional<QString> runTextPrompt(const TextPrompt& prompt) override;
    int runDialog(QDialog& dialog) override;
    void showWindow(QWidget& window) override;
};

// Makes the Qt presenter the one Presenter::shared() answers when none is installed.
void installQtPresenter();

} // namespace platform
