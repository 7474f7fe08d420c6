// Every procedure window as the main window opens it on a working company
// with no kept settings: at its designed size (twips at the screen's
// resolution), with no label cut and every column of its grids in sight; the
// grid view in place of the pages; and the resize rule keeping each
// follower's distances to the right and bottom edges as designed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>

#include "companies/frmselditta.h"
#include "data/database.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "recording/frmmovimenti.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

using framework::corvaneM;
using framework::FormArchivio;
using framework::pixelsToTwips;
using framework::twipsToPixels;

// The windows' designed outer sizes, in twips: height, width.
struct Designed {
    const char* form;
    int height;
    int width;
};
constexpr Designed kDesigned[] = {
    {"frmselditta", 4755, 7095},    {"frmdatiditta", 6540, 9630},   {"frmcalendario", 7140, 5655},
    {"frmcausali", 4275, 6375},     {"frmorari", 4980, 7215},       {"frmdipend", 6300, 7335},
    {"frmtabelle", 4275, 6375},     {"frmtipitabelle", 4035, 5775}, {"frmordini", 4035, 6375},
    {"frmmovimenti", 6390, 10620},  {"frmorelav", 5325, 9420},      {"frmstatus", 5925, 8235},
    {"frmelabore", 1995, 4710},     {"frmazzdatip", 2580, 4095},    {"frmviscartdip", 6780, 9885},
    {"frmviscartord", 6445, 10860}, {"frmstcartdip", 2460, 5205},   {"frmoredip", 4860, 8790},
    {"frmcalcored", 2220, 4710},    {"frmviscartored", 6780, 9855}, {"frmstcartored", 2580, 4095},
    {"frmstafogpre", 2475, 4935},   {"frmimport", 2220, 4710},
};

// The installed program started with the built windows, and a working
// company made through the company register (which leaves that window's
// settings kept at its designed size).
class WindowLayout : public shell_test::InstalledProgram {
protected:
    void SetUp() override {
        InstalledProgram::SetUp();
        if (HasFatalFailure()) return;
        auto* register_ = qobject_cast<companies::FrmSelDitta*>(open("frmselditta"));
        ASSERT_NE(register_, nullptr);
        trigger("mnuAnn");
        trigger("mnuIns");
        register_->FDen->setText(QStringLiteral("Alfa Srl"));
        register_->FDen_LostFocus();
        trigger("mnuAggio");
        register_->TipiT->setCurrentIndex(register_->gridModel()->index(0, 0));
        trigger("mnuTasto1");
        ASSERT_EQ(corvaneM().NomeDitta, QStringLiteral("Alfa Srl"));
        w().mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }

    FormArchivio* open(const char* form) {
        FormArchivio* f = w().openProcedure(QString::fromLatin1(form));
        QApplication::processEvents();
        return f;
    }
    // Size of a widget in twips: width, height.
    static QSize twips(const QWidget* w) {
        return {pixelsToTwips(w->width(), w->logicalDpiX()),
                pixelsToTwips(w->height(), w->logicalDpiY())};
    }
};

// Texts that do not fit the widget that shows them, or that lie (partly)
// outside a frame that holds them: "name text (width of needed px)".
QStringList cutTexts(FormArchivio& form) {
    QStringList cut;
    auto check = [&](QWidget* w, const QString& text, QSize needed) {
        if (text.trimmed().isEmpty() || !w->isVisibleTo(&form)) return;
        bool inside = true;
        for (QWidget* p = w->parentWidget(); p && inside; p = p->parentWidget()) {
            inside = p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size()));
            if (p == &form) break;
        }
        if (w->width() < needed.width() || w->height() < needed.height() || !inside)
            cut << QStringLiteral("%1 \"%2\" (%3x%4 of %5x%6 px%7)")
                       .arg(w->objectName(), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(inside ? QString() : QStringLiteral(", outside"));
    };
    for (QLabel* l : form.findChildren<QLabel*>())
        if (!l->wordWrap()) check(l, l->text(), l->minimumSizeHint());
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        if (b->inherits("QToolButton") || b->parent()->inherits("QTableCornerButton")) continue;
        // Check boxes and radio buttons need their mark too.
        const bool push = b->inherits("QPushButton");
        const QSize text(b->fontMetrics().horizontalAdvance(b->text()) + 6,
                         b->fontMetrics().height());
        check(b, b->text(), push ? text : b->sizeHint());
    }
    return cut;
}

