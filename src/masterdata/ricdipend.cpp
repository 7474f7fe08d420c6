/*
 * Builds the employee search dialog on SearchDialog. Its four boxes feed employeeCriterion, and
 * every instance uses the single ArchiveSearch returned by search().
 */
#include "masterdata/ricdipend.h"

#include <QLineEdit>

namespace masterdata {

Ricdipend::Ricdipend(SearchTarget& archive, QWidget* parent)
    : SearchDialog(QStringLiteral("Ricerca Dipendente"), search(), archive, parent) {
    setObjectName(QStringLiteral("Ricdipend"));
    // Maximum lengths are 5 for the number, 20 for the surname, 3 for the department and 5 for the
    // personnel number.
    FRnor = addBox(QStringLiteral("Numero ordine"), QStringLiteral("FRnor"), 5);
    FRCog = addBox(QStringLiteral("Cognome"), QStringLiteral("FRCog"), 20);
    FRRep = addBox(QStringLiteral("Organico"), QStringLiteral("FRRep"), 3);
    FRCod = addBox(QStringLiteral("Matricola"), QStringLiteral("FRCod"), 5);
}

ArchiveSearch& Ricdipend::search() {
    // As a function-local static, the search is built on the first call and then shared by every
    // dialog and every caller for the rest of the run.
    static ArchiveSearch employees(
        {QStringLiteral("Dipendenti"), QStringLiteral("Numero ordine non presente in archivio"),
         QStringLiteral("Nessun numero ordine corrisponde alla selezione"),
         QStringLiteral("Nessun dipendente corrisponde alla selezione"),
         QStringLiteral("Nessun altro dipendente corrisponde alla selezione")});
    return employees;
}

std::optional<Criterion> Ricdipend::criterion() const {
    // The four texts are passed as typed; employeeCriterion turns them into the criterion.
    return employeeCriterion({FRnor->text(), FRCog->text(), FRRep->text(), FRCod->text()});
}

}  // namespace masterdata
