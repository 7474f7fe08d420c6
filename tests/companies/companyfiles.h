#pragma once

#include <QString>

namespace companies_test {

// The two tables of a company's FileCorvane.mdb that the company data form
// reads, with a few rows: reason codes of type CC and CA, sub-accounts (two
// rows share code 12).
inline const QString kCodeTables = QStringLiteral(R"(
CREATE TABLE Tabelle (Tipo TEXT COLLATE NOCASE, Codice TEXT COLLATE NOCASE,
                      Descrizione TEXT, CImput TEXT, CodRifer TEXT);
INSERT INTO Tabelle (Tipo, Codice, Descrizione) VALUES
    ('CC', 'AB', 'Giroconto'), ('CC', 'A', 'Apertura'), ('CA', 'SC', 'Scarico'),
    ('CC', 'O''', 'Con apostrofo'), ('CC', 'ÈX', 'Accentata'), ('CC', 'NU', NULL);
CREATE TABLE Sottoconti (Codice INTEGER, Descrizione TEXT);
INSERT INTO Sottoconti VALUES (7, 'Cassa'), (12, 'Banca'), (12, 'Banca bis'), (0, 'Zero'),
                              (123456789012345, 'Lungo');
)");

}  // namespace companies_test
