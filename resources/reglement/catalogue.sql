-- The rule-book catalogue shipped with the program.
--
-- This is the project's own, representative catalogue: numbers, texts and values are made
-- up for this program and are NOT the official catalogue of any federation. It covers
-- every discipline with enough exercises for real routine sheets: exercise groups with
-- several variants, the final figures 1301 and 2250, the pairs on two wheels (up to 2260)
-- and on one wheel (from 2261 on), standing turns, single exercises, required follow-up
-- exercises and tactical values.
--
-- The language-specific texts go into temporary source tables; DE.sql and GB.sql copy the
-- texts of their language into the rule book. Run after schema.sql.

INSERT INTO Descriptor (magic, version, rdPasswd, wrPasswd) VALUES (640925, '01.12.2026', '', '');

CREATE TEMP TABLE src_disziplinen (art CHAR(1), de TEXT, gb TEXT);
INSERT INTO src_disziplinen VALUES
    ('1', '1er Kunst',  'Single artistic cycling'),
    ('2', '2er Kunst',  'Pairs artistic cycling'),
    ('4', '4er Kunst',  'Artistic cycling, four riders'),
    ('5', '4er Einrad', 'Unicycling, four riders'),
    ('6', '6er Kunst',  'Artistic cycling, six riders'),
    ('7', '6er Einrad', 'Unicycling, six riders');

-- Elite is open from 15 on, so a rider of 15 to 18 fits two classes. In the four- and
-- six-rider disciplines "Schüler A" admits one (two) riders of 15 or 16 besides.
CREATE TEMP TABLE src_altersklassen (
    Ak CHAR(1), minAlter INTEGER, maxAlter INTEGER, diszi CHAR(1), anzahl INTEGER,
    deM TEXT, deW TEXT, gbM TEXT, gbW TEXT);
INSERT INTO src_altersklassen VALUES
    ('1',  3,  8, '0', 0, 'Schüler D',       'Schülerinnen D',  'Boys D',       'Girls D'),
    ('2',  9, 10, '0', 0, 'Schüler C',       'Schülerinnen C',  'Boys C',       'Girls C'),
    ('3', 11, 12, '0', 0, 'Schüler B',       'Schülerinnen B',  'Boys B',       'Girls B'),
    ('4', 13, 14, '0', 0, 'Schüler A',       'Schülerinnen A',  'Boys A',       'Girls A'),
    ('4', 15, 16, '4', 1, 'Schüler A',       'Schülerinnen A',  'Boys A',       'Girls A'),
    ('4', 15, 16, '6', 2, 'Schüler A',       'Schülerinnen A',  'Boys A',       'Girls A'),
    ('5', 15, 16, '0', 0, 'Jugend männlich', 'Jugend weiblich', 'Youth men',    'Youth women'),
    ('6', 17, 18, '0', 0, 'Junioren',        'Juniorinnen',     'Junior men',   'Junior women'),
    ('7', 15, 70, '0', 0, 'Elite Männer',    'Elite Frauen',    'Elite men',    'Elite women');

INSERT INTO Figures (diszi, ak, anzahl, reserve, minEinRad, maxEinRad) VALUES
    ('1', '1', 25, 0,  0,  0),
    ('1', '2', 25, 0,  0,  0),
    ('1', '3', 25, 0,  0,  0),
    ('1', '4', 25, 0,  0,  0),
    ('1', '5', 25, 0,  0,  0),
    ('1', '6', 30, 0,  0,  0),
    ('1', '7', 30, 0,  0,  0),
    ('2', '1', 20, 0,  4, 12),
    ('2', '2', 20, 0,  4, 12),
    ('2', '3', 20, 0,  4, 12),
    ('2', '4', 20, 0,  4, 12),
    ('2', '5', 20, 0,  4, 12),
    ('2', '6', 25, 0,  8, 15),
    ('2', '7', 25, 0,  8, 15),
    ('4', '1', 25, 0,  0,  0),
    ('4', '2', 25, 0,  0,  0),
    ('4', '3', 25, 0,  0,  0),
    ('4', '4', 25, 0,  0,  0),
    ('4', '5', 25, 0,  0,  0),
    ('4', '6', 25, 0,  0,  0),
    ('4', '7', 25, 0,  0,  0),
    ('5', '1', 25, 0,  0,  0),
    ('5', '2', 25, 0,  0,  0),
    ('5', '3', 25, 0,  0,  0),
    ('5', '4', 25, 0,  0,  0),
    ('5', '5', 25, 0,  0,  0),
    ('5', '6', 25, 0,  0,  0),
    ('5', '7', 25, 0,  0,  0),
    ('6', '1', 25, 0,  0,  0),
    ('6', '2', 25, 0,  0,  0),
    ('6', '3', 25, 0,  0,  0),
    ('6', '4', 25, 0,  0,  0),
    ('6', '5', 25, 0,  0,  0),
    ('6', '6', 25, 0,  0,  0),
    ('6', '7', 25, 0,  0,  0),
    ('7', '1', 25, 0,  0,  0),
    ('7', '2', 25, 0,  0,  0),
    ('7', '3', 25, 0,  0,  0),
    ('7', '4', 25, 0,  0,  0),
    ('7', '5', 25, 0,  0,  0),
    ('7', '6', 25, 0,  0,  0),
    ('7', '7', 25, 0,  0,  0);

-- Standing turns per discipline, and the limit entry (last digit = allowed count).
INSERT INTO Standdrehungen (Nr) VALUES
    ('1020'), ('1021'), ('1022'), ('12'),
    ('2030'), ('2031'), ('2275'), ('23'),
    ('4020'), ('42'),
    ('5020'), ('52'),
    ('6020'), ('62'),
    ('7020'), ('72');

-- Single exercises (new rules only); '2034a' counts only the forward variant.
INSERT INTO einzeln (Nr) VALUES
    ('2034a'), ('2035'), ('22'),
    ('4028'), ('4029'), ('43'),
    ('5028'), ('5029'), ('53'),
    ('6028'), ('6029'), ('64'),
    ('7028'), ('7029'), ('74');

-- Exercises that must be followed by one of the listed exercise groups.
INSERT INTO Folgeuebungen (Nr, f1, f2, f3, f4, f5, f6) VALUES
    ('1030a', 1031, 1032, 0, 0, 0, 0),
    ('1030b', 1031, 0,    0, 0, 0, 0),
    ('2010b', 2011, 0,    0, 0, 0, 0),
    ('2262a', 2263, 2264, 0, 0, 0, 0),
    ('4015a', 4016, 4017, 4018, 0, 0, 0),
    ('5015a', 5016, 5017, 0, 0, 0, 0),
    ('6015a', 6016, 6017, 6018, 0, 0, 0),
    ('7015a', 7016, 0,    0, 0, 0, 0);

-- Tactical values of some formations by the number of riders in them.
INSERT INTO taktisch (Nr, anzahl, Ziffer) VALUES
    ('4001a', 2, 0.50), ('4001a', 3, 1.00), ('4001a', 4, 1.50),
    ('5001a', 2, 0.40), ('5001a', 3, 0.80), ('5001a', 4, 1.20),
    ('6001a', 2, 0.50), ('6001a', 4, 1.00), ('6001a', 6, 2.00),
    ('7001a', 2, 0.40), ('7001a', 4, 0.80), ('7001a', 6, 1.60);

-- The exercises. Values are in points.
CREATE TEMP TABLE src_uebungen (Nr VARCHAR(8), Ziffer REAL, de TEXT, gb TEXT);

