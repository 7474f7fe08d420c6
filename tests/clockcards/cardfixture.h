/*
 * Shared helpers for the clock-card tests. CardFixture creates the company database when it is
 * constructed, but opens the card database only on the first call to cards(), keeping that
 * instance afterwards. A test therefore writes company rows through the insert helpers, then
 * builds a card and reads the scratch tables back as "a|b|c" texts. The fixture points the global
 * PDF printer at the work area, so printed cards land there, and its destructor clears that folder
 * again. The free helpers answer the print-layout dialog, copy shipped report files into the data
 * area and parse ISO dates.
 */
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "clockcards/carddatabase.h"
#include "common/temparea.h"
#include "data/database.h"
#include "framework/frmsetnomest.h"
#include "platform/printer.h"

namespace cardtest {

// Answers the print-layout dialog: the layout by name, to the printer.
inline int chooseLayout(QDialog& d, const QString& name) {
    // A reference dynamic_cast throws std::bad_cast if the dialog is not a FrmSetNomeSt.
    auto& layout = dynamic_cast<framework::FrmSetNomeSt&>(d);
    // findText gives -1 for an unknown layout name. EXPECT_GE records that failure without
    // stopping the helper.
    const int index = layout.CNome->findText(name);
    EXPECT_GE(index, 0) << name.toStdString();
    layout.CNome->setCurrentIndex(index);
    layout.scegli(index);
    layout.OStampante->setChecked(true);
    layout.BConferma->click();
    return 0;
}

// Puts a report file delivered with the program into the data area.
inline void installReport(const testing_support::TempArea& area, const char* file) {
    std::filesystem::create_directories(area.dataArea() / "Reports");
    // With default options copy_file reports an error if the target exists, so installing the same
    // report twice in one area throws.
    std::filesystem::copy_file(testing_support::resourcesDir() / "reports" / file,
                               area.dataArea() / "Reports" / file);
}

inline QDate day(const char* iso) {
    // A text that is not an ISO date gives a null QDate.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// One clock movement as a test writes it.
struct Mov {
    int employee;
    const char* day;  // ISO
    int hour;
    int minute;
    // These defaults make a plain Mov{employee, day, hour, minute} a movement on order 24/345,
    // progressive 0, department MO, reason 0. Tests rely on them matching the orders they select.
    int order = 345;
    int year = 24;
    int progressive = 0;
    // The departments are QVariant so a test can pass a null as well as a text.
    QVariant repOrd = QStringLiteral("MO");
    QVariant repDip = QStringLiteral("MO");
    int reason = 0;
};

// A company directory with its database, a work area and the card database.
// What the cards print to the PDF printer lands in the work area.
class CardFixture : public ::testing::Test {
protected:
    // area_ is declared before file_, so it is built first and makeDatabase can use it in this
    // initializer list.
    CardFixture() : file_(area_.makeDatabase(QStringLiteral("DorviLavoro"), area_.company())) {
        company_ = std::make_unique<data::Database>(file_);
        platform::printer().setPdfFolder(area_.workArea());
    }
    ~CardFixture() override { platform::printer().setPdfFolder({}); }

    data::Database& company() { return *company_; }
    clockcards::CardDatabase& cards() {
        if (!cards_)
            cards_ = std::make_unique<clockcards::CardDatabase>(area_.workArea(), area_.company());
        return *cards_;
    }
    const testing_support::TempArea& area() const { return area_; }

    void add(const Mov& m) {
        // Progr comes from ++progr_, so the fixture's movements are numbered 1, 2, 3, … in the
        // order they are added. Terminale and Flag are always 0.
        company().exec(
            QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, "
                           "Anno, Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) "
                           "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
            {++progr_, m.employee, QString::fromLatin1(m.day), m.reason, m.year, m.order,
             m.progressive, m.hour, m.minute, m.repOrd, m.repDip});
    }
    void add(std::initializer_list<Mov> movements) {
        for (const Mov& m : movements) add(m);
    }
    void addEmployee(int number, const QVariant& surname, const QVariant& name,
                     const QVariant& department) {
        company().exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) "
                                      "VALUES (?, ?, ?, ?)"),
                       {number, surname, name, department});
    }
    void addHours(int employee, const char* day, const QVariant& ora1, const QVariant& min1,
                  int order = 345, int year = 24, int progressive = 0) {
        company().exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                                      "Progressivo, Ora1, Min1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {employee, QString::fromLatin1(day), year, order, progressive, ora1, min1});
    }
    // The rows of a query on the card database, each as "a|b|c" ("<null>" for Null).
    QStringList rowsOf(const QString& sql) {
        data::Statement st = cards().db().prepare(sql);
        QStringList out;
        while (st.step()) {
            QStringList cells;
            for (int c = 0; c < st.columnCount(); ++c)
                cells << (st.isNull(c) ? QStringLiteral("<null>") : st.columnText(c));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int scratchCount(const QString& table) {
        // The "main." prefix picks the scratch file's table rather than the attached company table
        // of the same name.
        return cards().db().scalar(QStringLiteral("SELECT count(*) FROM main.") + table).toInt();
    }

private:
    testing_support::TempArea area_;
    std::filesystem::path file_;
    std::unique_ptr<data::Database> company_;
    std::unique_ptr<clockcards::CardDatabase> cards_;
    int progr_ = 0;
};

}  // namespace cardtest
