// Command enabling from the capability flags.

#include "framework/enabling.h"

#include <gtest/gtest.h>

#include <QFrame>

#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "common/forms/fakecommandsurface.h"
#include "framework/formarchivio.h"

using namespace framework;
using testing_support::FakeCommandSurface;

namespace {

// Entries pair index by index with the flags array of the record-flag test. mnuElitot has no key,
// so its key check is skipped.
struct Command {
    const char* menu;  // nullptr: no menu item
    int key;           // 0: no key
};

// The record commands in the order of the flags.
const Command recordCommands[] = {
    {"mnuIns", key::Inserisci}, {"mnuAggio", key::Aggiorna}, {"mnuCanc", key::Cancella},
    {"mnuElitot", 0},           {"mnuStampa", key::Stampa},  {"mnuRice", key::Cerca},
    {"mnuRive", key::Rivedi},   {"mnuColl", key::Collega},   {"mnuAnn", key::Annulla}};

class EnablingTest : public ::testing::Test {
protected:
    // Shared CorvaneM state is reset before and after each test. The grid frame is a child of the
    // form, so the form deletes it, and the grid tests show and hide it.
    EnablingTest() : form(Procedure{.form = "frmprova", .procedure = "Prova"}) {
        resetCorvaneM();
        form.Griglia = new QFrame(&form);
        form.Definizioni();
    }
    ~EnablingTest() override { resetCorvaneM(); }

    FakeCommandSurface surface;
    FormArchivio form;
};

}  // namespace

TEST_F(EnablingTest, ActivationSequenceFollowsTheFlagsOfTheReasonsForm) {
    applyCatalogue(form, *procedureForForm("frmcausali"));
    // Everything starts enabled, so any command found off was turned off by the routines.
    surface.setAll(true);
    AbPagine();
    AbEdit();
    AbNavigazione();
    AbCollegamenti();

    for (const char* item : {"mnuIns", "mnuElitot", "mnuStampa", "mnuRice", "mnuRive", "mnuAnn"})
        EXPECT_TRUE(surface.menuEnabled(item)) << item;
    for (int k : {key::Inserisci, key::Stampa, key::Cerca, key::Rivedi, key::Annulla, key::Suono,
                  key::Testo, key::Grafico})
        EXPECT_TRUE(surface.keyEnabled(1, k)) << k;
    for (const char* item : {"mnuAggio", "mnuCanc", "mnuColl", "mnuAva", "mnuIni", "mnuInd",
                             "mnuFine", "mnuPagi", "mnuPaga"})
        EXPECT_FALSE(surface.menuEnabled(item)) << item;
    for (int k : {key::Aggiorna, key::Cancella, key::Collega, key::Avanti, key::Inizio,
                  key::Indietro, key::Fine, key::Griglia, key::PagInd, key::PagAva, key::Immagine})
        EXPECT_FALSE(surface.keyEnabled(1, k)) << k;
    // The grid key is left unpressed for this form.
    EXPECT_EQ(surface.keyValue(1, key::Griglia), 0);
    // Commands that follow no flag are left alone.
    EXPECT_TRUE(surface.menuEnabled("mnuImmag"));
    for (int k : {key::Ordin, key::Finestra, key::Stanzio}) EXPECT_TRUE(surface.keyEnabled(1, k));
}

TEST_F(EnablingTest, EachRecordFlagDrivesItsMenuItemAndKey) {
    bool CapabilityFlags::*flags[] = {
        &CapabilityFlags::GFzIns,    &CapabilityFlags::GFzAggio,  &CapabilityFlags::GFzCanc,
        &CapabilityFlags::GFzElitot, &CapabilityFlags::GFzStampa, &CapabilityFlags::GFzRice,
        &CapabilityFlags::GFzRive,   &CapabilityFlags::GFzColl,   &CapabilityFlags::GFzRefr};
    for (size_t i = 0; i < std::size(flags); ++i) {
        SCOPED_TRACE(recordCommands[i].menu);
        // Resets only the form's CapabilityFlags base, then sets one flag. AbEdit must enable
        // exactly the command with the same index: GFzRefr drives mnuAnn and key::Annulla.
        static_cast<CapabilityFlags&>(form) = CapabilityFlags{};
        form.*flags[i] = true;
        surface.setAll(false);
        AbEdit(form);
        for (size_t j = 0; j < std::size(recordCommands); ++j) {
            EXPECT_EQ(surface.menuEnabled(recordCommands[j].menu), i == j);
            if (recordCommands[j].key) {
                EXPECT_EQ(surface.keyEnabled(1, recordCommands[j].key), i == j);
            }
        }
    }
}

