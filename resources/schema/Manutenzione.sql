-- Maintenance log of the data area: one row per compaction ("CM"), safety
-- copy ("CP") or repair ("RP") of a company database. Rows are written field
-- by field in this order. Dates are ISO text 'YYYY-MM-DD'.

CREATE TABLE Manutenzione (
    DataOperazione DATE,
    Operazione TEXT(2),
    Esito TEXT(80),
    DataRegistrazione DATE
);
