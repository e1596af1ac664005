/* Revenue: the entity's revenue codes and their mapping to the court's codes,
   allocations, budget, deductions, monthly forecast, funding sources and the
   postings. Revenue codes are kept in the 13-character form 9999.99.99.99;
   the columns allow 20 characters because the run's repairs shorten older
   16-character codes in place. */

-- The entity's revenue codes. CODRE_ORIGEM is the court code sent instead of
-- a code the court does not accept (revenue-code mapping window).
CREATE TABLE RECTAB (
  CODRE        VARCHAR(20) NOT NULL,
  NOMRE        VARCHAR(60),
  NIVEL        SMALLINT,
  CODRENUMERO  VARCHAR(12),
  CODRE_ORIGEM VARCHAR(21),
  VALIDO       CHAR(1),
  TIPO         CHAR(1),
  IMPORTADO    CHAR(1),
  CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

-- Revenue allocations of the accounting module; EXTRA 'N' marks a budget one.
CREATE TABLE RECDIS (
  FICHA       INTEGER NOT NULL,
  EMPRESA     INTEGER,
  CODRE       VARCHAR(20),
  EXTRA       CHAR(1),
  FICHA_EXTRA INTEGER,
  FONINDUSO   VARCHAR(1),
  FONGRUPO    VARCHAR(1),
  FONCODIGO   VARCHAR(2),
  FONRO       VARCHAR(6),
  CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IX_RECDIS_CODRE ON RECDIS (CODRE);

-- Revenue budget per allocation; TOTOR is the yearly forecast.
CREATE TABLE RECORC (
  FICHA     INTEGER NOT NULL,
  EMPRESA   INTEGER,
  CODRE     VARCHAR(20),
  TOTOR     NUMERIC(18,2),
  FONINDUSO VARCHAR(1),
  FONGRUPO  VARCHAR(1),
  FONCODIGO VARCHAR(2),
  FONRO     VARCHAR(6),
  CONSTRAINT PK_RECORC PRIMARY KEY (FICHA)
);
CREATE INDEX IX_RECORC_CODRE ON RECORC (CODRE);

/* Budgeted deductions of revenue (e.g. the share withheld for the education
   fund). FICHA is the revenue allocation deducted from; COD_TCE the court's
   deduction code chosen on the mapping window; CODRE_REF begins with the
   deduction class ("95"). No key: the mapping window addresses rows by all
   their columns. */
CREATE TABLE RECORC_DEDUCOES (
  FICHA     INTEGER NOT NULL,
  CODRE     VARCHAR(20) NOT NULL,
  CODRE_REF VARCHAR(20),
  COD_TCE   VARCHAR(21),
  VALOR     NUMERIC(18,2)
);
CREATE INDEX IX_RECORC_DEDUCOES_FICHA ON RECORC_DEDUCOES (FICHA);

-- Monthly revenue forecast per revenue code: "V" + the month's name.
CREATE TABLE PREREC (
  CODRE      VARCHAR(20) NOT NULL,
  VJANEIRO   NUMERIC(18,2),
  VFEVEREIRO NUMERIC(18,2),
  VMARCO     NUMERIC(18,2),
  VABRIL     NUMERIC(18,2),
  VMAIO      NUMERIC(18,2),
  VJUNHO     NUMERIC(18,2),
  VJULHO     NUMERIC(18,2),
  VAGOSTO    NUMERIC(18,2),
  VSETEMBRO  NUMERIC(18,2),
  VOUTUBRO   NUMERIC(18,2),
  VNOVEMBRO  NUMERIC(18,2),
  VDEZEMBRO  NUMERIC(18,2),
  CONSTRAINT PK_PREREC PRIMARY KEY (CODRE)
);

-- Sources of funds (detailed destination); '999999' is "others".
CREATE TABLE FONRO (
  FONRO     VARCHAR(6) NOT NULL,
  DESCRICAO VARCHAR(120),
  CONSTRAINT PK_FONRO PRIMARY KEY (FONRO)
);

/* Revenue postings. VAREC is negative for a cancellation or a deduction;
   NLANC_ANULA names the posting a cancellation cancels; FICHADEDUZ the
   deduction allocation. No column EXTRA here: the revenue reconciliation
   names RECDIS.EXTRA unqualified. */
CREATE TABLE RECEIT (
  NLANC       INTEGER NOT NULL,
  FICHA       INTEGER,
  CONTA       VARCHAR(12),
  DTLAN       DATE,
  DTREC       TIMESTAMP,
  VAREC       NUMERIC(18,2),
  HISTO       VARCHAR(120),
  NLANC_ANULA INTEGER,
  FICHADEDUZ  INTEGER,
  CONSTRAINT PK_RECEIT PRIMARY KEY (NLANC)
);
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX IX_RECEIT_DTLAN ON RECEIT (DTLAN);

/* Fiscal-transparency figures. TOTOR of an allocation is its yearly forecast;
   RECALP holds the alterations of the revenue budget per allocation. Other
   queries joining RECDIS to RECORC name TOTOR with its alias. */
ALTER TABLE RECDIS ADD TOTOR NUMERIC(18,2);

CREATE TABLE RECALP (
  NLANC INTEGER NOT NULL,
  FICHA INTEGER,
  DTLAN DATE,
  VALOR NUMERIC(18,2),
  CONSTRAINT PK_RECALP PRIMARY KEY (NLANC)
);
CREATE INDEX IX_RECALP_FICHA ON RECALP (FICHA);

/* ---- Transfers received ----------------------------------------------- */

/* The ledger account of an extra-budgetary revenue allocation (transfers
   received: '3237...'), and the transfer between entities a posting receives.
   DESCON and DESDIS have a BALCO too: queries joining them qualify it. */
ALTER TABLE RECDIS ADD BALCO VARCHAR(20);
ALTER TABLE RECEIT ADD TRANSFENTIDADE INTEGER;

/* The covenant (CADCONV.CONVENIO) a revenue posting receives money of, read by
   the annex of covenant transfers. */
ALTER TABLE RECEIT ADD CONVENIO VARCHAR(10);
