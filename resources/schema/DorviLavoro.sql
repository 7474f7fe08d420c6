-- Company work database: one in each company directory.
-- Dates are ISO text 'YYYY-MM-DD'; Yes/No fields hold -1 (Yes) or 0 (No).

-- Views that a register updates through their base table expose that table's
-- rowid as "_rowid"; this table names the base table of each such view.
CREATE TABLE _ViewBase (
    View TEXT PRIMARY KEY,
    BaseTable TEXT NOT NULL
);
INSERT INTO _ViewBase (View, BaseTable) VALUES ('MovimentiA', 'Movimenti');
INSERT INTO _ViewBase (View, BaseTable) VALUES ('OreLavoroA', 'OreLavoro');
INSERT INTO _ViewBase (View, BaseTable) VALUES ('OreDipA', 'OreDip');

-- Employees. Key: NumOrdine, the number every other table carries as
-- Dipend or Dipendente.
CREATE TABLE Dipendenti (
    Matricola INTEGER,
    Cognome TEXT(20) COLLATE NOCASE,
    Nome TEXT(20) COLLATE NOCASE,
    Indirizzo TEXT(40),
    CAP TEXT(5),
    Localita TEXT(30),
    Prov TEXT(2),
    DataNascita DATE,
    DataAssunz DATE,
    DataLic DATE,
    Qualifica TEXT(20) COLLATE NOCASE,
    Reparto TEXT(3) COLLATE NOCASE,
    NumOrdine INTEGER NOT NULL UNIQUE,
    CodOr INTEGER,
    Elastico YESNO NOT NULL DEFAULT 0,
    Ore INTEGER,
    MaxOreStrG INTEGER,
    MaxOreStrS INTEGER,
    Minuti INTEGER,
    Lunedi YESNO NOT NULL DEFAULT 0,
    Martedi YESNO NOT NULL DEFAULT 0,
    Mercoledi YESNO NOT NULL DEFAULT 0,
    Giovedi YESNO NOT NULL DEFAULT 0,
    Venerdi YESNO NOT NULL DEFAULT 0,
    Banca TEXT(6),
    ContoCorrente TEXT(12)
);
CREATE INDEX Dipendenti_Cognome ON Dipendenti (Cognome);

-- Work schedules; every employee names one by its code (Dipendenti.CodOr).
-- ArrStr, ArrOrd and Pausa are minutes as the schedules window labels them;
-- ArrInSup "S" rounds overtime up, "I" down; SabLav / DomLav "S" make
-- Saturday / Sunday a working day, "N" a rest day. Key: CodOr.
CREATE TABLE Orari (
    CodOr INTEGER NOT NULL UNIQUE,
    Descrizione TEXT(50) COLLATE NOCASE,
    ArrStr INTEGER,
    ArrInSup TEXT(1),
    ArrOrd INTEGER,
    SabLav TEXT(1),
    DomLav TEXT(1),
    Pausa INTEGER
);

-- Holidays of the company: a day is a holiday when it has a row. Key: Data.
CREATE TABLE Calendario (
    Data DATE NOT NULL UNIQUE
);

-- Reasons that label clock movements. Key: Codice. The movement register
-- lists them by description.
CREATE TABLE Causali (
    Codice INTEGER NOT NULL UNIQUE,
    Descrizione TEXT(40) COLLATE NOCASE,
    CodImput TEXT(10)
);
CREATE INDEX Causali_Descrizione ON Causali (Descrizione);

-- Clock movements: one clocking of an employee on an order, or one event of
-- the order journal (employee 0, reasons 97 opened, 98 reopened, 99 closed).
-- Key: Progr, kept apart from the row id so that correcting a number never
-- moves the row.
CREATE TABLE Movimenti (
    Progr INTEGER NOT NULL UNIQUE,
    Dipendente INTEGER,
    Terminale INTEGER DEFAULT 0,
    Data DATE,
    Causale INTEGER,
    Anno INTEGER,
    Ordine INTEGER,
    Progressivo INTEGER,
    Ora INTEGER,
    Minuti INTEGER DEFAULT 0,
    Flag INTEGER DEFAULT 0,
    DataComp DATE,
    OrdComp INTEGER,
    RepOrd TEXT(3),
    RepDip TEXT(3)
);
-- The hours calculation reads in this order; the narrower recomputations seek
-- one employee (and one order) on it.
CREATE INDEX Movimenti_Calcolo ON Movimenti
    (Dipendente, Anno, Ordine, Progressivo, Data, Ora, Minuti, Causale);
