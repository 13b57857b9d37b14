-- California EEO pay bands (whole dollars, both ends inclusive), in band order.
CREATE TABLE EeoSalaryBand (
  id INTEGER PRIMARY KEY,
  bandIndex TEXT,
  fromValue TEXT,
  toValue TEXT
);
INSERT INTO EeoSalaryBand VALUES
 (1,'1','0','19239'),
 (2,'2','19240','24439'),
 (3,'3','24440','30679'),
 (4,'4','30680','38999'),
 (5,'5','39000','49919'),
 (6,'6','49920','62919'),
 (7,'7','62920','80079'),
 (8,'8','80080','101919'),
 (9,'9','101920','128959'),
 (10,'10','128960','163799'),
 (11,'11','163800','207999'),
 (12,'12','208000','999999999');
