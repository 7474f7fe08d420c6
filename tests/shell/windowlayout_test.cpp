// Every procedure window as the main window opens it on a working company
// with no kept settings: at its designed size (twips at the screen's
// resolution), with no label cut and every column of its grids in sight; the
// grid view in place of the pages; and the resize rule keeping each
// follower's distances to the right and bottom edges as designed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValidator>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include "calculation/frmazzdatip.h"
#include "calculation/pannellopassword.h"
#include "companies/frmselditta.h"
#include "data/database.h"
#include "framework/caption.h"
#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "framework/password.h"
#include "framework/windowscroll.h"
#include "platform/dialogrunner.h"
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

// True when the widget lies whole inside every frame that holds it, up to
// the window.
bool insideItsFrames(FormArchivio& form, QWidget* w) {
    bool inside = true;
    for (QWidget* p = w->parentWidget(); p && inside; p = p->parentWidget()) {
        inside = p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size()));
        if (p == &form) break;
    }
    return inside;
}

// Texts that do not fit the widget that shows them, or that lie (partly)
// outside a frame that holds them: "name text (width of needed px)".
QStringList cutTexts(FormArchivio& form) {
    QStringList cut;
    auto check = [&](QWidget* w, const QString& text, QSize needed) {
        if (text.trimmed().isEmpty() || !w->isVisibleTo(&form)) return;
        const bool inside = insideItsFrames(form, w);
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
    // Boxes, empty or not, run past the edge of no frame.
    for (QLineEdit* box : form.findChildren<QLineEdit*>())
        if (box->isVisibleTo(&form) && !insideItsFrames(form, box))
            cut << QStringLiteral("%1 outside its frame").arg(box->objectName());
    return cut;
}

// A widget's place in the window's coordinates.
QRect placeIn(const FormArchivio& form, const QWidget* w) {
    return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
}

// Labels that lie over another control of the same frame: "label over name".
QStringList overlappingLabels(FormArchivio& form) {
    QStringList over;
    for (QLabel* l : form.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&form) || l->text().trimmed().isEmpty() || !l->parentWidget()) continue;
        for (QWidget* other :
             l->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other == l || !other->isVisibleTo(&form) || other->isWindow()) continue;
            const bool control =
                other->inherits("QLabel") || other->inherits("QLineEdit") ||
                other->inherits("QAbstractButton") || other->inherits("QComboBox") ||
                other->inherits("QAbstractItemView") || other->inherits("QAbstractSpinBox");
            if (control && placeIn(form, l).intersects(placeIn(form, other)))
                over << QStringLiteral("\"%1\" over %2").arg(l->text(), other->objectName());
        }
    }
    return over;
}

// The width a line edit has for its text: the style's contents, less the
// text margins and the edit's own margin on each side (as the box draws).
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box) -
                           box->textMargins();
    return contents.width() - 2 * 2;
}

// True when the box shows the text whole: the text and the caret fit its
// room; otherwise the box scrolls the text and cuts its first or last
// characters.
bool showsWhole(const QLineEdit* box, const QString& text) {
    return box->fontMetrics().horizontalAdvance(text) + 1 <= textRoom(box);
}

// Boxes that do not show their text whole: "name "text" (room of needed px)".
QStringList cutBoxes(FormArchivio& form) {
    QStringList cut;
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(&form) || box->text().isEmpty()) continue;
        if (box->parent() && box->parent()->inherits("QAbstractSpinBox")) continue;
        if (!showsWhole(box, box->displayText()))
            cut << QStringLiteral("%1 \"%2\" (%3 of %4 px)")
                       .arg(box->objectName(), box->displayText())
                       .arg(textRoom(box))
                       .arg(box->fontMetrics().horizontalAdvance(box->displayText()));
    }
    return cut;
}

// The longest value of a short box (at most ten characters): as many
// characters as it takes, each the widest digit or letter it lets through
// (a box with a filter refuses letters; "00/00/0000" in a date box is
// narrower still). Boxes that take more hold texts and scroll them, as
// designed.
constexpr int kShortBox = 10;

QString widestValue(const QLineEdit* box) {
    QChar widest = QLatin1Char('0');
    for (char c = '0'; c <= 'z'; ++c) {
        if (!QChar::isLetterOrNumber(char32_t(c))) continue;
        QString typed(QLatin1Char{c});
        int pos = 1;
        const bool refused =
            !box->inputMask().isEmpty() ||
            (box->validator() &&
             (box->validator()->validate(typed, pos) == QValidator::Invalid || typed.size() != 1));
        if (!refused && box->fontMetrics().horizontalAdvance(QLatin1Char{c}) >
                            box->fontMetrics().horizontalAdvance(widest))
            widest = QLatin1Char{c};
    }
    return QString(box->maxLength(), widest);
}

