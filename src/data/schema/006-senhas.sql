/* Version 6: users' passwords are kept as salted Argon2id hashes, which need room:
   SENHA grows from 8 to 128 characters. The program hashes the passwords an older
   database kept as plain text when it takes this step. */

ALTER TABLE USUARIO ALTER COLUMN SENHA TYPE VARCHAR(128);
