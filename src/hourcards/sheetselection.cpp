/*
 * Checks and reads the boxes of the attendance sheet request. checkSheetBoxes fills empty boxes
 * with defaults and rejects a bad range, year or month with its message. sheetRequest then turns
 * the boxes into numbers, and employeesInService reads the employees of that range who are still
 * in service at the month's end. Box texts are read by their leading number.
 */
#include "hourcards/sheetselection.h"

#include "data/database.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "framework/corvanem.h"
#include "hourcards/calendar.h"
#include "platform/messages.h"

namespace hourcards {

namespace {

// The leading number of a box as a whole number (its fraction dropped); a
// number beyond the whole numbers counts as the nearest bound.
std::int64_t boxNumber(const QString& text) {
    const double value = data::vbVal(text);
    // A value that fits is kept whole, its fraction dropped. One beyond the int64 range, such as
    // 1e30, becomes the maximum, or the minimum when negative.
    if (auto whole = data::wholeNumber<std::int64_t>(value)) return *whole;
    return value < 0 ? std::numeric_limits<std::int64_t>::min()
                     : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

// The checks run in order and stop at the first failure, so the boxes after it keep their empty
// text: with first 50 and last 10, the year stays empty. Empty employee boxes mean 0 to 99999; an
// empty year or month takes that of the processing date.
std::optional<QString> checkSheetBoxes(SheetBoxes& boxes, const QDate& processingDate) {
    if (boxes.firstEmployee.isEmpty()) boxes.firstEmployee = QStringLiteral("0");
    if (boxes.lastEmployee.isEmpty()) boxes.lastEmployee = QStringLiteral("99999");
    if (boxNumber(boxes.lastEmployee) < boxNumber(boxes.firstEmployee))
        return QStringLiteral("Intervallo tra numeri errato");
    if (boxes.year.isEmpty()) boxes.year = QString::number(processingDate.year());
    // A year below 1 (text pasted past the key filter) names no month either.
    if (const std::int64_t year = boxNumber(boxes.year); year < 1 || year > 9999)
        return QStringLiteral("Anno errato");
    if (boxes.month.isEmpty()) boxes.month = QString::number(processingDate.month());
    if (const std::int64_t month = boxNumber(boxes.month); month < 1 || month > 12)
        return QStringLiteral("Mese errato");
    return std::nullopt;
}

QDate SheetRequest::firstDay() const {
    return firstDayOfMonth(year, month);
}

QDate SheetRequest::lastDay() const {
    return lastDayOfMonth(year, month);
}

// Reads the boxes without checking them. Once checkSheetBoxes has passed, year and month fit in an
// int.
SheetRequest sheetRequest(const SheetBoxes& boxes, const std::filesystem::path& dittaFile) {
    SheetRequest r;
    r.firstEmployee = boxNumber(boxes.firstEmployee);
    r.lastEmployee = boxNumber(boxes.lastEmployee);
    r.year = int(boxNumber(boxes.year));
    r.month = int(boxNumber(boxes.month));
    r.dittaFile = dittaFile;
    return r;
}

std::vector<SheetEmployee> employeesInService(data::Database& company, const SheetRequest& request,
                                              EmployeeOrder order) {
    // Keeps employees with no DataLic, or whose DataLic, cut to its first 10 characters and
    // compared as ISO text, is after the month's last day. ByNumber sorts by NumOrdine; any other
    // order sorts by Matricola, with ties by NumOrdine.
    const QString sql =
        QStringLiteral(
            "SELECT NumOrdine, Cognome, Nome, Matricola, DataNascita, DataAssunz, Qualifica, "
            "Reparto FROM Dipendenti WHERE NumOrdine BETWEEN ?1 AND ?2 "
            "AND (DataLic IS NULL OR substr(DataLic, 1, 10) > ?3) ORDER BY ") +
        (order == EmployeeOrder::ByNumber ? QStringLiteral("NumOrdine")
                                          : QStringLiteral("Matricola, NumOrdine"));
    data::Statement st = company.prepare(sql, false);
    st.bindInt(1, request.firstEmployee)
        .bindInt(2, request.lastEmployee)
        .bindText(3, data::isoDate(request.lastDay()));
    std::vector<SheetEmployee> employees;
    while (st.step()) {
        SheetEmployee e;
        e.number = st.columnInt(0);
        e.surname = st.columnValue(1);
        e.name = st.columnValue(2);
        e.payrollNumber = st.columnValue(3);
        e.birthDate = st.columnValue(4);
        e.hiringDate = st.columnValue(5);
        e.grade = st.columnValue(6);
        e.department = st.columnValue(7);
        employees.push_back(std::move(e));
    }
    return employees;
}

// Shows the text as an exclamation message under the procedure's message title.
void tellSheet(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

}  // namespace hourcards
