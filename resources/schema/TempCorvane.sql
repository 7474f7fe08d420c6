-- Scratch database of a workstation's work area, copied from its template in
-- the Upgrade folder at every start. Dates are ISO text 'YYYY-MM-DD'.

-- The month of the vertical attendance sheet: one row per employee and
-- calendar day, the five hours pairs of OreDip copied as they are stored
-- (the number 0 in all ten fields on a day without a row). Each run of the
-- sheet empties and refills it; it needs no key.
CREATE TABLE OreLav (
    Dipend INTEGER,
    Data DATE,
    Ora1 TEXT,
    Min1 TEXT,
    Ora2 TEXT,
    Min2 TEXT,
    Ora3 TEXT,
    Min3 TEXT,
    Ora4 TEXT,
    Min4 TEXT,
    Ora5 TEXT,
    Min5 TEXT
);