// Grids whose columns need scrolling to be seen.
QStringList scrolledGrids(FormArchivio& form) {
    QStringList scrolled;
    for (QTableView* grid : form.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&form) || !grid->model() || grid->model()->columnCount() == 0)
            continue;
        if (const int hidden = grid->horizontalScrollBar()->maximum(); hidden > 0)
            scrolled << QStringLiteral("%1 (%2 columns out of sight)")
                            .arg(grid->objectName())
                            .arg(hidden);
    }
    return scrolled;
}

TEST_F(WindowLayout, EveryWindowOpensAtItsDesignedSizeWithNothingCut) {
    int checked = 0;
    for (const Designed& d : kDesigned) {
        SCOPED_TRACE(d.form);
        ASSERT_NE(framework::procedureForForm(QString::fromLatin1(d.form)), nullptr);
        // No kept settings (two windows share the procedure word "Calcolo ore").
        std::filesystem::remove(framework::settingsFile(
            framework::procedureForForm(QString::fromLatin1(d.form))->procedure));
        FormArchivio* form = open(d.form);
        ASSERT_NE(form, nullptr);
        QWidget* frame = form->windowFrame();
        ASSERT_NE(form->subWindow(), nullptr);
        EXPECT_NEAR(frame->width(), twipsToPixels(d.width, frame->logicalDpiX()), 1);
        EXPECT_NEAR(frame->height(), twipsToPixels(d.height, frame->logicalDpiY()), 1);
        EXPECT_EQ(cutTexts(*form), QStringList());
        EXPECT_EQ(scrolledGrids(*form), QStringList());
        form->subWindow()->close();
        QApplication::processEvents();
        ++checked;
    }
    // Every window of the catalogue is in the table.
    EXPECT_EQ(checked, int(framework::catalogue().size()));
}

TEST_F(WindowLayout, TheMovementListShowsHourAndMinutesWithoutScrolling) {
    {
        data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(QStringLiteral(
            "Insert Into Movimenti (Progr, Dipendente, Terminale, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti, Flag) Values (1, 1, 1, '2026-12-01', 1, 26, 7, 0, 8, 30, "
            "0)"));
    }
    auto* form = qobject_cast<recording::FrmMovimenti*>(open("frmmovimenti"));
    ASSERT_NE(form, nullptr);
    form->Command1->click();
    QApplication::processEvents();
    ASSERT_TRUE(form->DBPres->isVisible());
    QAbstractItemModel* model = form->DBPres->model();
    for (const char* caption : {"Ora", "Min"}) {
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String(caption))
                column = c;
        ASSERT_GE(column, 0) << caption;
        EXPECT_LE(form->DBPres->columnViewportPosition(column) + form->DBPres->columnWidth(column),
                  form->DBPres->viewport()->width())
            << caption;
    }
}

// The room the caption of a sub-window has between its icon and its buttons,
// inside the frame's border, where a longer caption is cut short.
int captionRoom(QMdiSubWindow& sub) {
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    option.text = sub.windowTitle();
    option.titleBarFlags = sub.windowFlags();
    option.subControls = QStyle::SC_All;
    const int border = 4;
    option.rect =
        QRect(border, border, sub.width() - 2 * border,
              sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub) - border);
    return sub.style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &sub)
        .width();
}

TEST_F(WindowLayout, LongCaptionsAreWholeAtTheDesignedWidth) {
    for (const char* name : {"frmcalcored", "frmstcartdip"}) {
        SCOPED_TRACE(name);
        FormArchivio* form = open(name);
        ASSERT_NE(form, nullptr);
        QMdiSubWindow* sub = form->subWindow();
        // The caption in the window's type, which the designed width was made for.
        EXPECT_EQ(sub->font(), form->font());
        EXPECT_LE(sub->fontMetrics().horizontalAdvance(sub->windowTitle()), captionRoom(*sub))
            << sub->windowTitle().toStdString();
        sub->close();
        QApplication::processEvents();
    }
}

TEST_F(WindowLayout, AKeptSizeStillWins) {
    FormArchivio* form = open("frmcausali");
    ASSERT_NE(form, nullptr);
    form->resizeTwips(5000, 8000);
    form->subWindow()->close();
    QApplication::processEvents();

    form = open("frmcausali");
    ASSERT_NE(form, nullptr);
    EXPECT_NEAR(form->heightTwips(), 5000, 15);
    EXPECT_NEAR(form->widthTwips(), 8000, 15);
}

