-- Company database of the coded tables, ledger sub-accounts and banks: the
-- template in the data area's Upgrade folder, copied into each new company
-- directory.

-- Codes of the table types (TipiTabelle in Messaggi.mdb), one row per code
-- of a type. Key: Tipo, Codice; a code is looked up within its type.
CREATE TABLE Tabelle (
    Tipo TEXT(2) COLLATE NOCASE NOT NULL,
    Codice TEXT(8) COLLATE NOCASE NOT NULL,
    Descrizione TEXT(40),
    CImput TEXT(10),
    CodRifer TEXT,
    UNIQUE (Tipo, Codice)
);

-- Ledger sub-accounts, read by the company data form by code and listed by
-- description. Codes need not be unique: a lookup shows the first row.
CREATE TABLE Sottoconti (
    Codice INTEGER NOT NULL,
    Descrizione TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX Sottoconti_Codice ON Sottoconti (Codice);

-- Banks and their agencies; an agency code is unique within its bank.
CREATE TABLE Banche (
    Codice TEXT(3) COLLATE NOCASE NOT NULL UNIQUE,
    Descrizione TEXT COLLATE NOCASE
);
CREATE TABLE Agenzie (
    CodBanca TEXT(3) COLLATE NOCASE NOT NULL,
    Codice TEXT(3) COLLATE NOCASE NOT NULL,
    Descrizione TEXT COLLATE NOCASE,
    UNIQUE (CodBanca, Codice)
);

-- One row per bank agency, its columns named after the table they come from
-- ("Banche.Codice"), as the employee window reads them.
CREATE VIEW BancAge AS
SELECT b.Codice AS "Banche.Codice", b.Descrizione AS "Banche.Descrizione",
       a.Codice AS "Agenzie.Codice", a.Descrizione AS "Agenzie.Descrizione"
FROM Banche AS b JOIN Agenzie AS a ON a.CodBanca = b.Codice;
