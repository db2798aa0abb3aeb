-- Copies the texts of this language from the catalogue into the rule book.
-- Run after schema.sql and catalogue.sql.

INSERT INTO Disziplinen (art, name) SELECT art, de FROM src_disziplinen ORDER BY art;

-- Keeps the catalogue's row order: the program reads the age classes in file order.
INSERT INTO Altersklassen (Ak, minAlter, maxAlter, diszi, anzahl, nameM, nameW)
    SELECT Ak, minAlter, maxAlter, diszi, anzahl, deM, deW FROM src_altersklassen ORDER BY rowid;

INSERT INTO uebungen (Nr, Text, Ziffer) SELECT Nr, de, Ziffer FROM src_uebungen ORDER BY Nr;
