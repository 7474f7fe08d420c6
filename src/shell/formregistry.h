#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace framework {
class FormArchivio;
}

namespace shell {

// The procedure windows and dialogs the main window can open, by name. The
// subsystems that build them fill the registry (builtforms.cpp gathers them),
// so the main window needs no subsystem of its own: a menu item whose window
// is not registered stays disabled.
//
// - forms: data forms by form name ("frmdipend"); the factory makes a new
//   window, which the main window loads and shows as a child window.
// - dialogs: modal windows by name ("frmSetSt", "FrmSet", "ChData",
//   "GesAcc"); the runner shows the dialog and returns when it closed.
//
// The class is written in this header only, so a subsystem that registers
// its windows needs no link to the main window's library.
class FormRegistry {
public:
    using FormFactory = std::function<framework::FormArchivio*()>;
    using DialogRunner = std::function<void()>;

    // The registry of the program.
    static FormRegistry& instance();

    void registerForm(const QString& form, FormFactory factory) {
        forms_[form] = std::move(factory);
    }
    void registerDialog(const QString& name, DialogRunner runner) {
        dialogs_[name] = std::move(runner);
    }
    void unregister(const QString& name) {
        forms_.erase(name);
        dialogs_.erase(name);
    }
    void clear() {
        forms_.clear();
        dialogs_.clear();
    }

    bool hasForm(const QString& form) const { return forms_.count(form) != 0; }
    bool hasDialog(const QString& name) const { return dialogs_.count(name) != 0; }

    // A new window of the form; nullptr when the form is not registered.
    framework::FormArchivio* create(const QString& form) const {
        const auto it = forms_.find(form);
        return it == forms_.end() ? nullptr : it->second();
    }
    // Shows the dialog; false when it is not registered.
    bool runDialog(const QString& name) const {
        const auto it = dialogs_.find(name);
        if (it == dialogs_.end()) return false;
        it->second();
        return true;
    }

private:
    std::map<QString, FormFactory> forms_;
    std::map<QString, DialogRunner> dialogs_;
};

// Registers the windows of the subsystems this program is built with.
void registerBuiltForms(FormRegistry& registry);

}  // namespace shell
