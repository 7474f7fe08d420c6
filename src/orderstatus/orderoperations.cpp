/*
 * Checks the order dialog's boxes, then opens, closes, reopens or transfers an order against the
 * database. The check functions run before any query. The database lookups and writes then happen
 * inside one data::Transaction, and every refusal found there returns before commit(). Opening,
 * closing and reopening write a journal movement through MovementNumbering and then change Ordini.
 * A transfer moves the order's Movimenti, then its OreLavoro rows, rebuilding the hours of days
 * both orders share, and finally its Ordini row.
 */
#include "orderstatus/orderoperations.h"

#include <utility>
#include <vector>

#include "calculation/orderjournal.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "orderstatus/movementnumber.h"
#include "orderstatus/orderlists.h"

namespace orderstatus {

using calculation::OrderKey;

namespace {

// The upper bound for a typed order number. It is checked for openings and for a transfer's new
// number, not for closing or reopening.
constexpr std::int64_t highestOrderNumber = 32767;

// A refusal leaves done false and journalProgr 0, so the caller sees nothing written.
OperationResult refuse(const QString& message, DialogBox focus) {
    OperationResult r;
    r.message = message;
    r.focus = focus;
    return r;
}

QString invalidData() {
    return QStringLiteral("Controllare la validità dei dati inseriti");
}

// Any text that does not convert gives 0. An empty year or progressive box therefore becomes 0 in
// the key.
std::int64_t numericValue(const QString& text) {
    return data::wholeNumber<std::int64_t>(data::vbVal(text)).value_or(0);
}

// The order year, number, progressive matches every "Anno = ? AND Numero/Ordine = ? AND
// Progressivo = ?" clause below.
QVariantList keyParams(const OrderKey& k) {
    return {qlonglong(k.year), qlonglong(k.number), qlonglong(k.progressive)};
}

QString runningWorkMessage(std::int64_t number, const QString& tail) {
    return QStringLiteral("Lavoro ancora in corso su ordine ") + QString::number(number) +
           QStringLiteral(". ") + tail;
}

}  // namespace

int journalReason(OrderOperation operation) {
    switch (operation) {
        case OrderOperation::Open:
            return calculation::kOrderOpened;
        case OrderOperation::Close:
            return calculation::kOrderClosed;
        case OrderOperation::Reopen:
            return calculation::kOrderReopened;
    }
    return 0;
}

// One matching row is enough, hence LIMIT 1. With no row, the result is invalid and the answer is
// false.
bool hasRunningWork(data::Database& db, const OrderKey& order) {
    // The marker is recognised by its letter, with or without the blank.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM OreLavoro WHERE Anno = ? AND Ordine = ? AND "
                               "Progressivo = ? AND ") +
                    openWorkCondition() + QStringLiteral(" LIMIT 1"),
                keyParams(order))
        .isValid();
}

bool orderExists(data::Database& db, const OrderKey& order) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Ordini WHERE Anno = ? AND Numero = ? AND "
                               "Progressivo = ?"),
                keyParams(order))
        .isValid();
}

std::optional<std::int64_t> reopeningProgressive(data::Database& db, std::int64_t year,
                                                 std::int64_t number) {
    // With progressives 0 and 1 already stored for the same year and number, the proposal is 2. An
    // invalid result gives nullopt.
    const QVariant highest = db.scalar(
        QStringLiteral("SELECT MAX(Progressivo) FROM Ordini WHERE Anno = ? AND Numero = ?"),
        {qlonglong(year), qlonglong(number)});
    if (!highest.isValid()) return std::nullopt;
    return highest.toLongLong() + 1;
}

// Only the number must parse. The year and progressive fall back to 0 through numericValue.
std::optional<OrderKey> dialogOrderKey(const OrderDialog& dialog) {
    const auto number = data::parseWholeNumber(dialog.number);
    if (!number) return std::nullopt;
    return OrderKey{numericValue(dialog.year), *number, numericValue(dialog.progressive)};
}

CheckedDialog checkOrderDialog(OrderOperation operation, const OrderDialog& dialog) {
    CheckedDialog c;
    // Refusals about the number, or about values that do not convert, focus the number box when
    // opening, and the department box otherwise.
    const DialogBox firstBox =
        operation == OrderOperation::Open ? DialogBox::Number : DialogBox::Department;
    // The first empty box wins. The number and date are trimmed before the test, but the
    // department is not, so a department of blanks passes here.
    if (dialog.number.trimmed().isEmpty())
        c.refusal = refuse(QStringLiteral("Inserire numero"), firstBox);
    else if (dialog.department.isEmpty())
        c.refusal = refuse(QStringLiteral("Inserire reparto"), DialogBox::Department);
    else if (dialog.date.trimmed().isEmpty())
        c.refusal = refuse(QStringLiteral("Inserire data"), DialogBox::Date);
    if (c.refusal) return c;
    const auto number = data::parseWholeNumber(dialog.number);
    const auto date = data::parseShortDate(dialog.date);
    // The number and the date must both convert. Either failure gives the same generic warning on
    // firstBox.
    if (!number || !date) {
        c.refusal = refuse(invalidData(), firstBox);
        return c;
    }
    // The bound applies to openings only. For example, 40000 is refused when opening but not when
    // closing or reopening.
    if (operation == OrderOperation::Open && *number > highestOrderNumber) {
        c.refusal = refuse(QStringLiteral("Numero ordine troppo alto"), DialogBox::Number);
        return c;
    }
    // This cannot be nullopt: dialogOrderKey parses the same number box that just converted.
    c.key = *dialogOrderKey(dialog);
    c.date = *date;
    return c;
}

