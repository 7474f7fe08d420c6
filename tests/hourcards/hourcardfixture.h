#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include "clockcards/cardfixture.h"

namespace hourcardtest {

using cardtest::day;

// One OreDip row as a test writes it: the five pairs as texts (Null when
// not given), the cause, Tipo 1 unless told.
struct Hours {
    int employee;
    const char* date;      // ISO
    QVariantList pairs{};  // Ora1, Min1, Ora2, Min2, ... (missing ones Null)
    QVariant causale{};
    int tipo = 1;
};

// A company with its database and the workstation's scratch database.
class HourCardFixture : public cardtest::CardFixture {
protected:
    void employee(int number, const QString& surname, const QVariant& name = {},
                  const QVariant& left = {}) {
        company().exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, DataLic, "
                                      "CodOr) VALUES (?, ?, ?, ?, 1)"),
                       {number, surname, name, left});
    }

    void addDay(const Hours& h) {
        QVariantList values{h.employee, QString::fromLatin1(h.date), h.tipo};
        for (int i = 0; i < 10; ++i) values << (i < h.pairs.size() ? h.pairs[i] : QVariant());
        values << h.causale;
        company().exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, "
                                      "Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5, Causale) VALUES "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       values);
    }
};

}  // namespace hourcardtest