-- Ranges of days: the calculation, the purge, the fast deletion.
CREATE INDEX Movimenti_Data ON Movimenti (Data);
-- The order journal of a range of days.
CREATE INDEX Movimenti_Giornale ON Movimenti (Causale, Data);
-- One order's movements (its card, its transfer); the number alone serves the
-- registers' order box.
CREATE INDEX Movimenti_Ordine ON Movimenti (Ordine, Anno, Progressivo);
-- A movement without a reopening counter belongs to counter 0, and is stored
-- so, whichever program writes it (an older one on another workstation still
-- writes it empty): the calculation then reads in the order of
-- Movimenti_Calcolo.
CREATE TRIGGER Movimenti_NullCounterInserted AFTER INSERT ON Movimenti
WHEN NEW.Progressivo IS NULL
BEGIN
    UPDATE Movimenti SET Progressivo = 0 WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Movimenti_NullCounterUpdated AFTER UPDATE OF Progressivo ON Movimenti
WHEN NEW.Progressivo IS NULL
BEGIN
    UPDATE Movimenti SET Progressivo = 0 WHERE rowid = NEW.rowid;
END;
-- The movements stored before these triggers, once, by the upgrade that adds them.
UPDATE Movimenti SET Progressivo = 0 WHERE Progressivo IS NULL;

-- Clock movements with the employee's name, for the movement register's grid.
-- A movement stored without a reopening counter shows counter 0.
CREATE VIEW MovimentiA AS
SELECT m.rowid AS _rowid, m.Progr, m.Dipendente, d.Nome, d.Cognome, m.Terminale, m.Data,
       m.Causale, m.Anno, m.Ordine, IFNULL(m.Progressivo, 0) AS Progressivo, m.Ora, m.Minuti,
       m.Flag, m.DataComp, m.OrdComp, m.RepOrd, m.RepDip
FROM Movimenti AS m LEFT JOIN Dipendenti AS d ON d.NumOrdine = m.Dipendente;

-- Hours worked by one employee on one order on one day, rebuilt from the
-- movements by the hours calculation. Ora1 holds whole hours or a code
-- ("N " marks open work, with an empty Min1); Min1 hundredths of an hour.
-- Key: Dipend, Data, Anno, Ordine, Progressivo.
CREATE TABLE OreLavoro (
    Dipend INTEGER NOT NULL,
    Data DATE NOT NULL,
    Anno INTEGER NOT NULL,
    Ordine INTEGER NOT NULL,
    Progressivo INTEGER NOT NULL,
    Ora1 TEXT(2),
    Min1 TEXT(2),
    Ora2 TEXT DEFAULT '0',
    Min2 TEXT DEFAULT '0',
    Ora3 TEXT DEFAULT '0',
    Min3 TEXT DEFAULT '0',
    Ora4 TEXT DEFAULT '0',
    Min4 TEXT DEFAULT '0',
    PRIMARY KEY (Dipend, Data, Anno, Ordine, Progressivo)
);
-- Ranges of days: the calculation's delete, the purge, the monthly readers.
CREATE INDEX OreLavoro_Data ON OreLavoro (Data);
-- One order's hours (its transfer, the order-hours register's order box).
CREATE INDEX OreLavoro_Ordine ON OreLavoro (Ordine, Anno, Progressivo);
-- The rows that mark open work (Ora1 "N "), by order: the order-status lists
-- and the checks before closing or moving an order.
CREATE INDEX OreLavoro_Aperti ON OreLavoro (Anno, Ordine, Progressivo) WHERE rtrim(Ora1) = 'N';

