-- Shared database of the data area's Upgrade folder: the table types, the
-- same for every company. The codes of each type live in the company's
-- FileCorvane.mdb (Tabelle.Tipo = TipiTabelle.Codice).

-- Key: Codice. Note holds the type's notes, possibly of several lines.
CREATE TABLE TipiTabelle (
    Codice TEXT(2) COLLATE NOCASE NOT NULL UNIQUE,
    Descrizione TEXT(40),
    CodRifer TEXT,
    Note TEXT
);
-- The types the company data form looks its reason codes up in.
INSERT INTO TipiTabelle (Codice, Descrizione) VALUES ('CC', 'Causali contabili');
INSERT INTO TipiTabelle (Codice, Descrizione) VALUES ('CA', 'Causali di magazzino');