CheckedDialog checkTransferDialog(const OrderDialog& dialog) {
    CheckedDialog c;
    // The new number is parsed before the checks so that "0" is refused as an empty new number,
    // not as invalid data.
    const auto newNumber = data::parseWholeNumber(dialog.newNumber);
    if (dialog.number.trimmed().isEmpty())
        c.refusal = refuse(QStringLiteral("Inserire numero"), DialogBox::NewNumber);
    else if (dialog.department.isEmpty())
        c.refusal = refuse(QStringLiteral("Inserire reparto"), DialogBox::Department);
    else if (dialog.newNumber.trimmed().isEmpty() || (newNumber && *newNumber == 0))
        c.refusal = refuse(QStringLiteral("Inserire nuovo numero ordine"), DialogBox::NewNumber);
    if (c.refusal) return c;
    const auto number = data::parseWholeNumber(dialog.number);
    // Negative new numbers are refused here, since 0 was already caught above.
    if (!number || !newNumber || *newNumber < 0) {
        c.refusal = refuse(invalidData(), DialogBox::NewNumber);
        return c;
    }
    if (*newNumber > highestOrderNumber) {
        c.refusal = refuse(QStringLiteral("Nuovo numero ordine troppo alto"), DialogBox::NewNumber);
        return c;
    }
    c.key = *dialogOrderKey(dialog);
    // The new key keeps the old year, so a transfer never changes the year.
    c.newKey = {c.key.year, *newNumber, numericValue(dialog.newProgressive)};
    return c;
}

OperationResult saveOrderOperation(data::Database& db, OrderOperation operation,
                                   const OrderDialog& dialog, const QTime& clock) {
    // The dialog is checked before the transaction opens, so box refusals touch no database.
    const CheckedDialog checked = checkOrderDialog(operation, dialog);
    if (checked.refusal) return *checked.refusal;
    const OrderKey& key = checked.key;

    // Each return between here and commit() leaves without committing.
    data::Transaction transaction(db);
    switch (operation) {
        case OrderOperation::Open:
        case OrderOperation::Reopen:
            // An existing key would leave a journal event replayed onto another row.
            if (orderExists(db, key))
                return refuse(
                    QStringLiteral("Ordine già esistente"),
                    operation == OrderOperation::Open ? DialogBox::Number : DialogBox::Progressive);
            // Reopen gets its existence check too. Its key is focused on the progressive box,
            // since the number stays the same.
            break;
        case OrderOperation::Close:
            if (hasRunningWork(db, key))
                return refuse(
                    runningWorkMessage(key.number, QStringLiteral("Non è possibile la chiusura")),
                    DialogBox::None);
            break;
    }

    // The employee is left at its default. The day comes from the dialog, and the time from the
    // caller's clock.
    NewMovement journal;
    journal.day = checked.date;
    journal.hour = clock.hour();
    journal.minute = clock.minute();
    journal.reason = journalReason(operation);
    journal.order = key;
    journal.repOrd = dialog.department;
    OperationResult r;
    // The journal movement is written before Ordini changes, in the same transaction. Its number
    // is returned to the caller.
    r.journalProgr = MovementNumbering(db).write(journal);

    // When no row has this key, the UPDATE changes nothing, but the journal movement above is
    // still written.
    if (operation == OrderOperation::Close) {
        db.exec(QStringLiteral("UPDATE Ordini SET Chiuso = -1 WHERE Anno = ? AND Numero = ? AND "
                               "Progressivo = ?"),
                keyParams(key));
    } else {
        // Opening and reopening insert a fresh row. Chiuso is not listed, so it takes the column's
        // default.
        db.exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Data, Reparto, "
                               "Descrizione) VALUES (?, ?, ?, ?, ?, ?)"),
                {qlonglong(key.year), qlonglong(key.number), qlonglong(key.progressive),
                 data::isoDate(checked.date), dialog.department, dialog.description});
    }
    transaction.commit();
    r.done = true;
    return r;
}

