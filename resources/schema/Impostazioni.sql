-- Settings database of the data area: users, access denials, named print layouts.

CREATE TABLE Utenti (
    Nome TEXT(50) COLLATE NOCASE,
    Flag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Utenti_Nome ON Utenti (Nome);

CREATE TABLE Accessi (
    Procedura TEXT(30) COLLATE NOCASE,
    Nome TEXT(50) COLLATE NOCASE
);
CREATE INDEX Accessi_ProceduraNome ON Accessi (Procedura, Nome);

-- A repeated layout name of one procedure is refused ("Nome stampa errato").
CREATE TABLE Stampe (
    Procedura TEXT(30) COLLATE NOCASE,
    Nome TEXT(50) COLLATE NOCASE,
    UNIQUE (Procedura, Nome)
);

-- Salted hashes of the passwords that guard destructive commands.
CREATE TABLE Parole (
    Chiave TEXT PRIMARY KEY COLLATE NOCASE,
    Sale TEXT NOT NULL,
    Impronta TEXT NOT NULL
);

-- The print layouts delivered with the program.
INSERT INTO Stampe (Procedura, Nome) VALUES ('Vis.cartellino dip.', 'Cartellino dipendente');
INSERT INTO Stampe (Procedura, Nome) VALUES ('Stampa marcature', 'Marcature e ore');
INSERT INTO Stampe (Procedura, Nome) VALUES ('Vis.situazione ord.', 'Situazione ordine');
INSERT INTO Stampe (Procedura, Nome) VALUES ('Status', 'Stato ordine');