// Short boxes that cannot show their longest value whole, typed or not:
// "name takes n (room of needed px)".
QStringList shortBoxes(FormArchivio& form) {
    QStringList cut;
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(&form) || box->maxLength() > kShortBox) continue;
        if (box->parent() && box->parent()->inherits("QAbstractSpinBox")) continue;
        const QString longest = widestValue(box);
        if (!showsWhole(box, longest))
            cut << QStringLiteral("%1 takes %2 (%3 of %4 px)")
                       .arg(box->objectName())
                       .arg(box->maxLength())
                       .arg(textRoom(box))
                       .arg(box->fontMetrics().horizontalAdvance(longest));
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

// Column captions of grids cut short: "grid "caption" (width of needed px)".
QStringList cutColumnCaptions(FormArchivio& form) {
    QStringList cut;
    for (QTableView* grid : form.findChildren<QTableView*>()) {
        const QHeaderView* header = grid->horizontalHeader();
        if (!grid->isVisibleTo(&form) || !grid->model() || !header->isVisibleTo(&form)) continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) >= header->sectionSizeHint(c))
                continue;
            cut << QStringLiteral("%1 \"%2\" (%3 of %4 px)")
                       .arg(grid->objectName(),
                            grid->model()->headerData(c, Qt::Horizontal).toString())
                       .arg(header->sectionSize(c))
                       .arg(header->sectionSizeHint(c));
        }
    }
    return cut;
}

// Dates in the rows a grid shows that their column cuts: "grid "caption"
// (width of needed px)".
QStringList cutDates(FormArchivio& form) {
    QStringList cut;
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    for (QTableView* grid : form.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&form) || !grid->model()) continue;
        const QAbstractItemModel* model = grid->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            bool dates = false;
            for (int r = 0; r < std::min(model->rowCount(), 20) && !dates; ++r)
                dates = date.match(model->index(r, c).data().toString()).hasMatch();
            if (grid->isColumnHidden(c) || !dates) continue;
            const int needed = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
            if (grid->columnWidth(c) < needed)
                cut << QStringLiteral("%1 \"%2\" (%3 of %4 px)")
                           .arg(grid->objectName(), model->headerData(c, Qt::Horizontal).toString())
                           .arg(grid->columnWidth(c))
                           .arg(needed);
        }
    }
    return cut;
}

// Tab labels a tab bar does not show whole: cut at its edge, under its
// scroll keys, or shortened. "tabs "label" (width of needed px)".
QStringList cutTabLabels(FormArchivio& form) {
    QStringList cut;
    for (QTabBar* bar : form.findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(&form)) continue;
        for (int i = 0; i < bar->count(); ++i) {
            // Tabs wider together than the bar scroll, under its keys.
            const QRect tab = bar->tabRect(i);
            const bool covered = !bar->rect().contains(tab) || !insideItsFrames(form, bar) ||
                                 bar->sizeHint().width() > bar->width();
            const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            if (covered || tab.width() <= needed)
                cut << QStringLiteral("%1 \"%2\" (%3 of %4 px%5)")
                           .arg(bar->parentWidget()->objectName(), bar->tabText(i))
                           .arg(tab.width())
                           .arg(needed)
                           .arg(covered ? QStringLiteral(", covered") : QString());
        }
    }
    return cut;
}

// Boxes lying over a frame beside them (a page, a panel), not inside it:
// "box over frame".
QStringList boxesOverFrames(FormArchivio& form) {
    QStringList over;
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(&form) || !box->parentWidget()) continue;
        for (QFrame* frame :
             box->parentWidget()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!frame->isVisibleTo(&form) || frame->inherits("QAbstractScrollArea") ||
                frame->inherits("QLabel") || frame->frameShape() == QFrame::NoFrame)
                continue;
            if (box->geometry().intersects(frame->geometry()))
                over << QStringLiteral("%1 over %2").arg(box->objectName(), frame->objectName());
        }
    }
    return over;
}

// The faults of what the window shows now.
QStringList shownFaults(FormArchivio& form) {
    return cutTexts(form) + overlappingLabels(form) + cutBoxes(form) + shortBoxes(form) +
           cutColumnCaptions(form) + cutDates(form) + cutTabLabels(form) + boxesOverFrames(form);
}

