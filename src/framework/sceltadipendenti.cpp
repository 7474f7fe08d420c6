/*
 * Lets the user choose one employee or a range of employees by order number, and builds a page
 * that puts this choice above a date range with run and cancel buttons. The FDipS checkbox
 * switches between single mode (FDip1 plus a picker that lists the Dipendenti table) and range
 * mode (FDip1 to FDip2). applyMode keeps the caption and the visible boxes in step with that
 * choice. check() validates the boxes through checkEmployeeRange and writes any copied or
 * defaulted ends back into them. Its result has ok and the numbers set only on success, and a
 * message otherwise.
 */
#include "framework/sceltadipendenti.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "data/regional.h"
#include "framework/frmselez.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/paths.h"

namespace framework {

EmployeeRangeCheck checkEmployeeRange(bool single, const QString& firstText,
                                      const QString& lastText, EmptyEnds emptyEnds) {
    EmployeeRangeCheck c;
    c.firstText = firstText;
    c.lastText = lastText;
    // In single mode only the first box counts: it must not be empty, and it is copied into the
    // last end, so FDip2 is ignored.
    if (single) {
        if (c.firstText.isEmpty()) {
            c.message = QStringLiteral("Inserire un dipendente");
            return c;
        }
        c.lastText = c.firstText;
    }
    // With Defaulted, empty ends become 0 and 99999, so "" to "120" gives 0 to 120. Otherwise an
    // empty first end is reported before an empty last one.
    if (emptyEnds == EmptyEnds::Defaulted) {
        if (c.firstText.isEmpty()) c.firstText = QStringLiteral("0");
        if (c.lastText.isEmpty()) c.lastText = QStringLiteral("99999");
    } else if (c.firstText.isEmpty()) {
        c.message = QStringLiteral("Inserire il dipendente iniziale");
        return c;
    } else if (c.lastText.isEmpty()) {
        c.message = QStringLiteral("Inserire il dipendente finale");
        return c;
    }
    const auto first = data::parseWholeNumber(c.firstText);
    const auto last = data::parseWholeNumber(c.lastText);
    // If either end fails to parse, the same message is shown.
    if (!first || !last) {
        c.message = QStringLiteral("Verificare che i dati siano inseriti correttamente");
        return c;
    }
    // Equal ends pass; "50" to "20" fails.
    if (*first > *last) {
        c.message = QStringLiteral("Intervallo tra dipendenti errato");
        return c;
    }
    // ok, first and last are set only on this path.
    c.ok = true;
    c.first = *first;
    c.last = *last;
    return c;
}

SceltaDipendenti::SceltaDipendenti(const Names& names, QWidget* parent) : QWidget(parent) {
    const QString single = QStringLiteral("Dipendente singolo");
    // When a mode-label name is given, the checkbox has no text and a separate label in column 0
    // carries it; otherwise the checkbox text spans two columns.
    FDipS = new QCheckBox(names.modeLabel.isEmpty() ? single : QString(), this);
    FDipS->setObjectName(QStringLiteral("FDipS"));
    if (!names.modeLabel.isEmpty()) {
        modeLabel = new QLabel(single, this);
        modeLabel->setObjectName(names.modeLabel);
    }
    caption = new QLabel(this);
    caption->setObjectName(names.caption);
    FDip1 = new QLineEdit(this);
    FDip1->setObjectName(QStringLiteral("FDip1"));
    FDip2 = new QLineEdit(this);
    FDip2->setObjectName(QStringLiteral("FDip2"));
    for (QLineEdit* b : {FDip1, FDip2}) {
        // Five characters hold the default upper end 99999.
        b->setMaxLength(5);
        fitToLength(b);
    }
    picker = new QPushButton(this);
    picker->setObjectName(names.picker);
    picker->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    picker->setFixedWidth(charWidth(picker, 3));

    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    // Close together: the caption and both boxes, each whole, fill the
    // narrowest window.
    g->setHorizontalSpacing(3);
    if (modeLabel) {
        g->addWidget(modeLabel, 0, 0);
        g->addWidget(FDipS, 0, 1);
    } else {
        g->addWidget(FDipS, 0, 0, 1, 2);
    }
    g->addWidget(caption, 1, 0);
    g->addWidget(FDip1, 1, 1);
    g->addWidget(picker, 1, 2);
    g->addWidget(FDip2, 1, 3);
    // The stretch in column 4 keeps the controls packed to the left.
    g->setColumnStretch(4, 1);

    // clicked is emitted only for user clicks, not for setChecked, which is why reset calls
    // applyMode itself.
    connect(FDipS, &QCheckBox::clicked, this, [this] { applyMode(); });
    connect(picker, &QPushButton::clicked, this, [this] { pick(); });
    reset();
}

void SceltaDipendenti::reset() {
    FDipS->setChecked(false);
    FDip1->clear();
    FDip2->clear();
    applyMode();
}

bool SceltaDipendenti::single() const {
    return FDipS->isChecked();
}

void SceltaDipendenti::applyMode() {
    const bool one = single();
    caption->setText(one ? QStringLiteral("Dipendente") : QStringLiteral("Da dipend. a dipend."));
    // Range mode shows FDip2 and hides the picker, and single mode the reverse; hidden controls
    // are also disabled.
    FDip2->setVisible(!one);
    FDip2->setEnabled(!one);
    picker->setVisible(one);
    picker->setEnabled(one);
}

EmployeeRangeCheck SceltaDipendenti::check(EmptyEnds emptyEnds) {
    const EmployeeRangeCheck c =
        checkEmployeeRange(single(), FDip1->text(), FDip2->text(), emptyEnds);
    // A box is written only when its text changed, for example FDip1 copied into FDip2 in single
    // mode, or 0 and 99999 filled in with Defaulted.
    if (FDip1->text() != c.firstText) FDip1->setText(c.firstText);
    if (FDip2->text() != c.lastText) FDip2->setText(c.lastText);
    return c;
}

void SceltaDipendenti::pick() {
    const auto row =
        scegli(companyDatabase(),
               QStringLiteral("SELECT NumOrdine, Cognome, Nome, Reparto FROM Dipendenti "
                              "ORDER BY NumOrdine"));
    // When no row is chosen, FDip1 keeps its text.
    if (!row) return;
    // The chosen order number goes into FDip1, and focus moves there so the user can go on typing.
    FDip1->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
    FDip1->setFocus();
}

EmployeeDaysPage employeeDaysPage(QWidget* form, const SceltaDipendenti::Names& names,
                                  QPushButton* run, QPushButton* cancel) {
    EmployeeDaysPage p;
    p.page = new QFrame(form);
    p.page->setObjectName(QStringLiteral("Pagina0"));
    p.page->setFrameShape(QFrame::StyledPanel);
    p.employees = new SceltaDipendenti(names, p.page);
    auto* label2 = new QLabel(QStringLiteral("Da data a data"), p.page);
    label2->setObjectName(QStringLiteral("Label2"));
    p.FDat1 = entryBox(p.page, QStringLiteral("FDat1"));
    p.FDat2 = entryBox(p.page, QStringLiteral("FDat2"));
    for (QLineEdit* b : {p.FDat1, p.FDat2}) {
        applyKeyFilter(b, KeyFilter::Dates);
        b->setFixedWidth(boxWidth(b, QStringLiteral("00/00/0000")));
    }
    auto* g = new QGridLayout(p.page);
    // Narrow sides: the dates and their caption fill the narrowest window.
    g->setContentsMargins(4, 8, 4, 8);
    // The employee widget spans all four columns; the row-2 stretch pushes the buttons to the
    // bottom.
    g->addWidget(p.employees, 0, 0, 1, 4);
    g->addWidget(label2, 1, 0);
    g->addWidget(p.FDat1, 1, 1);
    g->addWidget(p.FDat2, 1, 2);
    g->setColumnStretch(3, 1);
    g->setRowStretch(2, 1);
    g->addLayout(buttonRow({run, cancel}), 3, 0, 1, 4);
    // The buttons come last in the focus order, after the boxes.
    QWidget::setTabOrder(p.FDat2, run);
    QWidget::setTabOrder(run, cancel);
    // The form gets a new top-level layout; Qt refuses it with a warning if the form already has
    // one.
    auto* all = new QVBoxLayout(form);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(p.page);
    // All widgets are parented to the form, so the returned pointers stay owned by it.
    return p;
}

}  // namespace framework