TEST_F(WindowLayout, TheGridViewTakesThePagesRoomAndGivesItBack) {
    {
        // One row in each archive, so that the grid key is on.
        data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(QStringLiteral("Insert Into Dipendenti (NumOrdine, Cognome) Values (1, 'Rossi')"));
        db.exec(QStringLiteral("Insert Into Orari (CodOr, Descrizione) Values (1, 'Giornaliero')"));
        db.exec(
            QStringLiteral("Insert Into Ordini (Anno, Numero, Progressivo, Descrizione) Values "
                           "(26, 7, 0, 'Telai')"));
    }
    for (const char* name : {"frmdipend", "frmorari", "frmordini"}) {
        SCOPED_TRACE(name);
        FormArchivio* form = open(name);
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(form->Pagina.isEmpty());
        ASSERT_NE(form->Griglia, nullptr);
        QWidget* page = form->Pagina[0];
        const QRect pageRect = page->geometry();
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(form->Griglia->isVisible());

        QAction* gridKey = w().key(1, 26);
        ASSERT_TRUE(gridKey->isEnabled());
        gridKey->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(form->Attg);
        EXPECT_FALSE(page->isVisible());
        EXPECT_TRUE(form->Griglia->isVisible());
        EXPECT_EQ(form->Griglia->geometry(), pageRect);
        // Rows of the grid, not one squeezed row: at least five rows' room.
        EXPECT_GT(form->DBGriglia->viewport()->height(),
                  5 * form->DBGriglia->verticalHeader()->defaultSectionSize());

        gridKey->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(form->Attg);
        EXPECT_TRUE(page->isVisible());
        EXPECT_FALSE(form->Griglia->isVisible());
        EXPECT_EQ(page->geometry(), pageRect);
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

// The figures of the resize rule, with the windows' own margins: a control
// that follows the window takes the window's size less its margins; a panel
// along the bottom takes its top from the bottom edge and keeps its height.
struct Follower {
    const char* name;
    int heightMargin;  // window less the height (a panel: less the top)
    int widthMargin;
    bool panel;
};
struct ResizeCase {
    const char* form;
    const char* editWith;  // menu item that opens the edit state; empty: none
    int height;
    int width;
    std::vector<Follower> followers;
};

TEST_F(WindowLayout, TheResizeRuleKeepsTheDesignedDistancesToTheEdges) {
    const ResizeCase cases[] = {
        {"frmtipitabelle",
         "mnuIns",
         3000,
         5000,
         {{"TipiT", 1740, 360, false}, {"GesRiga", 1395, 120, true}, {"Pagina0", 420, 120, false}}},
        {"frmtabelle",
         "",
         5100,
         7200,
         {{"Pagina0", 420, 120, false},
          {"TipiT", 1860, 360, false},
          {"Tabe", 1860, 360, false},
          {"GesRiga", 1515, 120, true}}},
        {"frmordini",
         "",
         5000,
         8000,
         {{"Pagina0", 900, 120, false},
          {"Griglia", 900, 120, false},
          {"DBGriglia", 1260, 360, false}}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.form);
        FormArchivio* form = open(c.form);
        ASSERT_NE(form, nullptr);
        if (*c.editWith) trigger(c.editWith);
        form->resizeTwips(c.height, c.width);
        QApplication::processEvents();
        const int h = form->heightTwips(), wd = form->widthTwips();
        EXPECT_NEAR(h, c.height, 15);
        EXPECT_NEAR(wd, c.width, 15);
        for (const Follower& f : c.followers) {
            SCOPED_TRACE(f.name);
            auto* child = form->findChild<QWidget*>(QString::fromLatin1(f.name));
            if (!child) {
                ADD_FAILURE() << "no such control";
                continue;
            }
            const QSize size = twips(child);
            EXPECT_NEAR(size.width(), wd - f.widthMargin, 15);
            if (f.panel) {
                const int top =
                    pixelsToTwips(child->mapTo(form, QPoint(0, 0)).y(), child->logicalDpiY());
                EXPECT_NEAR(top, h - f.heightMargin, 15);
            } else {
                EXPECT_NEAR(size.height(), h - f.heightMargin, 15);
            }
        }
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

}  // namespace