// Everything a user could not read whole in the window as it stands now: its
// caption, its labels and buttons, the text of its boxes, its grids; on every
// page of a tabbed window ("page: fault"), the page it shows left in sight.
QStringList layoutFaults(FormArchivio& form) {
    QStringList faults = shownFaults(form);
    for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&form)) continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown) continue;
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            for (const QString& fault : shownFaults(form))
                faults << tabs->tabText(page) + QStringLiteral(": ") + fault;
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
    // The caption as its title bar draws it, icon and buttons beside it.
    if (QMdiSubWindow* sub = form.subWindow()) {
        const QString drawn = framework::drawnCaption(*sub);
        if (drawn != sub->windowTitle())
            faults << QStringLiteral("caption \"%1\" drawn \"%2\"").arg(sub->windowTitle(), drawn);
    }
    return faults;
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
        EXPECT_EQ(layoutFaults(*form), QStringList());
        EXPECT_EQ(scrolledGrids(*form), QStringList());
        form->subWindow()->close();
        QApplication::processEvents();
        ++checked;
    }
    // Every window of the catalogue is in the table.
    EXPECT_EQ(checked, int(framework::catalogue().size()));
}

// A box typed into as a user does: the focus in it, its text replaced.
void typeInto(FormArchivio& form, const QString& name, const QString& text) {
    auto* box = form.findChild<QLineEdit*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}
// The longest value of each box: as many characters as it takes, each the
// widest it lets through.
void typeWidest(FormArchivio& form, std::initializer_list<const char*> boxes) {
    for (const char* name : boxes) {
        auto* box = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        typeInto(form, box->objectName(), widestValue(box));
    }
}
// The longest date of the short-date form.
void typeDates(FormArchivio& form, std::initializer_list<const char*> boxes) {
    for (const char* name : boxes)
        typeInto(form, QString::fromLatin1(name), QStringLiteral("00/00/0000"));
}
void click(FormArchivio& form, const char* button) {
    auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    QApplication::processEvents();
}

