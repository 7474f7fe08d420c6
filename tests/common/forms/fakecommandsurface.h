/*
 * Records every state the framework pushes through CommandSurface in hash maps keyed by menu item
 * name, by (toolbar, index) pair or by panel number, and answers the getters from them. The
 * constructor installs the object and keeps the surface installed before it, which the destructor
 * puts back. Nested instances must therefore end in reverse order of creation. An entry never set
 * reads as disabled, zero or empty, except visibility, which reads as visible. setAll sets a fixed
 * list of menu items and keys to one value, so a test can see which of them a routine changes.
 */
#pragma once

// A command surface for tests: keeps every state the framework sets, so a
// test can read the menu items, keys and panels as the main window would
// show them. Installs itself while it lives.

#include <QHash>
#include <QString>
#include <utility>

#include "framework/commandsurface.h"
#include "framework/corvanem.h"

namespace testing_support {

class FakeCommandSurface : public framework::CommandSurface {
public:
    FakeCommandSurface() { previous_ = framework::setCommandSurface(this); }
    ~FakeCommandSurface() override { framework::setCommandSurface(previous_); }
    // Copies are forbidden because a copy's destructor would restore previous_ a second time.
    FakeCommandSurface(const FakeCommandSurface&) = delete;
    FakeCommandSurface& operator=(const FakeCommandSurface&) = delete;

    void setMenuEnabled(const QString& item, bool enabled) override {
        menuEnabled_[item] = enabled;
    }
    // A menu item never set reads as disabled, because value() falls back to false.
    bool menuEnabled(const QString& item) const override { return menuEnabled_.value(item); }
    void setMenuVisible(const QString& item, bool visible) override {
        menuVisible_[item] = visible;
    }
    void setMenuCaption(const QString& item, const QString& caption) override {
        menuCaption_[item] = caption;
    }
    void setKeyEnabled(int toolbar, int index, bool enabled) override {
        keyEnabled_[{toolbar, index}] = enabled;
    }
    bool keyEnabled(int toolbar, int index) const override {
        return keyEnabled_.value({toolbar, index});
    }
    void setKeyVisible(int toolbar, int index, bool visible) override {
        keyVisible_[{toolbar, index}] = visible;
    }
    bool keyVisible(int toolbar, int index) const override {
        // The default of true makes a key that was never hidden read as visible.
        return keyVisible_.value({toolbar, index}, true);
    }
    void setKeyValue(int toolbar, int index, int value) override {
        keyValue_[{toolbar, index}] = value;
    }
    int keyValue(int toolbar, int index) const override {
        return keyValue_.value({toolbar, index});
    }
    void setKeyToolTip(int toolbar, int index, const QString& text) override {
        toolTip_[{toolbar, index}] = text;
    }
    void setKeyImage(int toolbar, int index, const QString& image) override {
        image_[{toolbar, index}] = image;
    }
    void setPanelText(int panel, const QString& text) override { panels_[panel] = text; }
    QString panelText(int panel) const override { return panels_.value(panel); }
    void setWaitCursor(bool wait) override { waiting_ = wait; }
    // Only the number of calls is kept, for elencoCalls().
    void Elenco() override { ++elenco_; }

    // For the tests.
    bool menuKnown(const QString& item) const { return menuEnabled_.contains(item); }
    // Like keyVisible(), an item never hidden reads as visible.
    bool menuVisible(const QString& item) const { return menuVisible_.value(item, true); }
    bool keyKnown(int toolbar, int index) const { return keyEnabled_.contains({toolbar, index}); }
    bool waiting() const { return waiting_; }
    QString keyImage(int toolbar, int index) const { return image_.value({toolbar, index}); }
    int elencoCalls() const { return elenco_; }
    // Everything on / off, to see what a routine changes.
    void setAll(bool enabled) {
        for (const char* item :
             {"mnuIns", "mnuAggio", "mnuCanc", "mnuElitot", "mnuStampa", "mnuRice", "mnuRive",
              "mnuColl", "mnuAnn", "mnuAva", "mnuIni", "mnuInd", "mnuFine", "mnuPagi", "mnuPaga",
              "mnuImmag", "mnuChi", "mnuOrdini"})
            menuEnabled_[QLatin1String(item)] = enabled;
        // Only keys 1 to 32 of toolbar 1 are touched.
        for (int k = 1; k <= 32; ++k) keyEnabled_[{1, k}] = enabled;
    }

private:
    // The surface restored by the destructor; it may be null when none was installed before.
    framework::CommandSurface* previous_ = nullptr;
    QHash<QString, bool> menuEnabled_;
    QHash<QString, bool> menuVisible_;
    QHash<QString, QString> menuCaption_;
    QHash<std::pair<int, int>, QString> image_;
    QHash<std::pair<int, int>, bool> keyEnabled_;
    QHash<std::pair<int, int>, bool> keyVisible_;
    QHash<std::pair<int, int>, int> keyValue_;
    QHash<std::pair<int, int>, QString> toolTip_;
    QHash<int, QString> panels_;
    bool waiting_ = false;
    int elenco_ = 0;
};

}  // namespace testing_support
