-- The social security wage base of each tax year (whole dollars): the most of a year's wages
-- and tips that bear social security tax, per employee.
CREATE TABLE SocialSecurityWageBase (
  TaxYear INTEGER PRIMARY KEY,
  WageBase TEXT
);
INSERT INTO SocialSecurityWageBase VALUES
 (2023,'160200'),
 (2024,'168600'),
 (2025,'176100'),
 (2026,'184500');