-- Order hours with the employee's name, for the order-hours register.
CREATE VIEW OreLavoroA AS
SELECT o.rowid AS _rowid, o.Dipend, d.Cognome, d.Nome, o.Anno, o.Ordine, o.Progressivo,
       o.Data, o.Ora1, o.Min1
FROM OreLavoro AS o LEFT JOIN Dipendenti AS d ON d.NumOrdine = o.Dipend;

-- An employee's hours of one day in five pairs: ordinary (1), holiday (2),
-- overtime band 1 (3), overtime band 2, worked on a rest day or a holiday (4),
-- and recovery (5). Each pair is an hours field of whole hours and a second
-- field whose unit depends on the writer: hundredths of an hour from the
-- daily-hours computation, minutes from the fast month insert, the text typed
-- from the register. Ora1 may hold a one-letter absence code instead of hours.
-- Tipo is 1 on every row the system writes itself.
-- Key: Dipend, Data, Tipo.
CREATE TABLE OreDip (
    Dipend INTEGER NOT NULL,
    Data DATE NOT NULL,
    Tipo INTEGER NOT NULL,
    Ora1 TEXT,
    Min1 TEXT,
    Ora2 TEXT,
    Min2 TEXT,
    Ora3 TEXT,
    Min3 TEXT,
    Ora4 TEXT,
    Min4 TEXT,
    Ora5 TEXT,
    Min5 TEXT,
    Causale TEXT(40),
    PRIMARY KEY (Dipend, Data, Tipo)
);
-- Months of every employee: the register's selection, the fast deletion and
-- the monthly readers.
CREATE INDEX OreDip_Data ON OreDip (Data);

-- Daily hours with the employee's name, for the register's list. Rows of an
-- employee missing from Dipendenti are listed too.
CREATE VIEW OreDipA AS
SELECT o.rowid AS _rowid, o.Dipend, d.Cognome, d.Nome, o.Tipo, o.Data, o.Ora1, o.Min1, o.Ora2,
       o.Min2, o.Ora3, o.Min3, o.Ora4, o.Min4, o.Ora5, o.Min5, o.Causale
FROM OreDip AS o LEFT JOIN Dipendenti AS d ON d.NumOrdine = o.Dipend;

-- Production orders: one row per order and reopening. A row added without
-- Chiuso is open. Key: Anno, Numero, Progressivo.
CREATE TABLE Ordini (
    Anno INTEGER NOT NULL,
    Numero INTEGER NOT NULL,
    Progressivo INTEGER NOT NULL,
    Descrizione TEXT(40) COLLATE NOCASE,
    Chiuso YESNO NOT NULL DEFAULT 0,
    Data DATE,
    Reparto TEXT(3) COLLATE NOCASE,
    PRIMARY KEY (Anno, Numero, Progressivo)
);

-- Price list: one row per product line of a printed listing imported from a
-- text file. Rows are only appended; there is no key.
CREATE TABLE Listino (
    Codice TEXT(26),
    Descrizione TEXT(15),
    Prezzo CURRENCY
);

-- Time-card rows kept in the company database (apart from the work area's
-- scratch table of the same name). The purge deletes an employee range's
-- rows of a range of days.
CREATE TABLE Cartellino (
    Data DATE,
    Dipend INTEGER,
    Anno INTEGER,
    Ordine INTEGER,
    Progressivo INTEGER,
    Reparto TEXT(3),
    OraE1 INTEGER, MinE1 INTEGER, OraU1 INTEGER, MinU1 INTEGER,
    OraE2 INTEGER, MinE2 INTEGER, OraU2 INTEGER, MinU2 INTEGER,
    OraE3 INTEGER, MinE3 INTEGER, OraU3 INTEGER, MinU3 INTEGER,
    OraE4 INTEGER, MinE4 INTEGER, OraU4 INTEGER, MinU4 INTEGER,
    OraE5 INTEGER, MinE5 INTEGER, OraU5 INTEGER, MinU5 INTEGER
);
CREATE INDEX Cartellino_Dipend ON Cartellino (Dipend, Data);

