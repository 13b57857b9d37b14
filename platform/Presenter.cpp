/*
 * Questions to the user go to whichever presenter is current at the moment of the call: shared()
 * looks at the installed pointer first, then at the default, and falls back to a silent one built
 * here. Both pointers are plain globals that own nothing, so a presenter must be taken out before
 * it is destroyed. alert() is a short form that ends in runAlert and passes on just the button.
 */
#include "platform/Presenter.h"

namespace platform {

namespace {

Presenter* g_installed = nullptr;
Presenter* g_default = nullptr;

// With no presenter of the program (a tool, a model test): the first button, nothing chosen,
// every dialog rejected.
class QuietPresenter : public Presenter {
public:
    AlertAnswer runAlert(const Alert&) override { return {}; }
    QStringList runOpenPanel(const OpenPanel&) override { return {}; }
    std::optional<QString> runSavePanel(const SavePanel&) override { return std::nullopt; }
    std::optional<QString> runTextPrompt(const TextPrompt&) override { return std::nullopt; }
    int runDialog(QDialog&) override { return 0; }
    void showWindow(QWidget&) override {}
};

} // namespace

QStringList Presenter::alertButtons(const Alert& alert)
{
    return alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
}

QStringList Presenter::promptButtons(const TextPrompt& prompt)
{
    // Each title falls back on its own: {"Save"} gives "Save" and "Cancel", and titles after the
    // second are ignored.
    return QStringList{prompt.buttons.value(0, QStringLiteral("OK")), prompt.buttons.value(1, QStringLiteral("Cancel"))};
}

int Presenter::alert(const QString& title, const QString& text, const QStringList& buttons, QWidget* window,
                     AlertStyle style)
{
    Alert request;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.window = window;
    request.style = style;
    return runAlert(request).button;
}

Presenter& Presenter::shared()
{
    static QuietPresenter quiet;
    if (g_installed)
        return *g_installed;
    return g_default ? *g_default : quiet;
}

Presenter* Presenter::installed() { return g_installed; }

void Presenter::setShared(Presenter* presenter) { g_installed = presenter; }

void Presenter::setDefault(Presenter* presenter) { g_default = presenter; }

} // namespace platform