TEST_F(EnablingTest, DisablingRoutinesIgnoreTheFlags) {
    // frmdipend's flags would enable many commands, so each one found off shows that the Dis
    // routines ignore the flags.
    form.setFlags(procedureForForm("frmdipend")->flags);
    surface.setAll(true);
    DisEdit();
    DisNavigazione();
    DisPagine();
    DisCollegamenti();
    for (const Command& c : recordCommands) {
        EXPECT_FALSE(surface.menuEnabled(c.menu)) << c.menu;
        if (c.key) {
            EXPECT_FALSE(surface.keyEnabled(1, c.key)) << c.key;
        }
    }
    for (int k : {key::Immagine, key::Suono, key::Testo, key::Grafico, key::Indietro, key::Avanti,
                  key::Inizio, key::Fine, key::PagInd, key::PagAva})
        EXPECT_FALSE(surface.keyEnabled(1, k)) << k;
    EXPECT_FALSE(surface.keyEnabled(1, key::Griglia));
    EXPECT_TRUE(surface.menuEnabled("mnuImmag"));
    EXPECT_TRUE(surface.keyEnabled(1, key::Ordin));
}

// Across all the rows, the grid key's enabled state follows GFzGrig and its pressed value follows
// Attg. The frame is shown only when Grig and Attg are both set; otherwise it keeps its state, as
// in the last row, where it stays hidden.
TEST_F(EnablingTest, GridKeyAndGridFrame) {
    struct Case {
        bool grig, attg, gfzGrig, shownBefore;
        bool keyEnabled;
        int pressed;
        bool shownAfter;
    };
    const Case cases[] = {
        {true, true, true, false, true, 1, true},
        {true, true, false, false, false, 1, true},  // pressed but disabled, frame shown
        {true, false, true, false, true, 0, false},  // a hidden frame stays hidden
        {true, false, true, true, true, 0, true},    // and a shown one stays shown
        {false, true, true, false, true, 1, false},  // no grid view: the frame is not touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grig << c.attg << c.gfzGrig << c.shownBefore);
        form.Grig = c.grig;
        form.Attg = c.attg;
        form.GFzGrig = c.gfzGrig;
        form.Griglia->setHidden(!c.shownBefore);
        AbNavigazione();
        EXPECT_EQ(surface.keyEnabled(1, key::Griglia), c.keyEnabled);
        EXPECT_EQ(surface.keyValue(1, key::Griglia), c.pressed);
        EXPECT_EQ(!form.Griglia->isHidden(), c.shownAfter);
    }
}

TEST_F(EnablingTest, NavigationOffLeavesTheGridShownAndTheNextEnablingPressesAgain) {
    form.Grig = form.Attg = form.GFzGrig = true;
    AbNavigazione();
    // DisNavigazione disables and releases the grid key but leaves the frame shown. The next
    // AbNavigazione presses the key again and reshows a frame hidden meanwhile.
    DisNavigazione();
    EXPECT_FALSE(form.Griglia->isHidden());
    EXPECT_FALSE(surface.keyEnabled(1, key::Griglia));
    EXPECT_EQ(surface.keyValue(1, key::Griglia), 0);
    form.Griglia->hide();
    AbNavigazione();
    EXPECT_EQ(surface.keyValue(1, key::Griglia), 1);
    EXPECT_FALSE(form.Griglia->isHidden());

    // DisEdit hides the grid frame of a form with a grid view only.
    DisEdit();
    EXPECT_TRUE(form.Griglia->isHidden());
    form.Grig = false;
    form.Griglia->show();
    DisEdit();
    EXPECT_FALSE(form.Griglia->isHidden());
}

TEST_F(EnablingTest, AbFunzioniLeavesNavigationAndTheGridKeyAlone) {
    form.setFlags(procedureForForm("frmdipend")->flags);
    surface.setAll(false);
    // AbFunzioni enables the record, page and media commands but not navigation or the grid key,
    // which stay off from setAll(false).
    AbFunzioni();
    EXPECT_TRUE(surface.menuEnabled("mnuIns"));
    EXPECT_TRUE(surface.keyEnabled(1, key::PagAva));
    EXPECT_TRUE(surface.keyEnabled(1, key::Suono));
    EXPECT_FALSE(surface.menuEnabled("mnuAva"));
    EXPECT_FALSE(surface.keyEnabled(1, key::Avanti));
    EXPECT_FALSE(surface.keyEnabled(1, key::Griglia));
}
