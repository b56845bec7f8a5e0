/* Version 7: backups. The folder of the automatic copies may be a long path (with
   spaces and accents); how many automatic copies are kept (the oldest go first). */

ALTER TABLE GERAL ALTER COLUMN LOCALBKPAUTO TYPE VARCHAR(255);
ALTER TABLE GERAL ADD QTDBKPAUTO SMALLINT DEFAULT 30;
UPDATE GERAL SET QTDBKPAUTO = 30;
