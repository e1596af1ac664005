/* Chart-of-accounts database TCE_PCASP.FDB (shared by every exercise).
   The program reads and writes only the states table: the exercise from
   which each state adopts the national public-sector chart of accounts. */
CREATE TABLE ESTADOS_PCASP (
  UF            CHAR(2) NOT NULL,
  NOME          VARCHAR(40),
  EXERC_INICIAL VARCHAR(4),
  CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);
