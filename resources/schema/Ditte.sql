-- Company register of the data area: one row per company.
-- Yes/No fields hold -1 (Yes) or 0 (No).

-- Key: Denominazione; a second company with the same name is a duplicate key.
CREATE TABLE ElencoDitte (
    Denominazione TEXT(40) COLLATE NOCASE NOT NULL UNIQUE,
    Directory TEXT(255),
    Decimali YESNO NOT NULL DEFAULT 0,
    Euro YESNO NOT NULL DEFAULT 0,
    NonAggio YESNO NOT NULL DEFAULT 0
);
