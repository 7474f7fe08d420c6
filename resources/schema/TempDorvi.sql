-- Scratch database of a workstation's work area: the working tables of the
-- time cards. Made on first use; each card build empties the tables it fills,
-- so they hold the last card built on this workstation. The connection that
-- builds cards attaches the working company's database, whose OreLavoro and
-- OreDip are then read (and OreDip written) under their own names.
-- Dates are ISO text 'YYYY-MM-DD'. No table has a key: a card row is found by
-- its day, employee and order.

-- One line of a time card: a day (of an employee, and of an order on the
-- order cards) with five entry/exit pairs of clock times. A slot that no
-- movement filled is Null; readers take Null and hour 0 alike as no time.
CREATE TABLE Cartellino (
    Data DATE,
    Dipend INTEGER,
    Anno INTEGER,
    Ordine INTEGER,
    Progressivo INTEGER,
    Reparto TEXT,
    OraE1 INTEGER, MinE1 INTEGER, OraU1 INTEGER, MinU1 INTEGER,
    OraE2 INTEGER, MinE2 INTEGER, OraU2 INTEGER, MinU2 INTEGER,
    OraE3 INTEGER, MinE3 INTEGER, OraU3 INTEGER, MinU3 INTEGER,
    OraE4 INTEGER, MinE4 INTEGER, OraU4 INTEGER, MinU4 INTEGER,
    OraE5 INTEGER, MinE5 INTEGER, OraU5 INTEGER, MinU5 INTEGER
);
CREATE INDEX Cartellino_Riga ON Cartellino (Data, Dipend, Anno, Ordine, Progressivo);

-- One printed row of a time card, read by the report files. Every writer
-- fills the fields it needs; text fields take the empty text.
CREATE TABLE StaCart (
    Dipendente INTEGER,
    Cognome TEXT,
    Nome TEXT,
    RepTest TEXT,
    Data DATE,
    GioSet TEXT,
    Anno INTEGER,
    Ordine INTEGER,
    Progressivo INTEGER,
    Inizio1 TEXT, Fine1 TEXT,
    Inizio2 TEXT, Fine2 TEXT,
    Inizio3 TEXT, Fine3 TEXT,
    Inizio4 TEXT, Fine4 TEXT,
    Inizio5 TEXT, Fine5 TEXT,
    OraErr TEXT,
    TotOre REAL,
    RepRiga TEXT
);

-- One day of one employee's hour card.
CREATE TABLE CartLav (
    Data DATE,
    Dipend INTEGER
);
CREATE INDEX CartLav_Riga ON CartLav (Dipend, Data);
