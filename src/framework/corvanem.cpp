/*
 * Keeps the single CorvaneM instance and the installed command surface, falling back to a
 * do-nothing NullSurface while none is installed. The first call to corvaneM also registers
 * english with the data layer through a function-local static, so that happens once per run. The
 * language helpers all read FlagLingua from that instance.
 */
#include "framework/corvanem.h"

#include "data/dberror.h"
#include "platform/toolkitlanguage.h"

namespace framework {

namespace {

// Stands in for the main window until one is installed.
class NullSurface : public CommandSurface {
public:
    void setMenuEnabled(const QString&, bool) override {}
    bool menuEnabled(const QString&) const override { return false; }
    void setMenuVisible(const QString&, bool) override {}
    void setMenuCaption(const QString&, const QString&) override {}
    void setKeyEnabled(int, int, bool) override {}
    bool keyEnabled(int, int) const override { return false; }
    void setKeyVisible(int, int, bool) override {}
    bool keyVisible(int, int) const override { return false; }
    void setKeyValue(int, int, int) override {}
    int keyValue(int, int) const override { return 0; }
    void setKeyToolTip(int, int, const QString&) override {}
    void setKeyImage(int, int, const QString&) override {}
    void setPanelText(int, const QString&) override {}
    QString panelText(int) const override { return {}; }
    void setWaitCursor(bool) override {}
};

// Its getters answer false, 0 or empty text, so without a main window every key and item reads as
// off and unpressed.
NullSurface nullSurface;
CommandSurface* installed = nullptr;

}  // namespace

CorvaneM::CorvaneM() : DataElab(QDate::currentDate()) {
    // Every grid column starts visible; LargColonne stays at zero widths.
    VisColonne.fill(true);
}

CorvaneM& corvaneM() {
    static CorvaneM instance;
    // The engine's errors are told in the message language (FlagLingua),
    // which lives here: the data layer asks it whenever it describes one.
    static const bool asked = (data::setEnglishQuestion(&english), true);
    (void)asked;
    return instance;
}

void resetCorvaneM() {
    // A freshly built instance replaces all fields, with DataElab again today and FormAttiva
    // empty; the language registration is not repeated.
    corvaneM() = CorvaneM{};
}

CommandSurface& commandSurface() {
    return installed ? *installed : nullSurface;
}

CommandSurface* setCommandSurface(CommandSurface* surface) {
    CommandSurface* previous = installed;
    installed = surface;
    return previous;
}

bool english() {
    return corvaneM().FlagLingua != 0;
}

void setMessageLanguage(int flagLingua) {
    corvaneM().FlagLingua = flagLingua;
    platform::setToolkitLanguage(flagLingua != 0);
}

QString localized(const QString& italian, const QString& englishText) {
    return english() ? englishText : italian;
}

}  // namespace framework