OperationResult transferOrder(data::Database& db, const OrderDialog& dialog,
                              const QDate& processingDate) {
    const CheckedDialog checked = checkTransferDialog(dialog);
    if (checked.refusal) return *checked.refusal;
    const OrderKey& from = checked.key;
    const OrderKey& to = checked.newKey;

    data::Transaction transaction(db);
    // Running work is checked inside the transaction, after the dialog checks passed.
    if (hasRunningWork(db, from))
        return refuse(
            runningWorkMessage(from.number,
                               QStringLiteral("Non è possibile effettuare il trasferimento")),
            DialogBox::None);
    OperationResult r;
    r.done = true;
    // When the new key equals the old one, only the movements' department and the description
    // change. No hours move.
    if (from == to) {
        // Only the department of the movements and the description change.
        db.exec(
            QStringLiteral("UPDATE Movimenti SET RepOrd = ? WHERE Anno = ? AND Ordine = ? AND ") +
                calculation::movementProgressive() + QStringLiteral(" = ?"),
            QVariantList{dialog.department} + keyParams(from));
        db.exec(QStringLiteral("UPDATE Ordini SET Descrizione = ? WHERE Anno = ? AND Numero = ? "
                               "AND Progressivo = ?"),
                QVariantList{dialog.description} + keyParams(from));
        transaction.commit();
        return r;
    }

    // The movements, journal ones included, move first, so the rebuild below finds them under the
    // new key.
    db.exec(QStringLiteral("UPDATE Movimenti SET Anno = ?, Ordine = ?, Progressivo = ?, RepOrd = ? "
                           "WHERE Anno = ? AND Ordine = ? AND ") +
                calculation::movementProgressive() + QStringLiteral(" = ?"),
            keyParams(to) + QVariantList{dialog.department} + keyParams(from));

    // An employee's day that both orders have hours on: one row cannot hold
    // both, so both go and the day is rebuilt from the joined movements.
    std::vector<std::pair<std::int64_t, QDate>> joinedDays;
    {
        // The shared employee days are collected before the DELETE below removes the rows that
        // identify them. For example, employee 12 with hours on both orders on the same day gives
        // one pair.
        data::Statement both = db.prepare(QStringLiteral(
            "SELECT o.Dipend, o.Data FROM OreLavoro AS o JOIN OreLavoro AS n ON n.Dipend = "
            "o.Dipend AND n.Data = o.Data AND n.Anno = ? AND n.Ordine = ? AND n.Progressivo = ? "
            "WHERE o.Anno = ? AND o.Ordine = ? AND o.Progressivo = ?"));
        both.bindAll(keyParams(to) + keyParams(from));
        while (both.step()) {
            // Rows whose day is not an ISO date are skipped, so those days are not rebuilt.
            if (const auto day = data::fromIsoDate(both.columnText(1)))
                joinedDays.emplace_back(both.columnInt(0), *day);
        }
    }
    // The old order's rows that collide with a row of the new order for the same employee and day
    // are deleted. This must happen before the UPDATE, so the move does not create a second row
    // for that employee, day and order.
    db.exec(
        QStringLiteral("DELETE FROM OreLavoro WHERE Anno = ? AND Ordine = ? AND Progressivo = ? "
                       "AND EXISTS (SELECT 1 FROM OreLavoro AS n WHERE n.Dipend = "
                       "OreLavoro.Dipend AND n.Data = OreLavoro.Data AND n.Anno = ? AND "
                       "n.Ordine = ? AND n.Progressivo = ?)"),
        keyParams(from) + keyParams(to));
    // The remaining rows of the old order have no counterpart, so they just take the new key.
    db.exec(QStringLiteral("UPDATE OreLavoro SET Anno = ?, Ordine = ?, Progressivo = ? WHERE Anno "
                           "= ? AND Ordine = ? AND Progressivo = ?"),
            keyParams(to) + keyParams(from));
    // Each shared day is rebuilt for the new order only, from the movements joined above.
    for (const auto& [employee, day] : joinedDays) {
        calculation::Scope scope = calculation::Scope::employeeDay(employee, day);
        scope.order = to;
        calculation::RicalcoloOreLavoro(db, scope);
    }

    // The old row always goes. The new key then either keeps its existing row, with the dialog's
    // description, or gets a new one.
    db.exec(QStringLiteral("DELETE FROM Ordini WHERE Anno = ? AND Numero = ? AND Progressivo = ?"),
            keyParams(from));
    if (orderExists(db, to)) {
        db.exec(QStringLiteral("UPDATE Ordini SET Descrizione = ? WHERE Anno = ? AND Numero = ? "
                               "AND Progressivo = ?"),
                QVariantList{dialog.description} + keyParams(to));
    } else {
        // Transfer checks never parse the date box, so a box without a date falls back to the
        // processing date.
        const QDate date = data::parseShortDate(dialog.date).value_or(processingDate);
        db.exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Data, Reparto, "
                               "Descrizione) VALUES (?, ?, ?, ?, ?, ?)"),
                keyParams(to) +
                    QVariantList{data::isoDate(date), dialog.department, dialog.description});
    }
    transaction.commit();
    return r;
}

}  // namespace orderstatus
