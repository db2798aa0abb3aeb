-- Tables of a rule book ("Reglement.ldb"). The program reads them by position, so the
-- column order matters more than the names. Shared by the shipped rule books and the
-- rule-book fixtures of the tests.

CREATE TABLE Descriptor (
    magic    INTEGER,
    version  VARCHAR(128),   -- the rule book's date, e.g. '01.12.2026'
    rdPasswd VARCHAR(16),
    wrPasswd VARCHAR(16)
);

-- The exercise catalogue: number (four digits, the first is the discipline, then one or
-- two lower-case letters), text and value in points.
CREATE TABLE uebungen (
    Nr     VARCHAR(8) PRIMARY KEY,
    Text   VARCHAR(128),
    Ziffer REAL
);

-- Number of exercises per discipline and age class; for the pairs also the minimum and
-- maximum number of exercises on one wheel (0: no limit).
CREATE TABLE Figures (
    diszi     CHAR(1),
    ak        CHAR(1),
    anzahl    INTEGER,
    reserve   INTEGER,
    minEinRad INTEGER,
    maxEinRad INTEGER
);

-- Standing turns and single exercises: a number above 999 is an exercise number or its
-- leading part; a number of 999 or less is the limit entry of the discipline named by its
-- first digit, whose last digit is the allowed count.
CREATE TABLE Standdrehungen (Nr VARCHAR(8));
CREATE TABLE einzeln (Nr VARCHAR(8));

-- Age classes with their age band; diszi '0' rows hold in every discipline. A positive
-- anzahl is the number of riders of one sheet that the row may admit besides the
-- ordinary classes. Rows are read in the order they were inserted.
CREATE TABLE Altersklassen (
    Ak       CHAR(1),
    minAlter INTEGER,
    maxAlter INTEGER,
    diszi    CHAR(1),
    anzahl   INTEGER,
    nameM    VARCHAR(32),
    nameW    VARCHAR(32)
);

CREATE TABLE Disziplinen (
    art  CHAR(1),
    name VARCHAR(64)
);

-- An exercise that must be followed by one of up to six exercise groups (0: none).
CREATE TABLE Folgeuebungen (
    Nr VARCHAR(8),
    f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 INTEGER, f5 INTEGER, f6 INTEGER
);

-- Tactical values of an exercise by the number of riders doing it.
CREATE TABLE taktisch (
    Nr     VARCHAR(8),
    anzahl INTEGER,
    Ziffer REAL
);
