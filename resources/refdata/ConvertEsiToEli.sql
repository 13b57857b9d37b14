-- State payroll items that are read as local items, from their first tax year on.
CREATE TABLE ConvertEsiToEli (
  id INTEGER PRIMARY KEY,
  description TEXT,
  ESITaxType INTEGER,
  ELITaxType INTEGER,
  Active INTEGER,
  TaxYear INTEGER
);
INSERT INTO ConvertEsiToEli VALUES
 (1,'OR statewide transit booked as TriMet transit',1150,5150,0,2020),
 (2,'Philadelphia wage tax booked as a state item',1039,2101,0,2020),
 (3,'PA local services tax booked as a state item',1040,2103,1,2026);
