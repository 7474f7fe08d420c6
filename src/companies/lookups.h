#pragma once

#include <QString>
#include <optional>

namespace data {
class Database;
}

namespace companies {

// The lookups of the company data form in the working company's
// FileCorvane.mdb. Both only read; a code that finds nothing, and any
// failure of the database, give an empty description.

// Coded-table types the form looks codes up in.
inline const QString kTipoCausaliContabili = QStringLiteral("CC");
inline const QString kTipoCausaliMagazzino = QStringLiteral("CA");

// The description of a code of the coded tables of one type. The code is
// compared as text, as typed (not trimmed), ignoring letter case.
QString codedTableDescription(data::Database& db, const QString& tipo, const QString& code);

// The sub-account code of a box's text: the number the text begins with
// (blanks ignored, an empty text is 0). Nothing when that number is no whole
// number a code can be.
std::optional<qint64> subAccountCode(const QString& text);
// The description of the first sub-account with the code of a box's text.
QString subAccountDescription(data::Database& db, const QString& text);

// The query the sub-account pickers list: every sub-account by description.
inline const QString kSottocontiPerDescrizione =
    QStringLiteral("Select * from Sottoconti order by Descrizione");

}  // namespace companies