// Each state a user reaches in a window (a register's edit frame, a frame a
// command shows, dates typed into the boxes) reads whole, as the window
// stands at its designed size: no label cut or lying over another control,
// every box showing its longest value whole, every column caption whole.
TEST_F(WindowLayout, EveryStateAUserReachesReadsWhole) {
    {
        data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(QStringLiteral(
            "Insert Into Dipendenti (NumOrdine, Cognome, Nome) Values (12, 'Rossi', 'Mario')"));
        db.exec(QStringLiteral(
            "Insert Into OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, Min1) Values "
            "(12, '2024-03-04', 24, 125, 0, '8', '50')"));
        db.exec(QStringLiteral(
            "Insert Into OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, "
            "Min4, Ora5, Min5, Causale) Values (12, '2024-03-04', 1, '8', '0', '0', '0', '0', "
            "'0', '0', '0', '0', '0', 'Malattia')"));
        db.exec(QStringLiteral(
            "Insert Into Movimenti (Progr, Dipendente, Terminale, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti, Flag) Values (1, 12, 1, '2024-03-04', 1, 24, 125, 0, 8, "
            "0, 0)"));
    }
    // The fast operations ask the installation's password.
    platform::DialogScript password([](QDialog& dialog) {
        auto* p = dynamic_cast<framework::Password*>(&dialog);
        if (!p) return 0;
        p->TPassword->setText(QString::fromLatin1(shell_test::kKitPassword));
        p->ok();
        return 1;
    });
    using Steps = std::function<void(FormArchivio&)>;
    const Steps oreLavNewRow = [this](FormArchivio& f) {
        click(f, "SSConSel");
        trigger("mnuIns");
        typeWidest(f, {"FCod", "FAnno", "FOrd", "FProg"});
        typeDates(f, {"FDat"});
        typeWidest(f, {"FOra1", "FMin1"});
    };
    const Steps oreDipNewRow = [this](FormArchivio& f) {
        click(f, "SSConSel");
        trigger("mnuIns");
        typeWidest(f, {"FCod", "FTip"});
        typeDates(f, {"FDat"});
        typeWidest(f, {"FOra1", "FMin1", "FOra2", "FMin2", "FOra3", "FMin3", "FOra4", "FMin4",
                       "FOra5", "FMin5"});
    };
    const Steps listed = [](FormArchivio& f) {
        click(f, "SSConSel");
        auto* list = f.findChild<QTableView*>(QStringLiteral("DBMov"));
        ASSERT_NE(list, nullptr);
        list->selectRow(0);
    };
    const Steps employeesAndDates = [](FormArchivio& f) {
        typeWidest(f, {"FDip1", "FDip2"});
        typeDates(f, {"FDat1", "FDat2"});
    };
    const Steps oneEmployeeAndDates = [](FormArchivio& f) {
        click(f, "FDipS");
        typeWidest(f, {"FDip1"});
        typeDates(f, {"FDat1", "FDat2"});
    };
    struct State {
        const char* form;
        const char* state;
        Steps steps;
    };
    // The registers' lists have more columns than the window is wide: they
    // scroll, as designed. Every other grid shows all its columns.
    const QStringList scrollingLists{"frmorelav", "frmoredip", "frmmovimenti"};
    const State states[] = {
        {"frmorelav", "a new row (Ctrl+Ins)", oreLavNewRow},
        {"frmorelav", "a recalled row (Richiamo riga)",
         [](FormArchivio& f) {
             click(f, "SSConSel");
             click(f, "SSRich");
         }},
        {"frmorelav", "the fast deletion",
         [this](FormArchivio& f) {
             click(f, "SSConSel");
             trigger("mnuTasto1");
             typeWidest(f, {"FDma1", "FDma2", "FAnno1", "FOrd1", "FProg1"});
             typeDates(f, {"FDda1", "FDda2"});
         }},
        {"frmoredip", "a new row (Ctrl+Ins)", oreDipNewRow},
        {"frmoredip", "a recalled row (Richiamo riga)",
         [](FormArchivio& f) {
             click(f, "SSConSel");
             click(f, "SSRich");
         }},
        {"frmoredip", "the fast correction",
         [this, listed](FormArchivio& f) {
             listed(f);
             trigger("mnuTasto1");
             typeWidest(f, {"FCOra1", "FCMin1"});
         }},
        {"frmoredip", "the fast deletion",
         [this, listed](FormArchivio& f) {
             listed(f);
             trigger("mnuTasto2");
             typeWidest(f, {"FDma1", "FDma2"});
             typeDates(f, {"FDda1", "FDda2"});
         }},
        {"frmoredip", "the fast month insert",
         [this, listed](FormArchivio& f) {
             listed(f);
             trigger("mnuTasto3");
         }},
        {"frmmovimenti", "a new row (Ctrl+Ins)",
         [this](FormArchivio& f) {
             click(f, "Command1");
             trigger("mnuIns");
             typeWidest(f, {"FProgr", "FTerm", "FDipen", "FCaus", "FOra", "FMin", "FFlag", "FOrd",
                            "FAnno", "FProg", "FReo", "FRed"});
             typeDates(f, {"FDat"});
         }},
        {"frmmovimenti", "the fast deletion",
         [this](FormArchivio& f) {
             click(f, "Command1");
             trigger("mnuTasto1");
             typeWidest(f, {"FDma1", "FDma2", "FDDi1", "FDDi2", "FDanno", "FDOrd", "FDPro"});
             typeDates(f, {"FDda1", "FDda2"});
         }},
        {"frmstcartdip", "a range of employees and dates", employeesAndDates},
        {"frmstcartdip", "one employee and dates", oneEmployeeAndDates},
        {"frmstcartored", "a range of employees and dates", employeesAndDates},
        {"frmstcartored", "one employee and dates", oneEmployeeAndDates},
        {"frmazzdatip", "a range of employees and dates", employeesAndDates},
        {"frmazzdatip", "one employee and dates", oneEmployeeAndDates},
        {"frmelabore", "dates",
         [](FormArchivio& f) {
             typeDates(f, {"FDat1", "FDat2"});
         }},
        {"frmviscartdip", "a selection",
         [](FormArchivio& f) {
             typeWidest(f, {"FDipend", "FAnno", "FOrd"});
             typeDates(f, {"FDat1", "FDat2"});
         }},
        {"frmviscartdip", "a card",
         [](FormArchivio& f) {
             typeInto(f, QStringLiteral("FDipend"), QStringLiteral("12"));
             typeInto(f, QStringLiteral("FDat1"), QStringLiteral("01/03/2024"));
             typeInto(f, QStringLiteral("FDat2"), QStringLiteral("31/03/2024"));
             click(f, "SSConSel");
         }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(std::string(s.form) + ", " + s.state);
        std::filesystem::remove(framework::settingsFile(
            framework::procedureForForm(QString::fromLatin1(s.form))->procedure));
        FormArchivio* form = open(s.form);
        ASSERT_NE(form, nullptr);
        s.steps(*form);
        QApplication::processEvents();
        EXPECT_EQ(layoutFaults(*form), QStringList());
        if (!scrollingLists.contains(QLatin1String(s.form))) {
            EXPECT_EQ(scrolledGrids(*form), QStringList());
        }
        // Pictures of the states to look at, when asked for a folder.
        if (const char* folder = std::getenv("DORVI_SCREENSHOTS"))
            form->subWindow()->grab().save(QString::fromStdString(
                (std::filesystem::path(folder) / (std::string(s.form) + " - " + s.state + ".png"))
                    .string()));
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

// The box check agrees with the box: where it says the text is whole, the
// caret at the text's end stands the text's width from the caret at its
// start; one pixel narrower, the box scrolls.
TEST(BoxCheck, AgreesWithTheBoxsOwnScrolling) {
    const QString text = QStringLiteral("00/00/0000");
    auto caretX = [](QLineEdit& box, int position) {
        box.setCursorPosition(position);
        box.grab();  // the box places its text as it paints
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    QLineEdit box;
    box.setText(text);
    box.show();
    const int advance = box.fontMetrics().horizontalAdvance(text);
    int narrowestWhole = 0;
    for (int width = advance; width < advance + 40; ++width) {
        box.setFixedWidth(width);
        const int end = caretX(box, int(text.size()));
        const bool unscrolled = end - caretX(box, 0) == advance;
        EXPECT_EQ(showsWhole(&box, text), unscrolled) << width << " px";
        if (unscrolled && !narrowestWhole) narrowestWhole = width;
    }
    EXPECT_GT(narrowestWhole, advance);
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

// The company data's page labels stand whole on their tabs in a type wider
// than designed too (another workstation's), on every page and at every
// width the window takes: the tabs' type narrows as the caption's does.
TEST_F(WindowLayout, EveryTabLabelIsWholeInAWiderType) {
    for (const double wider : {1.0, 1.08, 1.15}) {
        SCOPED_TRACE(wider);
        FormArchivio* form = open("frmdatiditta");
        ASSERT_NE(form, nullptr);
        auto* tabs = form->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QFont type = tabs->font();
        type.setPointSizeF(type.pointSizeF() * wider);
        tabs->setFont(type);
        for (const int extra : {0, 40}) {
            form->subWindow()->resize(form->subWindow()->size() + QSize(extra, 0));
            QApplication::processEvents();
            EXPECT_EQ(cutTabLabels(*form), QStringList()) << extra << " px wider";
        }
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

// A caption longer than its title bar has room for in the window's type is
// drawn in a narrower type; the window's controls keep the window's type.
TEST_F(WindowLayout, LongCaptionsAreWholeAtTheDesignedWidth) {
    const struct {
        const char* form;
        bool narrowed;  // the caption needs a narrower type at the designed width
    } cases[] = {{"frmstcartored", true}, {"frmcalcored", false}, {"frmstcartdip", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        FormArchivio* form = open(c.form);
        ASSERT_NE(form, nullptr);
        QMdiSubWindow* sub = form->subWindow();
        // The caption drawn whole, in the window's type (narrowed at most).
        EXPECT_EQ(framework::drawnCaption(*sub), sub->windowTitle());
        EXPECT_EQ(sub->font().family(), form->font().family());
        EXPECT_EQ(sub->font().pointSizeF(), form->font().pointSizeF());
        EXPECT_EQ(sub->font().stretch() != form->font().stretch(), c.narrowed);
        // The window's own type is the one every window is designed in, and
        // its controls draw in it.
        const QFont designed =
            FormArchivio(*framework::procedureForForm(form->objectName())).font();
        EXPECT_EQ(form->font().toString(), designed.toString());
        QStringList narrowedControls;
        for (QWidget* control : form->findChildren<QWidget*>())
            if (control->font().stretch() != designed.stretch())
                narrowedControls << control->objectName();
        EXPECT_EQ(narrowedControls, QStringList());
        if (c.narrowed) {
            // Without the narrower type the title bar would cut the caption.
            const QFont fitted = sub->font();
            sub->setFont(form->font());
            EXPECT_NE(framework::drawnCaption(*sub), sub->windowTitle());
            sub->setFont(fitted);
        }
        // Where even that has no room, the title bar shortens it.
        sub->resize(sub->width() / 2, sub->height());
        EXPECT_TRUE(framework::drawnCaption(*sub).endsWith(QChar(0x2026)))
            << framework::drawnCaption(*sub).toStdString();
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

// The places of the controls laid out inside the frames that follow the
// window, each in its frame: "frame/name" and its place.
std::map<QString, QRect> placesIn(FormArchivio& form) {
    std::map<QString, QRect> places;
    for (QWidget* frame : form.findChildren<QWidget*>()) {
        if (!frame->layout() || frame->parentWidget() != &form) continue;
        for (QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty())
                places[frame->objectName() + QLatin1Char('/') + w->objectName()] = w->geometry();
    }
    return places;
}

TEST_F(WindowLayout, TheResizeRuleKeepsTheDesignedDistancesToTheEdges) {
    const ResizeCase cases[] = {
        {"frmtipitabelle",
         "mnuIns",
         3000,
         5000,
         {{"TipiT", 1740, 360, false}, {"GesRiga", 1395, 120, true}, {"Pagina0", 420, 120, false}}},
        // The panel hidden: the grids have its room too.
        {"frmtabelle",
         "",
         5100,
         7200,
         {{"Pagina0", 420, 120, false},
          {"TipiT", 765, 360, false},
          {"Tabe", 765, 360, false},
          {"GesRiga", 1515, 120, true}}},
        {"frmdipend", "", 4500, 5200, {{"Pagina0", 1440, 120, false}}},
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
        QApplication::processEvents();
        const std::map<QString, QRect> designedPlaces = placesIn(*form);
        form->resizeTwips(c.height, c.width);
        QApplication::processEvents();
        EXPECT_NEAR(form->heightTwips(), c.height, 15);
        EXPECT_NEAR(form->widthTwips(), c.width, 15);
        // The followers follow the room the form lays its controls out in:
        // the window's room in sight, or, where the window is smaller, the
        // least room its controls need, which the scroll bars move.
        QMdiSubWindow* sub = form->subWindow();
        const QSize frame = sub->size() - sub->contentsRect().size();
        const int h = pixelsToTwips(form->height() + frame.height(), form->logicalDpiY());
        const int wd = pixelsToTwips(form->width() + frame.width(), form->logicalDpiX());
        EXPECT_EQ(QSize(form->width(), form->height()),
                  form->windowScroll()->viewport()->size().expandedTo(form->minimumSize()));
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
        // In a window smaller than designed the controls inside a frame keep
        // their places and sizes: the window's scroll bars bring them into
        // sight.
        if (c.width <= form->designSize().width() && c.height <= form->designSize().height()) {
            form->windowScroll()->horizontalScrollBar()->setValue(0);
            form->windowScroll()->verticalScrollBar()->setValue(0);
            EXPECT_EQ(placesIn(*form), designedPlaces);
        }
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

}  // namespace

namespace {

// The room of the window a user sees: the part of the form in sight
// between the window's scroll bars.
QRect sightOf(FormArchivio& form) {
    return form.windowScroll()->sight();
}

// True when as much of the control is in sight as the room it has there can
// show: the part of every frame that holds it clear of the scroll bars.
bool inSight(FormArchivio& form, QWidget* w) {
    QRect room = sightOf(form);
    for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
        room &= QRect(p->mapTo(&form, p->contentsRect().topLeft()), p->contentsRect().size());
    const QRect shown = placeIn(form, w) & room;
    return shown.width() >= std::min(w->width(), room.width()) &&
           shown.height() >= std::min(w->height(), room.height());
}

// The controls a user reads, types into or presses, outside the lists.
std::vector<QWidget*> readable(FormArchivio& form) {
    std::vector<QWidget*> found;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const bool control = w->inherits("QLabel") || w->inherits("QLineEdit") ||
                             w->inherits("QAbstractButton") || w->inherits("QComboBox") ||
                             w->inherits("QAbstractSpinBox");
        if (!control || w->inherits("QToolButton") || !w->isVisibleTo(&form)) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text().trimmed().isEmpty()) continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            inner = inner || p->inherits("QAbstractItemView") || p->inherits("QAbstractSpinBox") ||
                    p->inherits("QComboBox");
        if (!inner) found.push_back(w);
    }
    return found;
}

// A window made smaller than its design keeps its frames following it and
// lets the user reach every control: the focus given to a box or button
// brings it into sight, and a place of the window's scroll bars shows every
// label too.
TEST_F(WindowLayout, AWindowSmallerThanItsDesignScrollsToEveryControl) {
    struct Smaller {
        int heightPercent;
        int widthPercent;
    };
    const Smaller sizes[] = {{55, 55}, {100, 45}, {45, 100}};
    for (const Designed& d : kDesigned) {
        std::filesystem::remove(framework::settingsFile(
            framework::procedureForForm(QString::fromLatin1(d.form))->procedure));
        for (const Smaller& size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2% of its height, %3% of its width")
                             .arg(QLatin1String(d.form))
                             .arg(size.heightPercent)
                             .arg(size.widthPercent)
                             .toStdString());
            FormArchivio* form = open(d.form);
            ASSERT_NE(form, nullptr);
            form->resizeTwips(d.height * size.heightPercent / 100,
                              d.width * size.widthPercent / 100);
            QApplication::processEvents();
            QStringList unreached;
            for (QWidget* w : readable(*form)) {
                if (inSight(*form, w)) continue;
                const bool focusable = w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
                if (focusable) {
                    // As the tab key brings it: the focus comes from elsewhere.
                    if (w->hasFocus()) w->clearFocus();
                    w->setFocus();
                    QApplication::processEvents();
                    if (!inSight(*form, w))
                        unreached << w->objectName() + QStringLiteral(" (focus)");
                } else if (form->windowScroll()->bringIntoSight(w); !inSight(*form, w)) {
                    unreached << w->objectName() + QLatin1Char('"') +
                                     (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                               : QString()) +
                                     QLatin1Char('"');
                }
            }
            EXPECT_EQ(unreached, QStringList());
            form->subWindow()->close();
            QApplication::processEvents();
        }
    }
}

// As much of a list in sight as the room can show: the part of the window in
// sight within the frames that hold it (a list may lie over a frame's
// caption, as designed).
bool listInSight(FormArchivio& form, QWidget* w) {
    QRect room = sightOf(form);
    for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
        room &= QRect(p->mapTo(&form, QPoint(0, 0)), p->size());
    const QRect shown = placeIn(form, w) & room;
    return shown.width() >= std::min(w->width(), room.width()) &&
           shown.height() >= std::min(w->height(), room.height());
}

// The controls a user can use, in sight or brought into sight in the window
// as it stands: a control that takes the focus by the focus, given with the
// scroll bars at either end; any other by the scroll bars. "name (how)" for
// each one that stays out of sight.
QStringList unreachable(FormArchivio& form) {
    framework::WindowScroll* room = form.windowScroll();
    if (!room) return {QStringLiteral("no scrolled room")};
    std::vector<QWidget*> controls = readable(form);
    for (auto* list : form.findChildren<QAbstractItemView*>())
        if (list->isVisibleTo(&form) && !list->parentWidget()->inherits("QAbstractItemView") &&
            !list->parentWidget()->parentWidget()->inherits("QAbstractItemView"))
            controls.push_back(list);
    QStringList faults;
    for (QWidget* w : controls) {
        if (!w->isVisibleTo(&form)) continue;  // hidden by what an earlier focus did
        const bool focusable = w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        bool reached = true;
        for (const bool fromTheEnd : {false, true}) {
            if (!focusable) break;
            if (w->hasFocus()) w->clearFocus();
            for (QScrollBar* bar : {room->horizontalScrollBar(), room->verticalScrollBar()})
                bar->setValue(fromTheEnd ? bar->maximum() : bar->minimum());
            w->setFocus();
            QApplication::processEvents();
            // A box whose check keeps the focus elsewhere: that one in sight.
            QWidget* now = w->hasFocus() ? w : QApplication::focusWidget();
            const bool list = now && now->inherits("QAbstractItemView");
            if (now && form.isAncestorOf(now) &&
                !(list ? listInSight(form, now) : inSight(form, now))) {
                faults << now->objectName() + (fromTheEnd ? QStringLiteral(" (focus from the end)")
                                                          : QStringLiteral(" (focus)"));
                reached = false;
                break;
            }
            if (now != w) break;
        }
        if (!reached || (focusable && w->hasFocus())) continue;
        room->bringIntoSight(w);
        if (!(w->inherits("QAbstractItemView") ? listInSight(form, w) : inSight(form, w)))
            faults << w->objectName() + QStringLiteral(" (scroll bars)");
    }
    return faults;
}

// The states a user reaches in the windows with more than one, each from
// the one before: the registers' list after OK and a new row, the panels of
// the grid-and-panel windows.
using StateSteps = std::function<void(FormArchivio&)>;
struct WindowState {
    const char* form;
    const char* state;
    StateSteps steps;
};

void doubleClickRow(FormArchivio& form, const char* gridName, int row) {
    auto* grid = form.findChild<QTableView*>(QString::fromLatin1(gridName));
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), row);
    const QRect place = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, place.center());
    QApplication::processEvents();
}

class WindowReach : public WindowLayout {
protected:
    void SetUp() override {
        WindowLayout::SetUp();
        if (HasFatalFailure()) return;
        // A screen as large as 1024 by 768.
        w().resize(1024, 740);
        QApplication::processEvents();
    }

    std::vector<WindowState> states() {
        const StateSteps newRow = [this](FormArchivio&) { trigger("mnuIns"); };
        auto ok = [](const char* button) {
            return [button](FormArchivio& f) { click(f, button); };
        };
        return {
            {"frmmovimenti", "the list after OK", ok("Command1")},
            {"frmmovimenti", "a new row", newRow},
            {"frmorelav", "the list after OK", ok("SSConSel")},
            {"frmorelav", "a new row", newRow},
            {"frmoredip", "the list after OK", ok("SSConSel")},
            {"frmoredip", "a new row", newRow},
            {"frmselditta", "a row opened with a double click",
             [](FormArchivio& f) { doubleClickRow(f, "TipiT", 0); }},
            {"frmcausali", "a new row", newRow},
            {"frmtipitabelle", "a new row", newRow},
            {"frmtabelle", "a type opened with a double click",
             [](FormArchivio& f) { doubleClickRow(f, "TipiT", 0); }},
            {"frmtabelle", "a new row", newRow},
        };
    }

    FormArchivio* openFresh(const QString& form) {
        std::filesystem::remove(
            framework::settingsFile(framework::procedureForForm(form)->procedure));
        FormArchivio* f = w().openProcedure(form);
        QApplication::processEvents();
        return f;
    }
};

// The scroll bars a window shows.
QStringList shownBars(FormArchivio& form) {
    QStringList shown;
    if (framework::WindowScroll* room = form.windowScroll()) {
        if (room->horizontalScrollBar()->isVisible()) shown << QStringLiteral("across");
        if (room->verticalScrollBar()->isVisible()) shown << QStringLiteral("down");
    }
    return shown;
}

// The frames and controls of the window reaching past its room.
QStringList pastTheRoom(FormArchivio& form) {
    QStringList past;
    for (QWidget* c : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isVisibleTo(&form) && !form.rect().contains(c->geometry()))
            past << c->objectName();
    return past;
}

// Every window, opened at its design with no kept settings, shows no scroll
// bar and holds its frames whole, in every state a user reaches.
TEST_F(WindowReach, AWindowAtItsDesignShowsNoScrollBarInAnyState) {
    const std::vector<WindowState> all = states();
    for (const framework::Procedure& p : framework::catalogue()) {
        FormArchivio* form = openFresh(p.form);
        if (!form) continue;  // a window that closes as it opens (a dialog)
        std::vector<const WindowState*> reached{nullptr};
        for (const WindowState& s : all)
            if (p.form == QLatin1String(s.form)) reached.push_back(&s);
        for (const WindowState* s : reached) {
            SCOPED_TRACE(p.form.toStdString() + ", " + (s ? s->state : "as it opens"));
            if (s) s->steps(*form);
            QApplication::processEvents();
            EXPECT_EQ(shownBars(*form), QStringList());
            EXPECT_EQ(pastTheRoom(*form), QStringList());
        }
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

// Every window of the catalogue tiled four at a time, side by side and one
// above the other with the menu's items, in every state a user reaches:
// each control comes into sight when it gets the focus, from wherever the
// scroll bars stood, and the scroll bars reach every other.
TEST_F(WindowReach, TiledEveryControlComesIntoSightInEveryState) {
    std::vector<QStringList> groups;
    QStringList four;
    for (const framework::Procedure& p : framework::catalogue()) {
        four << p.form;
        if (four.size() == 4) groups.push_back(std::exchange(four, {}));
    }
    if (!four.isEmpty()) groups.push_back(four);
    const std::vector<WindowState> all = states();
    for (const char* arrangement : {"mnuWind1", "mnuWind2"}) {
        for (const QStringList& forms : groups) {
            std::vector<QPointer<FormArchivio>> windows;
            for (const QString& form : forms)
                if (FormArchivio* f = openFresh(form)) windows.emplace_back(f);
            trigger(arrangement);
            QApplication::processEvents();
            for (const QPointer<FormArchivio>& form : windows) {
                ASSERT_FALSE(form.isNull());
                w().mdiArea()->setActiveSubWindow(form->subWindow());
                QApplication::processEvents();
                std::vector<const WindowState*> reached{nullptr};
                for (const WindowState& s : all)
                    if (form->objectName() == QLatin1String(s.form)) reached.push_back(&s);
                for (const WindowState* s : reached) {
                    SCOPED_TRACE(QStringLiteral("%1 tiled %2, %3, %4x%5")
                                     .arg(form->objectName(),
                                          QLatin1String(arrangement == std::string("mnuWind1")
                                                            ? "one above the other"
                                                            : "side by side"),
                                          QLatin1String(s ? s->state : "as it opens"))
                                     .arg(form->subWindow()->width())
                                     .arg(form->subWindow()->height())
                                     .toStdString());
                    if (s) s->steps(*form);
                    QApplication::processEvents();
                    EXPECT_EQ(unreachable(*form), QStringList());
                }
            }
            w().mdiArea()->closeAllSubWindows();
            QApplication::processEvents();
        }
    }
}

}  // namespace

namespace {

// The purge window's password panel covers the window's whole room, at its
// design, larger and smaller (where the room scrolls): no edge of the page
// nor of a button under it shows around the panel.
TEST_F(WindowLayout, ThePasswordPanelCoversThePurgeWindowWhole) {
    const int percents[] = {100, 140, 60};
    for (const int percent : percents) {
        SCOPED_TRACE(percent);
        std::filesystem::remove(framework::settingsFile(QStringLiteral("Azzeramento")));
        auto* form = qobject_cast<calculation::FrmAzzDatip*>(open("frmazzdatip"));
        ASSERT_NE(form, nullptr);
        if (percent != 100) {
            form->resizeTwips(form->designSize().height() * percent / 100,
                              form->designSize().width() * percent / 100);
            QApplication::processEvents();
        }
        ASSERT_TRUE(form->Frame1->isVisible());
        EXPECT_EQ(form->Frame1->geometry(), form->rect());
        QWidget* page = form->Pagina.value(0);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(form->Frame1->geometry().contains(page->geometry()));
        form->subWindow()->close();
        QApplication::processEvents();
    }
}

}  // namespace
