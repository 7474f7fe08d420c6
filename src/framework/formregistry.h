#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace framework {

class FormArchivio;

// The procedure windows and dialogs the main window can open, by name. Each
// subsystem that builds windows offers, in "<folder>/forms.h",
//
//     namespace <folder> { void registerForms(framework::FormRegistry& registry); }
//
// and registers there every window it builds:
//
//     registry.registerForm<FrmCausali>();   // under FrmCausali::FormName
//     registry.registerDialog("ChData", [] { ... });   // a modal dialog
//
// The build gathers those calls (the main window runs them at start-up), so
// the main window includes no subsystem and no subsystem includes the main
// window: a menu item whose window is not registered stays disabled.
//
// - forms: data forms by form name ("frmdipend"); the factory makes a new
//   window, which the main window loads and shows as a child window.
// - dialogs: modal windows by name ("frmSetSt", "FrmSet", "ChData",
//   "GesAcc"); the runner shows the dialog and returns when it closed.
//
class FormRegistry {
public:
    using FormFactory = std::function<framework::FormArchivio*()>;
    using DialogRunner = std::function<void()>;

    // The registry of the program.
    static FormRegistry& instance();

    void registerForm(const QString& form, FormFactory factory) {
        forms_[form] = std::move(factory);
    }
    // A window class with a default constructor and its form name in a
    // static member FormName ("frmcausali").
    template <typename Form>
    void registerForm() {
        registerForm(Form::FormName, [] { return new Form(); });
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

}  // namespace framework