-- Single artistic cycling: groups 1001 to 1036, final figure 1301
INSERT INTO src_uebungen VALUES ('1001a',   0.60, 'Fahrt im Sattel vorwärts', 'Ride in the saddle forwards');
INSERT INTO src_uebungen VALUES ('1001b',   1.40, 'Fahrt im Sattel rückwärts', 'Ride in the saddle backwards');
INSERT INTO src_uebungen VALUES ('1001c',   2.10, 'Fahrt im Sattel freihändig', 'Ride in the saddle no hands');
INSERT INTO src_uebungen VALUES ('1001d',   2.70, 'Fahrt im Sattel einhändig rückwärts', 'Ride in the saddle one hand backwards');
INSERT INTO src_uebungen VALUES ('1002a',   1.00, 'Damensitz vorwärts', 'Side-saddle ride forwards');
INSERT INTO src_uebungen VALUES ('1002b',   1.80, 'Damensitz rückwärts', 'Side-saddle ride backwards');
INSERT INTO src_uebungen VALUES ('1002c',   2.50, 'Damensitz freihändig', 'Side-saddle ride no hands');
INSERT INTO src_uebungen VALUES ('1003a',   1.60, 'Lenkersitz vorwärts', 'Seat on the handlebar forwards');
INSERT INTO src_uebungen VALUES ('1003b',   2.40, 'Lenkersitz rückwärts', 'Seat on the handlebar backwards');
INSERT INTO src_uebungen VALUES ('1003c',   3.10, 'Lenkersitz freihändig', 'Seat on the handlebar no hands');
INSERT INTO src_uebungen VALUES ('1004a',   1.40, 'Rahmensitz vorwärts', 'Seat on the frame forwards');
INSERT INTO src_uebungen VALUES ('1004b',   2.20, 'Rahmensitz rückwärts', 'Seat on the frame backwards');
INSERT INTO src_uebungen VALUES ('1005a',   3.00, 'Sattelstand vorwärts', 'Stand on the saddle forwards');
INSERT INTO src_uebungen VALUES ('1005b',   3.80, 'Sattelstand rückwärts', 'Stand on the saddle backwards');
INSERT INTO src_uebungen VALUES ('1005c',   4.50, 'Sattelstand freihändig', 'Stand on the saddle no hands');
INSERT INTO src_uebungen VALUES ('1005d',   5.10, 'Sattelstand einhändig rückwärts', 'Stand on the saddle one hand backwards');
INSERT INTO src_uebungen VALUES ('1006a',   2.40, 'Rahmenstand vorwärts', 'Stand on the frame forwards');
INSERT INTO src_uebungen VALUES ('1006b',   3.20, 'Rahmenstand rückwärts', 'Stand on the frame backwards');
INSERT INTO src_uebungen VALUES ('1006c',   3.90, 'Rahmenstand freihändig', 'Stand on the frame no hands');
INSERT INTO src_uebungen VALUES ('1007a',   2.00, 'Pedalstand vorwärts', 'Stand on the pedals forwards');
INSERT INTO src_uebungen VALUES ('1007b',   2.80, 'Pedalstand rückwärts', 'Stand on the pedals backwards');
INSERT INTO src_uebungen VALUES ('1008a',   4.20, 'Lenkerstand vorwärts', 'Stand on the handlebar forwards');
INSERT INTO src_uebungen VALUES ('1008b',   5.00, 'Lenkerstand rückwärts', 'Stand on the handlebar backwards');
INSERT INTO src_uebungen VALUES ('1008c',   5.70, 'Lenkerstand freihändig', 'Stand on the handlebar no hands');
INSERT INTO src_uebungen VALUES ('1009a',   2.60, 'Kniestand im Sattel vorwärts', 'Kneel in the saddle forwards');
INSERT INTO src_uebungen VALUES ('1009b',   3.40, 'Kniestand im Sattel rückwärts', 'Kneel in the saddle backwards');
INSERT INTO src_uebungen VALUES ('1010a',   3.40, 'Kniestand auf dem Lenker vorwärts', 'Kneel on the handlebar forwards');
INSERT INTO src_uebungen VALUES ('1010b',   4.20, 'Kniestand auf dem Lenker rückwärts', 'Kneel on the handlebar backwards');
INSERT INTO src_uebungen VALUES ('1011a',   1.20, 'Spitzkehre vorwärts', 'Hairpin turn forwards');
INSERT INTO src_uebungen VALUES ('1011b',   2.00, 'Spitzkehre rückwärts', 'Hairpin turn backwards');
INSERT INTO src_uebungen VALUES ('1011c',   2.70, 'Spitzkehre freihändig', 'Hairpin turn no hands');
INSERT INTO src_uebungen VALUES ('1012a',   1.10, 'Achterfahrt vorwärts', 'Figure of eight forwards');
INSERT INTO src_uebungen VALUES ('1012b',   1.90, 'Achterfahrt rückwärts', 'Figure of eight backwards');
INSERT INTO src_uebungen VALUES ('1012ab',  2.30, 'Achterfahrt vorwärts und rückwärts', 'Figure of eight forwards and backwards');
INSERT INTO src_uebungen VALUES ('1013a',   1.80, 'Kreisfahrt im Seitsitz vorwärts', 'Circle in side seat forwards');
INSERT INTO src_uebungen VALUES ('1013b',   2.60, 'Kreisfahrt im Seitsitz rückwärts', 'Circle in side seat backwards');
INSERT INTO src_uebungen VALUES ('1014a',   5.00, 'Schulterstand vorwärts', 'Shoulder stand forwards');
INSERT INTO src_uebungen VALUES ('1014b',   5.80, 'Schulterstand rückwärts', 'Shoulder stand backwards');
INSERT INTO src_uebungen VALUES ('1015a',   6.00, 'Handstand auf dem Lenker vorwärts', 'Handstand on the handlebar forwards');
INSERT INTO src_uebungen VALUES ('1015b',   6.80, 'Handstand auf dem Lenker rückwärts', 'Handstand on the handlebar backwards');
INSERT INTO src_uebungen VALUES ('1016a',   2.20, 'Steigerfahrt vorwärts', 'Rear-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('1016b',   3.00, 'Steigerfahrt rückwärts', 'Rear-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('1016c',   3.70, 'Steigerfahrt freihändig', 'Rear-wheel ride no hands');
INSERT INTO src_uebungen VALUES ('1016d',   4.30, 'Steigerfahrt einhändig rückwärts', 'Rear-wheel ride one hand backwards');
INSERT INTO src_uebungen VALUES ('1017a',   2.80, 'Steiger im Sattel vorwärts', 'Rear-wheel ride seated forwards');
INSERT INTO src_uebungen VALUES ('1017b',   3.60, 'Steiger im Sattel rückwärts', 'Rear-wheel ride seated backwards');
INSERT INTO src_uebungen VALUES ('1017c',   4.30, 'Steiger im Sattel freihändig', 'Rear-wheel ride seated no hands');
INSERT INTO src_uebungen VALUES ('1018a',   3.60, 'Steiger im Lenkersitz vorwärts', 'Rear-wheel ride in handlebar seat forwards');
INSERT INTO src_uebungen VALUES ('1018b',   4.40, 'Steiger im Lenkersitz rückwärts', 'Rear-wheel ride in handlebar seat backwards');
INSERT INTO src_uebungen VALUES ('1019a',   3.20, 'Steigerkreis vorwärts', 'Rear-wheel circle forwards');
INSERT INTO src_uebungen VALUES ('1019b',   4.00, 'Steigerkreis rückwärts', 'Rear-wheel circle backwards');
INSERT INTO src_uebungen VALUES ('1019ab',  4.40, 'Steigerkreis vorwärts und rückwärts', 'Rear-wheel circle forwards and backwards');
INSERT INTO src_uebungen VALUES ('1020a',   2.50, 'Standdrehung im Sattel vorwärts', 'Standing turn in the saddle forwards');
INSERT INTO src_uebungen VALUES ('1020b',   3.30, 'Standdrehung im Sattel rückwärts', 'Standing turn in the saddle backwards');
INSERT INTO src_uebungen VALUES ('1021a',   3.80, 'Standdrehung im Steiger vorwärts', 'Standing turn on the rear wheel forwards');
INSERT INTO src_uebungen VALUES ('1021b',   4.60, 'Standdrehung im Steiger rückwärts', 'Standing turn on the rear wheel backwards');
INSERT INTO src_uebungen VALUES ('1022a',   4.00, 'Standdrehung auf dem Rahmen vorwärts', 'Standing turn on the frame forwards');
INSERT INTO src_uebungen VALUES ('1022b',   4.80, 'Standdrehung auf dem Rahmen rückwärts', 'Standing turn on the frame backwards');
INSERT INTO src_uebungen VALUES ('1023a',   3.00, 'Vorderradfahrt vorwärts', 'Front-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('1023b',   3.80, 'Vorderradfahrt rückwärts', 'Front-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('1023c',   4.50, 'Vorderradfahrt freihändig', 'Front-wheel ride no hands');
INSERT INTO src_uebungen VALUES ('1024a',   5.20, 'Vorderrad im Lenkerstand vorwärts', 'Front-wheel ride standing on the handlebar forwards');
INSERT INTO src_uebungen VALUES ('1024b',   6.00, 'Vorderrad im Lenkerstand rückwärts', 'Front-wheel ride standing on the handlebar backwards');
INSERT INTO src_uebungen VALUES ('1025a',   2.90, 'Sprung auf den Sattel vorwärts', 'Jump onto the saddle forwards');
INSERT INTO src_uebungen VALUES ('1025b',   3.70, 'Sprung auf den Sattel rückwärts', 'Jump onto the saddle backwards');
INSERT INTO src_uebungen VALUES ('1026a',   1.50, 'Übersteiger vorwärts', 'Leg-over forwards');
INSERT INTO src_uebungen VALUES ('1026b',   2.30, 'Übersteiger rückwärts', 'Leg-over backwards');
INSERT INTO src_uebungen VALUES ('1026c',   3.00, 'Übersteiger freihändig', 'Leg-over no hands');
INSERT INTO src_uebungen VALUES ('1027a',   4.40, 'Kehrtwende im Steiger vorwärts', 'About-turn on the rear wheel forwards');
INSERT INTO src_uebungen VALUES ('1027b',   5.20, 'Kehrtwende im Steiger rückwärts', 'About-turn on the rear wheel backwards');
INSERT INTO src_uebungen VALUES ('1028a',   1.30, 'Rückwärtssitz vorwärts', 'Seat facing backwards forwards');
INSERT INTO src_uebungen VALUES ('1028b',   2.10, 'Rückwärtssitz rückwärts', 'Seat facing backwards backwards');
INSERT INTO src_uebungen VALUES ('1029a',   4.80, 'Lenkerkreisel vorwärts', 'Handlebar spin forwards');
INSERT INTO src_uebungen VALUES ('1029b',   5.60, 'Lenkerkreisel rückwärts', 'Handlebar spin backwards');
INSERT INTO src_uebungen VALUES ('1030a',   3.50, 'Aufsteiger aus dem Stand vorwärts', 'Rise from standing into rear-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('1030b',   4.30, 'Aufsteiger aus dem Stand rückwärts', 'Rise from standing into rear-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('1031a',   2.70, 'Abfahrt in den Sattelstand vorwärts', 'Descent into saddle stand forwards');
INSERT INTO src_uebungen VALUES ('1031b',   3.50, 'Abfahrt in den Sattelstand rückwärts', 'Descent into saddle stand backwards');
INSERT INTO src_uebungen VALUES ('1032a',   2.30, 'Abfahrt in den Lenkersitz vorwärts', 'Descent into handlebar seat forwards');
INSERT INTO src_uebungen VALUES ('1032b',   3.10, 'Abfahrt in den Lenkersitz rückwärts', 'Descent into handlebar seat backwards');
INSERT INTO src_uebungen VALUES ('1033a',   1.90, 'Fahrt ohne Pedale vorwärts', 'Ride without pedals forwards');
INSERT INTO src_uebungen VALUES ('1033b',   2.70, 'Fahrt ohne Pedale rückwärts', 'Ride without pedals backwards');
INSERT INTO src_uebungen VALUES ('1033c',   3.40, 'Fahrt ohne Pedale freihändig', 'Ride without pedals no hands');
INSERT INTO src_uebungen VALUES ('1034a',   4.60, 'Waage auf dem Sattel vorwärts', 'Scale on the saddle forwards');
INSERT INTO src_uebungen VALUES ('1034b',   5.40, 'Waage auf dem Sattel rückwärts', 'Scale on the saddle backwards');
INSERT INTO src_uebungen VALUES ('1035a',   3.90, 'Wechselsprung vorwärts', 'Change jump forwards');
INSERT INTO src_uebungen VALUES ('1035b',   4.70, 'Wechselsprung rückwärts', 'Change jump backwards');
INSERT INTO src_uebungen VALUES ('1036a',   5.50, 'Drehsprung vorwärts', 'Turning jump forwards');
INSERT INTO src_uebungen VALUES ('1036b',   6.30, 'Drehsprung rückwärts', 'Turning jump backwards');
INSERT INTO src_uebungen VALUES ('1301a',   3.00, 'Schlußfigur vorwärts', 'Final figure forwards');
INSERT INTO src_uebungen VALUES ('1301b',   3.80, 'Schlußfigur rückwärts', 'Final figure backwards');
INSERT INTO src_uebungen VALUES ('1301c',   4.50, 'Schlußfigur freihändig', 'Final figure no hands');
INSERT INTO src_uebungen VALUES ('1301ab',  4.20, 'Schlußfigur vorwärts und rückwärts', 'Final figure forwards and backwards');

-- Pairs artistic cycling on two wheels: groups 2001 to 2035, final figure 2250
INSERT INTO src_uebungen VALUES ('2001a',   1.20, 'Paarfahrt nebeneinander vorwärts', 'Pair ride side by side forwards');
INSERT INTO src_uebungen VALUES ('2001b',   2.00, 'Paarfahrt nebeneinander rückwärts', 'Pair ride side by side backwards');
INSERT INTO src_uebungen VALUES ('2001c',   2.70, 'Paarfahrt nebeneinander freihändig', 'Pair ride side by side no hands');
INSERT INTO src_uebungen VALUES ('2002a',   4.90, 'Paarfahrt hintereinander vorwärts', 'Pair ride in line forwards');
INSERT INTO src_uebungen VALUES ('2002b',   5.70, 'Paarfahrt hintereinander rückwärts', 'Pair ride in line backwards');
INSERT INTO src_uebungen VALUES ('2003a',   4.50, 'Schulterstand des Partners vorwärts', 'Partner in shoulder stand forwards');
INSERT INTO src_uebungen VALUES ('2003b',   5.30, 'Schulterstand des Partners rückwärts', 'Partner in shoulder stand backwards');
INSERT INTO src_uebungen VALUES ('2004a',   4.10, 'Sitz auf dem Lenker des Partners vorwärts', 'Seat on the partner''s handlebar forwards');
INSERT INTO src_uebungen VALUES ('2004b',   4.90, 'Sitz auf dem Lenker des Partners rückwärts', 'Seat on the partner''s handlebar backwards');
INSERT INTO src_uebungen VALUES ('2004c',   5.60, 'Sitz auf dem Lenker des Partners freihändig', 'Seat on the partner''s handlebar no hands');
INSERT INTO src_uebungen VALUES ('2005a',   3.70, 'Stand auf dem Rahmen des Partners vorwärts', 'Stand on the partner''s frame forwards');
INSERT INTO src_uebungen VALUES ('2005b',   4.50, 'Stand auf dem Rahmen des Partners rückwärts', 'Stand on the partner''s frame backwards');
INSERT INTO src_uebungen VALUES ('2006a',   3.30, 'Kreuzfahrt vorwärts', 'Crossing ride forwards');
INSERT INTO src_uebungen VALUES ('2006b',   4.10, 'Kreuzfahrt rückwärts', 'Crossing ride backwards');
INSERT INTO src_uebungen VALUES ('2007a',   2.90, 'Spiegelfahrt vorwärts', 'Mirror ride forwards');
INSERT INTO src_uebungen VALUES ('2007b',   3.70, 'Spiegelfahrt rückwärts', 'Mirror ride backwards');
INSERT INTO src_uebungen VALUES ('2007c',   4.40, 'Spiegelfahrt freihändig', 'Mirror ride no hands');
INSERT INTO src_uebungen VALUES ('2008a',   2.50, 'Handfassung im Kreis vorwärts', 'Circle holding hands forwards');
INSERT INTO src_uebungen VALUES ('2008b',   3.30, 'Handfassung im Kreis rückwärts', 'Circle holding hands backwards');
INSERT INTO src_uebungen VALUES ('2009a',   2.10, 'Brücke vorwärts', 'Bridge forwards');
INSERT INTO src_uebungen VALUES ('2009b',   2.90, 'Brücke rückwärts', 'Bridge backwards');
INSERT INTO src_uebungen VALUES ('2010a',   1.70, 'Übergabe vorwärts', 'Hand-over forwards');
INSERT INTO src_uebungen VALUES ('2010b',   2.50, 'Übergabe rückwärts', 'Hand-over backwards');
INSERT INTO src_uebungen VALUES ('2010c',   3.20, 'Übergabe freihändig', 'Hand-over no hands');
INSERT INTO src_uebungen VALUES ('2011a',   1.30, 'Wechsel auf das Partnerrad vorwärts', 'Change onto the partner''s cycle forwards');
INSERT INTO src_uebungen VALUES ('2011b',   2.10, 'Wechsel auf das Partnerrad rückwärts', 'Change onto the partner''s cycle backwards');
INSERT INTO src_uebungen VALUES ('2012a',   5.00, 'Doppelstand vorwärts', 'Double stand forwards');
INSERT INTO src_uebungen VALUES ('2012b',   5.80, 'Doppelstand rückwärts', 'Double stand backwards');
INSERT INTO src_uebungen VALUES ('2013a',   4.60, 'Fahne vorwärts', 'Flag forwards');
INSERT INTO src_uebungen VALUES ('2013b',   5.40, 'Fahne rückwärts', 'Flag backwards');
INSERT INTO src_uebungen VALUES ('2013c',   6.10, 'Fahne freihändig', 'Flag no hands');
INSERT INTO src_uebungen VALUES ('2014a',   4.20, 'Schulterfahrt vorwärts', 'Shoulder ride forwards');
INSERT INTO src_uebungen VALUES ('2014b',   5.00, 'Schulterfahrt rückwärts', 'Shoulder ride backwards');
INSERT INTO src_uebungen VALUES ('2015a',   3.80, 'Sattelstand zu zweit vorwärts', 'Saddle stand in pairs forwards');
INSERT INTO src_uebungen VALUES ('2015b',   4.60, 'Sattelstand zu zweit rückwärts', 'Saddle stand in pairs backwards');
INSERT INTO src_uebungen VALUES ('2016a',   3.40, 'Lenkerstand zu zweit vorwärts', 'Handlebar stand in pairs forwards');
INSERT INTO src_uebungen VALUES ('2016b',   4.20, 'Lenkerstand zu zweit rückwärts', 'Handlebar stand in pairs backwards');
INSERT INTO src_uebungen VALUES ('2016c',   4.90, 'Lenkerstand zu zweit freihändig', 'Handlebar stand in pairs no hands');
INSERT INTO src_uebungen VALUES ('2017a',   3.00, 'Doppelsteiger vorwärts', 'Double rear-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('2017b',   3.80, 'Doppelsteiger rückwärts', 'Double rear-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('2018a',   2.60, 'Steiger mit Partner im Sitz vorwärts', 'Rear-wheel ride with seated partner forwards');
INSERT INTO src_uebungen VALUES ('2018b',   3.40, 'Steiger mit Partner im Sitz rückwärts', 'Rear-wheel ride with seated partner backwards');
INSERT INTO src_uebungen VALUES ('2019a',   2.20, 'Steigerkreis zu zweit vorwärts', 'Rear-wheel circle in pairs forwards');
INSERT INTO src_uebungen VALUES ('2019b',   3.00, 'Steigerkreis zu zweit rückwärts', 'Rear-wheel circle in pairs backwards');
INSERT INTO src_uebungen VALUES ('2019c',   3.70, 'Steigerkreis zu zweit freihändig', 'Rear-wheel circle in pairs no hands');
INSERT INTO src_uebungen VALUES ('2020a',   1.80, 'Gegenfahrt vorwärts', 'Counter ride forwards');
INSERT INTO src_uebungen VALUES ('2020b',   2.60, 'Gegenfahrt rückwärts', 'Counter ride backwards');
INSERT INTO src_uebungen VALUES ('2021a',   1.40, 'Pyramide vorwärts', 'Pyramid forwards');
INSERT INTO src_uebungen VALUES ('2021b',   2.20, 'Pyramide rückwärts', 'Pyramid backwards');
INSERT INTO src_uebungen VALUES ('2022a',   5.10, 'Stern zu zweit vorwärts', 'Star in pairs forwards');
INSERT INTO src_uebungen VALUES ('2022b',   5.90, 'Stern zu zweit rückwärts', 'Star in pairs backwards');
INSERT INTO src_uebungen VALUES ('2022c',   6.60, 'Stern zu zweit freihändig', 'Star in pairs no hands');
INSERT INTO src_uebungen VALUES ('2023a',   4.70, 'Kettenfahrt vorwärts', 'Chain ride forwards');
INSERT INTO src_uebungen VALUES ('2023b',   5.50, 'Kettenfahrt rückwärts', 'Chain ride backwards');
INSERT INTO src_uebungen VALUES ('2024a',   4.30, 'Tragfahrt vorwärts', 'Carrying ride forwards');
INSERT INTO src_uebungen VALUES ('2024b',   5.10, 'Tragfahrt rückwärts', 'Carrying ride backwards');
INSERT INTO src_uebungen VALUES ('2025a',   3.90, 'Kniestand auf dem Rahmen des Partners vorwärts', 'Kneel on the partner''s frame forwards');
INSERT INTO src_uebungen VALUES ('2025b',   4.70, 'Kniestand auf dem Rahmen des Partners rückwärts', 'Kneel on the partner''s frame backwards');
INSERT INTO src_uebungen VALUES ('2025c',   5.40, 'Kniestand auf dem Rahmen des Partners freihändig', 'Kneel on the partner''s frame no hands');
INSERT INTO src_uebungen VALUES ('2026a',   3.50, 'Handstand auf dem Partner vorwärts', 'Handstand on the partner forwards');
INSERT INTO src_uebungen VALUES ('2026b',   4.30, 'Handstand auf dem Partner rückwärts', 'Handstand on the partner backwards');
INSERT INTO src_uebungen VALUES ('2027a',   3.10, 'Sprung auf das Partnerrad vorwärts', 'Jump onto the partner''s cycle forwards');
INSERT INTO src_uebungen VALUES ('2027b',   3.90, 'Sprung auf das Partnerrad rückwärts', 'Jump onto the partner''s cycle backwards');
INSERT INTO src_uebungen VALUES ('2028a',   2.70, 'Achterfahrt zu zweit vorwärts', 'Figure of eight in pairs forwards');
INSERT INTO src_uebungen VALUES ('2028b',   3.50, 'Achterfahrt zu zweit rückwärts', 'Figure of eight in pairs backwards');
INSERT INTO src_uebungen VALUES ('2028c',   4.20, 'Achterfahrt zu zweit freihändig', 'Figure of eight in pairs no hands');
INSERT INTO src_uebungen VALUES ('2029a',   2.30, 'Spitzkehre zu zweit vorwärts', 'Hairpin turn in pairs forwards');
INSERT INTO src_uebungen VALUES ('2029b',   3.10, 'Spitzkehre zu zweit rückwärts', 'Hairpin turn in pairs backwards');
INSERT INTO src_uebungen VALUES ('2030a',   1.90, 'Standdrehung zu zweit vorwärts', 'Standing turn in pairs forwards');
INSERT INTO src_uebungen VALUES ('2030b',   2.70, 'Standdrehung zu zweit rückwärts', 'Standing turn in pairs backwards');
INSERT INTO src_uebungen VALUES ('2031a',   1.50, 'Standdrehung im Doppelsteiger vorwärts', 'Standing turn in double rear-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('2031b',   2.30, 'Standdrehung im Doppelsteiger rückwärts', 'Standing turn in double rear-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('2031c',   3.00, 'Standdrehung im Doppelsteiger freihändig', 'Standing turn in double rear-wheel ride no hands');
INSERT INTO src_uebungen VALUES ('2032a',   5.20, 'Waage auf dem Partner vorwärts', 'Scale on the partner forwards');
INSERT INTO src_uebungen VALUES ('2032b',   6.00, 'Waage auf dem Partner rückwärts', 'Scale on the partner backwards');
INSERT INTO src_uebungen VALUES ('2033a',   4.80, 'Drehung im Schulterstand vorwärts', 'Turn in shoulder stand forwards');
INSERT INTO src_uebungen VALUES ('2033b',   5.60, 'Drehung im Schulterstand rückwärts', 'Turn in shoulder stand backwards');
INSERT INTO src_uebungen VALUES ('2034a',   4.40, 'Einzelfahrt im Sattel vorwärts', 'Solo ride in the saddle forwards');
INSERT INTO src_uebungen VALUES ('2034b',   5.20, 'Einzelfahrt im Sattel rückwärts', 'Solo ride in the saddle backwards');
INSERT INTO src_uebungen VALUES ('2034c',   5.90, 'Einzelfahrt im Sattel freihändig', 'Solo ride in the saddle no hands');
INSERT INTO src_uebungen VALUES ('2035a',   4.00, 'Einzelfahrt im Steiger vorwärts', 'Solo rear-wheel ride forwards');
INSERT INTO src_uebungen VALUES ('2035b',   4.80, 'Einzelfahrt im Steiger rückwärts', 'Solo rear-wheel ride backwards');
INSERT INTO src_uebungen VALUES ('2250a',   3.60, 'Schlußfigur zu zweit vorwärts', 'Final figure in pairs forwards');
INSERT INTO src_uebungen VALUES ('2250b',   4.40, 'Schlußfigur zu zweit rückwärts', 'Final figure in pairs backwards');
INSERT INTO src_uebungen VALUES ('2250c',   5.10, 'Schlußfigur zu zweit freihändig', 'Final figure in pairs no hands');
INSERT INTO src_uebungen VALUES ('2250ab',  4.80, 'Schlußfigur zu zweit vorwärts und rückwärts', 'Final figure in pairs forwards and backwards');

-- Pairs artistic cycling on one wheel: groups 2261 to 2290 (2261ab is a two-letter variant)
INSERT INTO src_uebungen VALUES ('2261a',   2.00, 'Fahrt zu zweit auf einem Rad vorwärts', 'Two riders on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2261b',   2.80, 'Fahrt zu zweit auf einem Rad rückwärts', 'Two riders on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2261ab',  3.20, 'Fahrt zu zweit auf einem Rad vorwärts und rückwärts', 'Two riders on one cycle forwards and backwards');
INSERT INTO src_uebungen VALUES ('2262a',   5.70, 'Sitz und Stand auf einem Rad vorwärts', 'Seat and stand on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2262b',   6.50, 'Sitz und Stand auf einem Rad rückwärts', 'Seat and stand on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2263a',   5.30, 'Schulterstand auf einem Rad vorwärts', 'Shoulder stand on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2263b',   6.10, 'Schulterstand auf einem Rad rückwärts', 'Shoulder stand on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2264a',   4.90, 'Lenkersitz und Sattelsitz vorwärts', 'Handlebar seat and saddle seat forwards');
INSERT INTO src_uebungen VALUES ('2264b',   5.70, 'Lenkersitz und Sattelsitz rückwärts', 'Handlebar seat and saddle seat backwards');
INSERT INTO src_uebungen VALUES ('2265a',   4.50, 'Rahmenstand zu zweit auf einem Rad vorwärts', 'Frame stand, two on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2265b',   5.30, 'Rahmenstand zu zweit auf einem Rad rückwärts', 'Frame stand, two on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2265c',   6.00, 'Rahmenstand zu zweit auf einem Rad freihändig', 'Frame stand, two on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2266a',   4.10, 'Kniestand auf einem Rad vorwärts', 'Kneel on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2266b',   4.90, 'Kniestand auf einem Rad rückwärts', 'Kneel on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2267a',   3.70, 'Steiger zu zweit auf einem Rad vorwärts', 'Rear-wheel ride, two on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2267b',   4.50, 'Steiger zu zweit auf einem Rad rückwärts', 'Rear-wheel ride, two on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2268a',   3.30, 'Steigerkreis zu zweit auf einem Rad vorwärts', 'Rear-wheel circle, two on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2268b',   4.10, 'Steigerkreis zu zweit auf einem Rad rückwärts', 'Rear-wheel circle, two on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2269a',   2.90, 'Fahne auf einem Rad vorwärts', 'Flag on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2269b',   3.70, 'Fahne auf einem Rad rückwärts', 'Flag on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2269c',   4.40, 'Fahne auf einem Rad freihändig', 'Flag on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2270a',   2.50, 'Brücke auf einem Rad vorwärts', 'Bridge on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2270b',   3.30, 'Brücke auf einem Rad rückwärts', 'Bridge on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2271a',   2.10, 'Handstand auf einem Rad vorwärts', 'Handstand on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2271b',   2.90, 'Handstand auf einem Rad rückwärts', 'Handstand on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2272a',   5.80, 'Waage auf einem Rad vorwärts', 'Scale on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2272b',   6.60, 'Waage auf einem Rad rückwärts', 'Scale on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2273a',   5.40, 'Spitzkehre auf einem Rad vorwärts', 'Hairpin turn on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2273b',   6.20, 'Spitzkehre auf einem Rad rückwärts', 'Hairpin turn on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2273c',   6.90, 'Spitzkehre auf einem Rad freihändig', 'Hairpin turn on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2274a',   5.00, 'Achterfahrt auf einem Rad vorwärts', 'Figure of eight on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2274b',   5.80, 'Achterfahrt auf einem Rad rückwärts', 'Figure of eight on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2275a',   4.60, 'Standdrehung auf einem Rad vorwärts', 'Standing turn on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2275b',   5.40, 'Standdrehung auf einem Rad rückwärts', 'Standing turn on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2276a',   4.20, 'Sprung auf einem Rad vorwärts', 'Jump on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2276b',   5.00, 'Sprung auf einem Rad rückwärts', 'Jump on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2277a',   3.80, 'Platzwechsel auf einem Rad vorwärts', 'Change of places on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2277b',   4.60, 'Platzwechsel auf einem Rad rückwärts', 'Change of places on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2277c',   5.30, 'Platzwechsel auf einem Rad freihändig', 'Change of places on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2278a',   3.40, 'Tragfahrt auf einem Rad vorwärts', 'Carrying ride on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2278b',   4.20, 'Tragfahrt auf einem Rad rückwärts', 'Carrying ride on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2279a',   3.00, 'Doppelstand auf einem Rad vorwärts', 'Double stand on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2279b',   3.80, 'Doppelstand auf einem Rad rückwärts', 'Double stand on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2280a',   2.60, 'Pyramide auf einem Rad vorwärts', 'Pyramid on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2280b',   3.40, 'Pyramide auf einem Rad rückwärts', 'Pyramid on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2281a',   2.20, 'Sattelstand und Lenkersitz vorwärts', 'Saddle stand and handlebar seat forwards');
INSERT INTO src_uebungen VALUES ('2281b',   3.00, 'Sattelstand und Lenkersitz rückwärts', 'Saddle stand and handlebar seat backwards');
INSERT INTO src_uebungen VALUES ('2281c',   3.70, 'Sattelstand und Lenkersitz freihändig', 'Saddle stand and handlebar seat no hands');
INSERT INTO src_uebungen VALUES ('2282a',   5.90, 'Lenkerstand und Sattelsitz vorwärts', 'Handlebar stand and saddle seat forwards');
INSERT INTO src_uebungen VALUES ('2282b',   6.70, 'Lenkerstand und Sattelsitz rückwärts', 'Handlebar stand and saddle seat backwards');
INSERT INTO src_uebungen VALUES ('2283a',   5.50, 'Vorderradfahrt zu zweit vorwärts', 'Front-wheel ride in pairs forwards');
INSERT INTO src_uebungen VALUES ('2283b',   6.30, 'Vorderradfahrt zu zweit rückwärts', 'Front-wheel ride in pairs backwards');
INSERT INTO src_uebungen VALUES ('2284a',   5.10, 'Kreisfahrt auf einem Rad vorwärts', 'Circle on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2284b',   5.90, 'Kreisfahrt auf einem Rad rückwärts', 'Circle on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2285a',   4.70, 'Drehung auf einem Rad vorwärts', 'Turn on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2285b',   5.50, 'Drehung auf einem Rad rückwärts', 'Turn on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2285c',   6.20, 'Drehung auf einem Rad freihändig', 'Turn on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2286a',   4.30, 'Schulterfahrt auf einem Rad vorwärts', 'Shoulder ride on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2286b',   5.10, 'Schulterfahrt auf einem Rad rückwärts', 'Shoulder ride on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2287a',   3.90, 'Stern auf einem Rad vorwärts', 'Star on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2287b',   4.70, 'Stern auf einem Rad rückwärts', 'Star on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2288a',   3.50, 'Doppelsprung auf einem Rad vorwärts', 'Double jump on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2288b',   4.30, 'Doppelsprung auf einem Rad rückwärts', 'Double jump on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2289a',   3.10, 'Drehsprung auf einem Rad vorwärts', 'Turning jump on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2289b',   3.90, 'Drehsprung auf einem Rad rückwärts', 'Turning jump on one cycle backwards');
INSERT INTO src_uebungen VALUES ('2289c',   4.60, 'Drehsprung auf einem Rad freihändig', 'Turning jump on one cycle no hands');
INSERT INTO src_uebungen VALUES ('2290a',   2.70, 'Kehrtwende auf einem Rad vorwärts', 'About-turn on one cycle forwards');
INSERT INTO src_uebungen VALUES ('2290b',   3.50, 'Kehrtwende auf einem Rad rückwärts', 'About-turn on one cycle backwards');

-- Artistic cycling, four riders: groups 4001 to 4030
INSERT INTO src_uebungen VALUES ('4001a',   3.50, 'Kreisel im Sattel', 'Spin seated');
INSERT INTO src_uebungen VALUES ('4001b',   4.60, 'Kreisel im Steiger', 'Spin on the rear wheel');
INSERT INTO src_uebungen VALUES ('4001c',   4.20, 'Kreisel im Lenkersitz', 'Spin in handlebar seat');
INSERT INTO src_uebungen VALUES ('4002a',   3.10, 'Mühle im Sattel', 'Windmill seated');
INSERT INTO src_uebungen VALUES ('4002b',   4.20, 'Mühle im Steiger', 'Windmill on the rear wheel');
INSERT INTO src_uebungen VALUES ('4003a',   2.70, 'Stern im Sattel', 'Star seated');
INSERT INTO src_uebungen VALUES ('4003b',   3.80, 'Stern im Steiger', 'Star on the rear wheel');
INSERT INTO src_uebungen VALUES ('4004a',   2.30, 'Schlange im Sattel', 'Snake seated');
INSERT INTO src_uebungen VALUES ('4004b',   3.40, 'Schlange im Steiger', 'Snake on the rear wheel');
INSERT INTO src_uebungen VALUES ('4004c',   3.00, 'Schlange im Lenkersitz', 'Snake in handlebar seat');
INSERT INTO src_uebungen VALUES ('4005a',   1.90, 'Kette im Sattel', 'Chain seated');
INSERT INTO src_uebungen VALUES ('4005b',   3.00, 'Kette im Steiger', 'Chain on the rear wheel');
INSERT INTO src_uebungen VALUES ('4006a',   1.50, 'Tor im Sattel', 'Gate seated');
INSERT INTO src_uebungen VALUES ('4006b',   2.60, 'Tor im Steiger', 'Gate on the rear wheel');
INSERT INTO src_uebungen VALUES ('4007a',   1.10, 'Kreuz im Sattel', 'Cross seated');
INSERT INTO src_uebungen VALUES ('4007b',   2.20, 'Kreuz im Steiger', 'Cross on the rear wheel');
INSERT INTO src_uebungen VALUES ('4007c',   1.80, 'Kreuz im Lenkersitz', 'Cross in handlebar seat');
INSERT INTO src_uebungen VALUES ('4008a',   4.80, 'Welle im Sattel', 'Wave seated');
INSERT INTO src_uebungen VALUES ('4008b',   5.90, 'Welle im Steiger', 'Wave on the rear wheel');
INSERT INTO src_uebungen VALUES ('4009a',   4.40, 'Spirale im Sattel', 'Spiral seated');
INSERT INTO src_uebungen VALUES ('4009b',   5.50, 'Spirale im Steiger', 'Spiral on the rear wheel');
INSERT INTO src_uebungen VALUES ('4010a',   4.00, 'Speichenrad im Sattel', 'Spoked wheel seated');
INSERT INTO src_uebungen VALUES ('4010b',   5.10, 'Speichenrad im Steiger', 'Spoked wheel on the rear wheel');
INSERT INTO src_uebungen VALUES ('4010c',   4.70, 'Speichenrad im Lenkersitz', 'Spoked wheel in handlebar seat');
INSERT INTO src_uebungen VALUES ('4011a',   3.60, 'Viereck im Sattel', 'Square seated');
INSERT INTO src_uebungen VALUES ('4011b',   4.70, 'Viereck im Steiger', 'Square on the rear wheel');
INSERT INTO src_uebungen VALUES ('4012a',   3.20, 'Raute im Sattel', 'Diamond seated');
INSERT INTO src_uebungen VALUES ('4012b',   4.30, 'Raute im Steiger', 'Diamond on the rear wheel');
INSERT INTO src_uebungen VALUES ('4013a',   2.80, 'Linie im Sattel', 'Line seated');
INSERT INTO src_uebungen VALUES ('4013b',   3.90, 'Linie im Steiger', 'Line on the rear wheel');
INSERT INTO src_uebungen VALUES ('4013c',   3.50, 'Linie im Lenkersitz', 'Line in handlebar seat');
INSERT INTO src_uebungen VALUES ('4014a',   2.40, 'Zickzack im Sattel', 'Zigzag seated');
INSERT INTO src_uebungen VALUES ('4014b',   3.50, 'Zickzack im Steiger', 'Zigzag on the rear wheel');
INSERT INTO src_uebungen VALUES ('4015a',   2.00, 'Durchfahrt im Sattel', 'Pass-through seated');
INSERT INTO src_uebungen VALUES ('4015b',   3.10, 'Durchfahrt im Steiger', 'Pass-through on the rear wheel');
INSERT INTO src_uebungen VALUES ('4016a',   1.60, 'Achterschleife im Sattel', 'Figure-eight loop seated');
INSERT INTO src_uebungen VALUES ('4016b',   2.70, 'Achterschleife im Steiger', 'Figure-eight loop on the rear wheel');
INSERT INTO src_uebungen VALUES ('4016c',   2.30, 'Achterschleife im Lenkersitz', 'Figure-eight loop in handlebar seat');
INSERT INTO src_uebungen VALUES ('4017a',   1.20, 'Fächer im Sattel', 'Fan seated');
INSERT INTO src_uebungen VALUES ('4017b',   2.30, 'Fächer im Steiger', 'Fan on the rear wheel');
INSERT INTO src_uebungen VALUES ('4018a',   4.90, 'Blume im Sattel', 'Flower seated');
INSERT INTO src_uebungen VALUES ('4018b',   6.00, 'Blume im Steiger', 'Flower on the rear wheel');
INSERT INTO src_uebungen VALUES ('4019a',   4.50, 'Ring im Sattel', 'Ring seated');
INSERT INTO src_uebungen VALUES ('4019b',   5.60, 'Ring im Steiger', 'Ring on the rear wheel');
INSERT INTO src_uebungen VALUES ('4019c',   5.20, 'Ring im Lenkersitz', 'Ring in handlebar seat');
INSERT INTO src_uebungen VALUES ('4020a',   4.10, 'Standdrehung im Sattel', 'Standing turn seated');
INSERT INTO src_uebungen VALUES ('4020b',   5.20, 'Standdrehung im Steiger', 'Standing turn on the rear wheel');
INSERT INTO src_uebungen VALUES ('4021a',   3.70, 'Doppelkreis im Sattel', 'Double circle seated');
INSERT INTO src_uebungen VALUES ('4021b',   4.80, 'Doppelkreis im Steiger', 'Double circle on the rear wheel');
INSERT INTO src_uebungen VALUES ('4022a',   3.30, 'Gegenkreis im Sattel', 'Counter circle seated');
INSERT INTO src_uebungen VALUES ('4022b',   4.40, 'Gegenkreis im Steiger', 'Counter circle on the rear wheel');
INSERT INTO src_uebungen VALUES ('4022c',   4.00, 'Gegenkreis im Lenkersitz', 'Counter circle in handlebar seat');
INSERT INTO src_uebungen VALUES ('4023a',   2.90, 'Schere im Sattel', 'Scissors seated');
INSERT INTO src_uebungen VALUES ('4023b',   4.00, 'Schere im Steiger', 'Scissors on the rear wheel');
INSERT INTO src_uebungen VALUES ('4024a',   2.50, 'Pendel im Sattel', 'Pendulum seated');
INSERT INTO src_uebungen VALUES ('4024b',   3.60, 'Pendel im Steiger', 'Pendulum on the rear wheel');
INSERT INTO src_uebungen VALUES ('4025a',   2.10, 'Karussell im Sattel', 'Carousel seated');
INSERT INTO src_uebungen VALUES ('4025b',   3.20, 'Karussell im Steiger', 'Carousel on the rear wheel');
INSERT INTO src_uebungen VALUES ('4025c',   2.80, 'Karussell im Lenkersitz', 'Carousel in handlebar seat');
INSERT INTO src_uebungen VALUES ('4026a',   1.70, 'Wirbel im Sattel', 'Whirl seated');
INSERT INTO src_uebungen VALUES ('4026b',   2.80, 'Wirbel im Steiger', 'Whirl on the rear wheel');
INSERT INTO src_uebungen VALUES ('4027a',   1.30, 'Tunnel im Sattel', 'Tunnel seated');
INSERT INTO src_uebungen VALUES ('4027b',   2.40, 'Tunnel im Steiger', 'Tunnel on the rear wheel');
INSERT INTO src_uebungen VALUES ('4028a',   5.00, 'Einzelfahrt im Sattel', 'Solo ride seated');
INSERT INTO src_uebungen VALUES ('4028b',   6.10, 'Einzelfahrt im Steiger', 'Solo ride on the rear wheel');
INSERT INTO src_uebungen VALUES ('4028c',   5.70, 'Einzelfahrt im Lenkersitz', 'Solo ride in handlebar seat');
INSERT INTO src_uebungen VALUES ('4029a',   4.60, 'Einzelsprung im Sattel', 'Solo jump seated');
INSERT INTO src_uebungen VALUES ('4029b',   5.70, 'Einzelsprung im Steiger', 'Solo jump on the rear wheel');
INSERT INTO src_uebungen VALUES ('4030a',   4.20, 'Sonne im Sattel', 'Sun seated');
INSERT INTO src_uebungen VALUES ('4030b',   5.30, 'Sonne im Steiger', 'Sun on the rear wheel');

-- Unicycling, four riders: groups 5001 to 5030
INSERT INTO src_uebungen VALUES ('5001a',   2.90, 'Kreisel vorwärts', 'Spin forwards');
INSERT INTO src_uebungen VALUES ('5001b',   3.80, 'Kreisel rückwärts', 'Spin backwards');
INSERT INTO src_uebungen VALUES ('5001c',   4.50, 'Kreisel einbeinig', 'Spin one-footed');
INSERT INTO src_uebungen VALUES ('5002a',   2.50, 'Mühle vorwärts', 'Windmill forwards');
INSERT INTO src_uebungen VALUES ('5002b',   3.40, 'Mühle rückwärts', 'Windmill backwards');
INSERT INTO src_uebungen VALUES ('5003a',   2.10, 'Stern vorwärts', 'Star forwards');
INSERT INTO src_uebungen VALUES ('5003b',   3.00, 'Stern rückwärts', 'Star backwards');
INSERT INTO src_uebungen VALUES ('5004a',   1.70, 'Schlange vorwärts', 'Snake forwards');
INSERT INTO src_uebungen VALUES ('5004b',   2.60, 'Schlange rückwärts', 'Snake backwards');
INSERT INTO src_uebungen VALUES ('5004c',   3.30, 'Schlange einbeinig', 'Snake one-footed');
INSERT INTO src_uebungen VALUES ('5005a',   1.30, 'Kette vorwärts', 'Chain forwards');
INSERT INTO src_uebungen VALUES ('5005b',   2.20, 'Kette rückwärts', 'Chain backwards');
INSERT INTO src_uebungen VALUES ('5006a',   0.90, 'Tor vorwärts', 'Gate forwards');
INSERT INTO src_uebungen VALUES ('5006b',   1.80, 'Tor rückwärts', 'Gate backwards');
INSERT INTO src_uebungen VALUES ('5007a',   4.60, 'Kreuz vorwärts', 'Cross forwards');
INSERT INTO src_uebungen VALUES ('5007b',   5.50, 'Kreuz rückwärts', 'Cross backwards');
INSERT INTO src_uebungen VALUES ('5007c',   6.20, 'Kreuz einbeinig', 'Cross one-footed');
INSERT INTO src_uebungen VALUES ('5008a',   4.20, 'Welle vorwärts', 'Wave forwards');
INSERT INTO src_uebungen VALUES ('5008b',   5.10, 'Welle rückwärts', 'Wave backwards');
INSERT INTO src_uebungen VALUES ('5009a',   3.80, 'Spirale vorwärts', 'Spiral forwards');
INSERT INTO src_uebungen VALUES ('5009b',   4.70, 'Spirale rückwärts', 'Spiral backwards');
INSERT INTO src_uebungen VALUES ('5010a',   3.40, 'Speichenrad vorwärts', 'Spoked wheel forwards');
INSERT INTO src_uebungen VALUES ('5010b',   4.30, 'Speichenrad rückwärts', 'Spoked wheel backwards');
INSERT INTO src_uebungen VALUES ('5010c',   5.00, 'Speichenrad einbeinig', 'Spoked wheel one-footed');
INSERT INTO src_uebungen VALUES ('5011a',   3.00, 'Viereck vorwärts', 'Square forwards');
INSERT INTO src_uebungen VALUES ('5011b',   3.90, 'Viereck rückwärts', 'Square backwards');
INSERT INTO src_uebungen VALUES ('5012a',   2.60, 'Raute vorwärts', 'Diamond forwards');
INSERT INTO src_uebungen VALUES ('5012b',   3.50, 'Raute rückwärts', 'Diamond backwards');
INSERT INTO src_uebungen VALUES ('5013a',   2.20, 'Linie vorwärts', 'Line forwards');
INSERT INTO src_uebungen VALUES ('5013b',   3.10, 'Linie rückwärts', 'Line backwards');
INSERT INTO src_uebungen VALUES ('5013c',   3.80, 'Linie einbeinig', 'Line one-footed');
INSERT INTO src_uebungen VALUES ('5014a',   1.80, 'Zickzack vorwärts', 'Zigzag forwards');
INSERT INTO src_uebungen VALUES ('5014b',   2.70, 'Zickzack rückwärts', 'Zigzag backwards');
INSERT INTO src_uebungen VALUES ('5015a',   1.40, 'Durchfahrt vorwärts', 'Pass-through forwards');
INSERT INTO src_uebungen VALUES ('5015b',   2.30, 'Durchfahrt rückwärts', 'Pass-through backwards');
INSERT INTO src_uebungen VALUES ('5016a',   1.00, 'Achterschleife vorwärts', 'Figure-eight loop forwards');
INSERT INTO src_uebungen VALUES ('5016b',   1.90, 'Achterschleife rückwärts', 'Figure-eight loop backwards');
INSERT INTO src_uebungen VALUES ('5016c',   2.60, 'Achterschleife einbeinig', 'Figure-eight loop one-footed');
INSERT INTO src_uebungen VALUES ('5017a',   4.70, 'Fächer vorwärts', 'Fan forwards');
INSERT INTO src_uebungen VALUES ('5017b',   5.60, 'Fächer rückwärts', 'Fan backwards');
INSERT INTO src_uebungen VALUES ('5018a',   4.30, 'Blume vorwärts', 'Flower forwards');
INSERT INTO src_uebungen VALUES ('5018b',   5.20, 'Blume rückwärts', 'Flower backwards');
INSERT INTO src_uebungen VALUES ('5019a',   3.90, 'Ring vorwärts', 'Ring forwards');
INSERT INTO src_uebungen VALUES ('5019b',   4.80, 'Ring rückwärts', 'Ring backwards');
INSERT INTO src_uebungen VALUES ('5019c',   5.50, 'Ring einbeinig', 'Ring one-footed');
INSERT INTO src_uebungen VALUES ('5020a',   3.50, 'Standdrehung vorwärts', 'Standing turn forwards');
INSERT INTO src_uebungen VALUES ('5020b',   4.40, 'Standdrehung rückwärts', 'Standing turn backwards');
INSERT INTO src_uebungen VALUES ('5021a',   3.10, 'Doppelkreis vorwärts', 'Double circle forwards');
INSERT INTO src_uebungen VALUES ('5021b',   4.00, 'Doppelkreis rückwärts', 'Double circle backwards');
INSERT INTO src_uebungen VALUES ('5022a',   2.70, 'Gegenkreis vorwärts', 'Counter circle forwards');
INSERT INTO src_uebungen VALUES ('5022b',   3.60, 'Gegenkreis rückwärts', 'Counter circle backwards');
INSERT INTO src_uebungen VALUES ('5022c',   4.30, 'Gegenkreis einbeinig', 'Counter circle one-footed');
INSERT INTO src_uebungen VALUES ('5023a',   2.30, 'Schere vorwärts', 'Scissors forwards');
INSERT INTO src_uebungen VALUES ('5023b',   3.20, 'Schere rückwärts', 'Scissors backwards');
INSERT INTO src_uebungen VALUES ('5024a',   1.90, 'Pendel vorwärts', 'Pendulum forwards');
INSERT INTO src_uebungen VALUES ('5024b',   2.80, 'Pendel rückwärts', 'Pendulum backwards');
INSERT INTO src_uebungen VALUES ('5025a',   1.50, 'Karussell vorwärts', 'Carousel forwards');
INSERT INTO src_uebungen VALUES ('5025b',   2.40, 'Karussell rückwärts', 'Carousel backwards');
INSERT INTO src_uebungen VALUES ('5025c',   3.10, 'Karussell einbeinig', 'Carousel one-footed');
INSERT INTO src_uebungen VALUES ('5026a',   1.10, 'Wirbel vorwärts', 'Whirl forwards');
INSERT INTO src_uebungen VALUES ('5026b',   2.00, 'Wirbel rückwärts', 'Whirl backwards');
INSERT INTO src_uebungen VALUES ('5027a',   4.80, 'Tunnel vorwärts', 'Tunnel forwards');
INSERT INTO src_uebungen VALUES ('5027b',   5.70, 'Tunnel rückwärts', 'Tunnel backwards');
INSERT INTO src_uebungen VALUES ('5028a',   4.40, 'Einzelfahrt vorwärts', 'Solo ride forwards');
INSERT INTO src_uebungen VALUES ('5028b',   5.30, 'Einzelfahrt rückwärts', 'Solo ride backwards');
INSERT INTO src_uebungen VALUES ('5028c',   6.00, 'Einzelfahrt einbeinig', 'Solo ride one-footed');
INSERT INTO src_uebungen VALUES ('5029a',   4.00, 'Einzelsprung vorwärts', 'Solo jump forwards');
INSERT INTO src_uebungen VALUES ('5029b',   4.90, 'Einzelsprung rückwärts', 'Solo jump backwards');
INSERT INTO src_uebungen VALUES ('5030a',   3.60, 'Sonne vorwärts', 'Sun forwards');
INSERT INTO src_uebungen VALUES ('5030b',   4.50, 'Sonne rückwärts', 'Sun backwards');

-- Artistic cycling, six riders: groups 6001 to 6030
INSERT INTO src_uebungen VALUES ('6001a',   3.10, 'Kreisel im Sattel', 'Spin seated');
INSERT INTO src_uebungen VALUES ('6001b',   4.20, 'Kreisel im Steiger', 'Spin on the rear wheel');
INSERT INTO src_uebungen VALUES ('6001c',   3.80, 'Kreisel im Lenkersitz', 'Spin in handlebar seat');
INSERT INTO src_uebungen VALUES ('6002a',   2.70, 'Mühle im Sattel', 'Windmill seated');
INSERT INTO src_uebungen VALUES ('6002b',   3.80, 'Mühle im Steiger', 'Windmill on the rear wheel');
INSERT INTO src_uebungen VALUES ('6003a',   2.30, 'Stern im Sattel', 'Star seated');
INSERT INTO src_uebungen VALUES ('6003b',   3.40, 'Stern im Steiger', 'Star on the rear wheel');
INSERT INTO src_uebungen VALUES ('6004a',   1.90, 'Schlange im Sattel', 'Snake seated');
INSERT INTO src_uebungen VALUES ('6004b',   3.00, 'Schlange im Steiger', 'Snake on the rear wheel');
INSERT INTO src_uebungen VALUES ('6004c',   2.60, 'Schlange im Lenkersitz', 'Snake in handlebar seat');
INSERT INTO src_uebungen VALUES ('6005a',   1.50, 'Kette im Sattel', 'Chain seated');
INSERT INTO src_uebungen VALUES ('6005b',   2.60, 'Kette im Steiger', 'Chain on the rear wheel');
INSERT INTO src_uebungen VALUES ('6006a',   5.20, 'Tor im Sattel', 'Gate seated');
INSERT INTO src_uebungen VALUES ('6006b',   6.30, 'Tor im Steiger', 'Gate on the rear wheel');
INSERT INTO src_uebungen VALUES ('6007a',   4.80, 'Kreuz im Sattel', 'Cross seated');
INSERT INTO src_uebungen VALUES ('6007b',   5.90, 'Kreuz im Steiger', 'Cross on the rear wheel');
INSERT INTO src_uebungen VALUES ('6007c',   5.50, 'Kreuz im Lenkersitz', 'Cross in handlebar seat');
INSERT INTO src_uebungen VALUES ('6008a',   4.40, 'Welle im Sattel', 'Wave seated');
INSERT INTO src_uebungen VALUES ('6008b',   5.50, 'Welle im Steiger', 'Wave on the rear wheel');
INSERT INTO src_uebungen VALUES ('6009a',   4.00, 'Spirale im Sattel', 'Spiral seated');
INSERT INTO src_uebungen VALUES ('6009b',   5.10, 'Spirale im Steiger', 'Spiral on the rear wheel');
INSERT INTO src_uebungen VALUES ('6010a',   3.60, 'Speichenrad im Sattel', 'Spoked wheel seated');
INSERT INTO src_uebungen VALUES ('6010b',   4.70, 'Speichenrad im Steiger', 'Spoked wheel on the rear wheel');
INSERT INTO src_uebungen VALUES ('6010c',   4.30, 'Speichenrad im Lenkersitz', 'Spoked wheel in handlebar seat');
INSERT INTO src_uebungen VALUES ('6011a',   3.20, 'Viereck im Sattel', 'Square seated');
INSERT INTO src_uebungen VALUES ('6011b',   4.30, 'Viereck im Steiger', 'Square on the rear wheel');
INSERT INTO src_uebungen VALUES ('6012a',   2.80, 'Raute im Sattel', 'Diamond seated');
INSERT INTO src_uebungen VALUES ('6012b',   3.90, 'Raute im Steiger', 'Diamond on the rear wheel');
INSERT INTO src_uebungen VALUES ('6013a',   2.40, 'Linie im Sattel', 'Line seated');
INSERT INTO src_uebungen VALUES ('6013b',   3.50, 'Linie im Steiger', 'Line on the rear wheel');
INSERT INTO src_uebungen VALUES ('6013c',   3.10, 'Linie im Lenkersitz', 'Line in handlebar seat');
INSERT INTO src_uebungen VALUES ('6014a',   2.00, 'Zickzack im Sattel', 'Zigzag seated');
INSERT INTO src_uebungen VALUES ('6014b',   3.10, 'Zickzack im Steiger', 'Zigzag on the rear wheel');
INSERT INTO src_uebungen VALUES ('6015a',   1.60, 'Durchfahrt im Sattel', 'Pass-through seated');
INSERT INTO src_uebungen VALUES ('6015b',   2.70, 'Durchfahrt im Steiger', 'Pass-through on the rear wheel');
INSERT INTO src_uebungen VALUES ('6016a',   5.30, 'Achterschleife im Sattel', 'Figure-eight loop seated');
INSERT INTO src_uebungen VALUES ('6016b',   6.40, 'Achterschleife im Steiger', 'Figure-eight loop on the rear wheel');
INSERT INTO src_uebungen VALUES ('6016c',   6.00, 'Achterschleife im Lenkersitz', 'Figure-eight loop in handlebar seat');
INSERT INTO src_uebungen VALUES ('6017a',   4.90, 'Fächer im Sattel', 'Fan seated');
INSERT INTO src_uebungen VALUES ('6017b',   6.00, 'Fächer im Steiger', 'Fan on the rear wheel');
INSERT INTO src_uebungen VALUES ('6018a',   4.50, 'Blume im Sattel', 'Flower seated');
INSERT INTO src_uebungen VALUES ('6018b',   5.60, 'Blume im Steiger', 'Flower on the rear wheel');
INSERT INTO src_uebungen VALUES ('6019a',   4.10, 'Ring im Sattel', 'Ring seated');
INSERT INTO src_uebungen VALUES ('6019b',   5.20, 'Ring im Steiger', 'Ring on the rear wheel');
INSERT INTO src_uebungen VALUES ('6019c',   4.80, 'Ring im Lenkersitz', 'Ring in handlebar seat');
INSERT INTO src_uebungen VALUES ('6020a',   3.70, 'Standdrehung im Sattel', 'Standing turn seated');
INSERT INTO src_uebungen VALUES ('6020b',   4.80, 'Standdrehung im Steiger', 'Standing turn on the rear wheel');
INSERT INTO src_uebungen VALUES ('6021a',   3.30, 'Doppelkreis im Sattel', 'Double circle seated');
INSERT INTO src_uebungen VALUES ('6021b',   4.40, 'Doppelkreis im Steiger', 'Double circle on the rear wheel');
INSERT INTO src_uebungen VALUES ('6022a',   2.90, 'Gegenkreis im Sattel', 'Counter circle seated');
INSERT INTO src_uebungen VALUES ('6022b',   4.00, 'Gegenkreis im Steiger', 'Counter circle on the rear wheel');
INSERT INTO src_uebungen VALUES ('6022c',   3.60, 'Gegenkreis im Lenkersitz', 'Counter circle in handlebar seat');
INSERT INTO src_uebungen VALUES ('6023a',   2.50, 'Schere im Sattel', 'Scissors seated');
INSERT INTO src_uebungen VALUES ('6023b',   3.60, 'Schere im Steiger', 'Scissors on the rear wheel');
INSERT INTO src_uebungen VALUES ('6024a',   2.10, 'Pendel im Sattel', 'Pendulum seated');
INSERT INTO src_uebungen VALUES ('6024b',   3.20, 'Pendel im Steiger', 'Pendulum on the rear wheel');
INSERT INTO src_uebungen VALUES ('6025a',   1.70, 'Karussell im Sattel', 'Carousel seated');
INSERT INTO src_uebungen VALUES ('6025b',   2.80, 'Karussell im Steiger', 'Carousel on the rear wheel');
INSERT INTO src_uebungen VALUES ('6025c',   2.40, 'Karussell im Lenkersitz', 'Carousel in handlebar seat');
INSERT INTO src_uebungen VALUES ('6026a',   5.40, 'Wirbel im Sattel', 'Whirl seated');
INSERT INTO src_uebungen VALUES ('6026b',   6.50, 'Wirbel im Steiger', 'Whirl on the rear wheel');
INSERT INTO src_uebungen VALUES ('6027a',   5.00, 'Tunnel im Sattel', 'Tunnel seated');
INSERT INTO src_uebungen VALUES ('6027b',   6.10, 'Tunnel im Steiger', 'Tunnel on the rear wheel');
INSERT INTO src_uebungen VALUES ('6028a',   4.60, 'Einzelfahrt im Sattel', 'Solo ride seated');
INSERT INTO src_uebungen VALUES ('6028b',   5.70, 'Einzelfahrt im Steiger', 'Solo ride on the rear wheel');
INSERT INTO src_uebungen VALUES ('6028c',   5.30, 'Einzelfahrt im Lenkersitz', 'Solo ride in handlebar seat');
INSERT INTO src_uebungen VALUES ('6029a',   4.20, 'Einzelsprung im Sattel', 'Solo jump seated');
INSERT INTO src_uebungen VALUES ('6029b',   5.30, 'Einzelsprung im Steiger', 'Solo jump on the rear wheel');
INSERT INTO src_uebungen VALUES ('6030a',   3.80, 'Sonne im Sattel', 'Sun seated');
INSERT INTO src_uebungen VALUES ('6030b',   4.90, 'Sonne im Steiger', 'Sun on the rear wheel');

-- Unicycling, six riders: groups 7001 to 7030
INSERT INTO src_uebungen VALUES ('7001a',   2.30, 'Kreisel vorwärts', 'Spin forwards');
INSERT INTO src_uebungen VALUES ('7001b',   3.20, 'Kreisel rückwärts', 'Spin backwards');
INSERT INTO src_uebungen VALUES ('7001c',   3.90, 'Kreisel einbeinig', 'Spin one-footed');
INSERT INTO src_uebungen VALUES ('7002a',   1.90, 'Mühle vorwärts', 'Windmill forwards');
INSERT INTO src_uebungen VALUES ('7002b',   2.80, 'Mühle rückwärts', 'Windmill backwards');
INSERT INTO src_uebungen VALUES ('7003a',   1.50, 'Stern vorwärts', 'Star forwards');
INSERT INTO src_uebungen VALUES ('7003b',   2.40, 'Stern rückwärts', 'Star backwards');
INSERT INTO src_uebungen VALUES ('7004a',   1.10, 'Schlange vorwärts', 'Snake forwards');
INSERT INTO src_uebungen VALUES ('7004b',   2.00, 'Schlange rückwärts', 'Snake backwards');
INSERT INTO src_uebungen VALUES ('7004c',   2.70, 'Schlange einbeinig', 'Snake one-footed');
INSERT INTO src_uebungen VALUES ('7005a',   4.80, 'Kette vorwärts', 'Chain forwards');
INSERT INTO src_uebungen VALUES ('7005b',   5.70, 'Kette rückwärts', 'Chain backwards');
INSERT INTO src_uebungen VALUES ('7006a',   4.40, 'Tor vorwärts', 'Gate forwards');
INSERT INTO src_uebungen VALUES ('7006b',   5.30, 'Tor rückwärts', 'Gate backwards');
INSERT INTO src_uebungen VALUES ('7007a',   4.00, 'Kreuz vorwärts', 'Cross forwards');
INSERT INTO src_uebungen VALUES ('7007b',   4.90, 'Kreuz rückwärts', 'Cross backwards');
INSERT INTO src_uebungen VALUES ('7007c',   5.60, 'Kreuz einbeinig', 'Cross one-footed');
INSERT INTO src_uebungen VALUES ('7008a',   3.60, 'Welle vorwärts', 'Wave forwards');
INSERT INTO src_uebungen VALUES ('7008b',   4.50, 'Welle rückwärts', 'Wave backwards');
INSERT INTO src_uebungen VALUES ('7009a',   3.20, 'Spirale vorwärts', 'Spiral forwards');
INSERT INTO src_uebungen VALUES ('7009b',   4.10, 'Spirale rückwärts', 'Spiral backwards');
INSERT INTO src_uebungen VALUES ('7010a',   2.80, 'Speichenrad vorwärts', 'Spoked wheel forwards');
INSERT INTO src_uebungen VALUES ('7010b',   3.70, 'Speichenrad rückwärts', 'Spoked wheel backwards');
INSERT INTO src_uebungen VALUES ('7010c',   4.40, 'Speichenrad einbeinig', 'Spoked wheel one-footed');
INSERT INTO src_uebungen VALUES ('7011a',   2.40, 'Viereck vorwärts', 'Square forwards');
INSERT INTO src_uebungen VALUES ('7011b',   3.30, 'Viereck rückwärts', 'Square backwards');
INSERT INTO src_uebungen VALUES ('7012a',   2.00, 'Raute vorwärts', 'Diamond forwards');
INSERT INTO src_uebungen VALUES ('7012b',   2.90, 'Raute rückwärts', 'Diamond backwards');
INSERT INTO src_uebungen VALUES ('7013a',   1.60, 'Linie vorwärts', 'Line forwards');
INSERT INTO src_uebungen VALUES ('7013b',   2.50, 'Linie rückwärts', 'Line backwards');
INSERT INTO src_uebungen VALUES ('7013c',   3.20, 'Linie einbeinig', 'Line one-footed');
INSERT INTO src_uebungen VALUES ('7014a',   1.20, 'Zickzack vorwärts', 'Zigzag forwards');
INSERT INTO src_uebungen VALUES ('7014b',   2.10, 'Zickzack rückwärts', 'Zigzag backwards');
INSERT INTO src_uebungen VALUES ('7015a',   4.90, 'Durchfahrt vorwärts', 'Pass-through forwards');
INSERT INTO src_uebungen VALUES ('7015b',   5.80, 'Durchfahrt rückwärts', 'Pass-through backwards');
INSERT INTO src_uebungen VALUES ('7016a',   4.50, 'Achterschleife vorwärts', 'Figure-eight loop forwards');
INSERT INTO src_uebungen VALUES ('7016b',   5.40, 'Achterschleife rückwärts', 'Figure-eight loop backwards');
INSERT INTO src_uebungen VALUES ('7016c',   6.10, 'Achterschleife einbeinig', 'Figure-eight loop one-footed');
INSERT INTO src_uebungen VALUES ('7017a',   4.10, 'Fächer vorwärts', 'Fan forwards');
INSERT INTO src_uebungen VALUES ('7017b',   5.00, 'Fächer rückwärts', 'Fan backwards');
INSERT INTO src_uebungen VALUES ('7018a',   3.70, 'Blume vorwärts', 'Flower forwards');
INSERT INTO src_uebungen VALUES ('7018b',   4.60, 'Blume rückwärts', 'Flower backwards');
INSERT INTO src_uebungen VALUES ('7019a',   3.30, 'Ring vorwärts', 'Ring forwards');
INSERT INTO src_uebungen VALUES ('7019b',   4.20, 'Ring rückwärts', 'Ring backwards');
INSERT INTO src_uebungen VALUES ('7019c',   4.90, 'Ring einbeinig', 'Ring one-footed');
INSERT INTO src_uebungen VALUES ('7020a',   2.90, 'Standdrehung vorwärts', 'Standing turn forwards');
INSERT INTO src_uebungen VALUES ('7020b',   3.80, 'Standdrehung rückwärts', 'Standing turn backwards');
INSERT INTO src_uebungen VALUES ('7021a',   2.50, 'Doppelkreis vorwärts', 'Double circle forwards');
INSERT INTO src_uebungen VALUES ('7021b',   3.40, 'Doppelkreis rückwärts', 'Double circle backwards');
INSERT INTO src_uebungen VALUES ('7022a',   2.10, 'Gegenkreis vorwärts', 'Counter circle forwards');
INSERT INTO src_uebungen VALUES ('7022b',   3.00, 'Gegenkreis rückwärts', 'Counter circle backwards');
INSERT INTO src_uebungen VALUES ('7022c',   3.70, 'Gegenkreis einbeinig', 'Counter circle one-footed');
INSERT INTO src_uebungen VALUES ('7023a',   1.70, 'Schere vorwärts', 'Scissors forwards');
INSERT INTO src_uebungen VALUES ('7023b',   2.60, 'Schere rückwärts', 'Scissors backwards');
INSERT INTO src_uebungen VALUES ('7024a',   1.30, 'Pendel vorwärts', 'Pendulum forwards');
INSERT INTO src_uebungen VALUES ('7024b',   2.20, 'Pendel rückwärts', 'Pendulum backwards');
INSERT INTO src_uebungen VALUES ('7025a',   5.00, 'Karussell vorwärts', 'Carousel forwards');
INSERT INTO src_uebungen VALUES ('7025b',   5.90, 'Karussell rückwärts', 'Carousel backwards');
INSERT INTO src_uebungen VALUES ('7025c',   6.60, 'Karussell einbeinig', 'Carousel one-footed');
INSERT INTO src_uebungen VALUES ('7026a',   4.60, 'Wirbel vorwärts', 'Whirl forwards');
INSERT INTO src_uebungen VALUES ('7026b',   5.50, 'Wirbel rückwärts', 'Whirl backwards');
INSERT INTO src_uebungen VALUES ('7027a',   4.20, 'Tunnel vorwärts', 'Tunnel forwards');
INSERT INTO src_uebungen VALUES ('7027b',   5.10, 'Tunnel rückwärts', 'Tunnel backwards');
INSERT INTO src_uebungen VALUES ('7028a',   3.80, 'Einzelfahrt vorwärts', 'Solo ride forwards');
INSERT INTO src_uebungen VALUES ('7028b',   4.70, 'Einzelfahrt rückwärts', 'Solo ride backwards');
INSERT INTO src_uebungen VALUES ('7028c',   5.40, 'Einzelfahrt einbeinig', 'Solo ride one-footed');
INSERT INTO src_uebungen VALUES ('7029a',   3.40, 'Einzelsprung vorwärts', 'Solo jump forwards');
INSERT INTO src_uebungen VALUES ('7029b',   4.30, 'Einzelsprung rückwärts', 'Solo jump backwards');
INSERT INTO src_uebungen VALUES ('7030a',   3.00, 'Sonne vorwärts', 'Sun forwards');
INSERT INTO src_uebungen VALUES ('7030b',   3.90, 'Sonne rückwärts', 'Sun backwards');
