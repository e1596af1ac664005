/* Organisation: structure version, client record of the exercise, entities,
   organs and units, suppliers and the small registers the organisation files
   read. Firebird 3, dialect 3, database default character set WIN1252.
   Entity codes are INTEGER everywhere: the queries compare them with quoted
   and unquoted literals alike, which Firebird converts. */

-- Structure version of the accounting database; the program refuses to start
-- below script 7401.
CREATE TABLE VERSAO (
  NROSCRIPT        INTEGER NOT NULL,
  DATA_ATUALIZACAO TIMESTAMP
);

-- Client record of the exercise: one row. MEXER is the exercise year; the
-- TCEMT_ columns are the program's own settings; BLOQ* is the maintenance lock.
CREATE TABLE CADCLI (
  EMPRESA            INTEGER,
  CLNT1              VARCHAR(80),
  CGC                VARCHAR(18),
  ENDERE             VARCHAR(60),
  BAIRRO             VARCHAR(40),
  CIDADE             VARCHAR(40),
  UF                 CHAR(2),
  CEP                VARCHAR(9),
  FONE               VARCHAR(15),
  MEXER              INTEGER NOT NULL,
  PCASP              CHAR(1),
  BLOQBANCO          CHAR(1) DEFAULT 'N',
  BLOQNOME           VARCHAR(60),
  BLOQMSG            VARCHAR(255),
  TCEMT_NIVELDETALHA CHAR(1),
  TCEMT_CONTA        CHAR(1),
  TCEMT_NUMLIC       CHAR(1)
);

-- Logo printed on the report headers.
CREATE TABLE LOGO (
  CODIGO  INTEGER NOT NULL,
  EMPRESA INTEGER,
  LOGO    BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_LOGO PRIMARY KEY (CODIGO)
);

-- Entities of the municipality. TIPO 7 and 9 mark the managing units whose
-- revenue and expenditure go to UG_RECEITA and UG_DESPESA.
CREATE TABLE TABEMPRESA (
  EMPRESA            INTEGER NOT NULL,
  NOME               VARCHAR(80) NOT NULL,
  TIPO               SMALLINT,
  CGC                VARCHAR(18),
  COD_TCE            VARCHAR(10),
  ENDERECO           VARCHAR(60),
  BAIRRO             VARCHAR(60),
  CEP                VARCHAR(9),
  FONE               VARCHAR(15),
  FAX                VARCHAR(15),
  RESP_LIQUIDA       VARCHAR(20),
  NOME_AUTORID       VARCHAR(40),
  CPF_AUTORID        VARCHAR(14),
  RG_AUTORID         VARCHAR(15),
  END_AUTORID        VARCHAR(80),
  FONE_AUTORID       VARCHAR(13),
  FILIACAO_AUTORID   VARCHAR(255),
  EMAIL_AUTORID      VARCHAR(30),
  CARGO_AUTORID      VARCHAR(45),
  INIMANDATO_AUTORID VARCHAR(4),
  FIMMANDATO_AUTORID VARCHAR(4),
  NOME_CONT          VARCHAR(40),
  CPF_CONT           VARCHAR(14),
  RG_CONT            VARCHAR(15),
  END_CONT           VARCHAR(80),
  FONE_CONT          VARCHAR(13),
  FILIACAO_CONT      VARCHAR(255),
  EMAIL_CONT         VARCHAR(30),
  INIMANDATO_CONT    VARCHAR(4),
  FIMMANDATO_CONT    VARCHAR(4),
  CRC_CONT           VARCHAR(20),
  UF_CRC_CONT        CHAR(2),
  NOME_TESOU         VARCHAR(40),
  CPF_TESOU          VARCHAR(14),
  RG_TESOU           VARCHAR(15),
  END_TESOU          VARCHAR(80),
  FONE_TESOU         VARCHAR(13),
  FILIACAO_TESOU     VARCHAR(255),
  EMAIL_TESOU        VARCHAR(30),
  CARGO_TESOU        VARCHAR(45),
  INIMANDATO_TESOU   VARCHAR(4),
  FIMMANDATO_TESOU   VARCHAR(4),
  NOME_ORDENA        VARCHAR(40),
  CPF_ORDENA         VARCHAR(14),
  RG_ORDENA          VARCHAR(15),
  END_ORDENA         VARCHAR(80),
  FONE_ORDENA        VARCHAR(13),
  FILIACAO_ORDENA    VARCHAR(255),
  EMAIL_ORDENA       VARCHAR(30),
  CARGO_ORDENA       VARCHAR(45),
  INIMANDATO_ORDENA  VARCHAR(4),
  FIMMANDATO_ORDENA  VARCHAR(4),
  MATR_ORDENA        VARCHAR(10),
  NOME_FINAN         VARCHAR(40),
  CPF_FINAN          VARCHAR(14),
  RG_FINAN           VARCHAR(15),
  END_FINAN          VARCHAR(80),
  FONE_FINAN         VARCHAR(13),
  FILIACAO_FINAN     VARCHAR(255),
  EMAIL_FINAN        VARCHAR(30),
  CARGO_FINAN        VARCHAR(45),
  INIMANDATO_FINAN   VARCHAR(4),
  FIMMANDATO_FINAN   VARCHAR(4),
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

-- Organs. The same organ code may appear under two powers, and the accounting
-- system may keep one organ in more than one row (the run reports repeated
-- codes; the organ-type window lists the organ once and updates all its rows),
-- so the table has no key. CODAUDESP is the court's organ type set on the
-- organ-type window.
CREATE TABLE TABORGAO (
  PODER     VARCHAR(2) NOT NULL,
  ORGAO     VARCHAR(3) NOT NULL,
  NOME      VARCHAR(120),
  CODAUDESP INTEGER
);
CREATE INDEX IX_TABORGAO ON TABORGAO (PODER, ORGAO);

-- Budget units, with the law that created each one.
CREATE TABLE TABUNIDADE (
  PODER      VARCHAR(2) NOT NULL,
  ORGAO      VARCHAR(3) NOT NULL,
  UNIDADE    VARCHAR(3) NOT NULL,
  CODLO      VARCHAR(7),
  NOME       VARCHAR(60),
  LEI_NUMERO INTEGER,
  DT_LEI     DATE,
  CONSTRAINT PK_TABUNIDADE PRIMARY KEY (PODER, ORGAO, UNIDADE)
);

-- Cities of the accounting system (seven-digit national codes).
CREATE TABLE TABMUNICIPIO (
  CODIGO     VARCHAR(7) NOT NULL,
  UF         CHAR(2),
  NOMECIDADE VARCHAR(60),
  CONSTRAINT PK_TABMUNICIPIO PRIMARY KEY (CODIGO)
);

-- Suppliers and every person or company named by CPF/CNPJ. CODTIP '01' is a
-- company, '02' a person; CEPCI is the city's name.
CREATE TABLE DESFOR (
  CODIF            INTEGER NOT NULL,
  NOME             VARCHAR(60),
  INSMF            VARCHAR(20),
  CODTIP           VARCHAR(2),
  TIPO_EMPRESA_TCE SMALLINT,
  TIPO_EMPRESA     VARCHAR(3),
  SIMPLESNACIONAL  CHAR(1),
  NACIONALIDADE    VARCHAR(20),
  ENDER            VARCHAR(60),
  NUMERO           VARCHAR(10),
  COMPL            VARCHAR(30),
  BAIRRO           VARCHAR(40),
  CEPCI            VARCHAR(60),
  CODCIDADE        VARCHAR(7),
  UF               CHAR(2),
  CEP              VARCHAR(9),
  TELEF            VARCHAR(20),
  FAX              VARCHAR(20),
  INSCIM           VARCHAR(20),
  INEST            VARCHAR(20),
  DTCAD            DATE,
  CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);
CREATE INDEX IX_DESFOR_INSMF ON DESFOR (INSMF);
CREATE INDEX IX_DESFOR_DTCAD ON DESFOR (DTCAD);

-- Registration certificates of the suppliers; TIPOCERT_TCE is the court's type
-- of certificate, DATAFIM the end of its validity.
CREATE TABLE DESFORCRC (
  CODCRC       INTEGER NOT NULL,
  CODIF        INTEGER,
  DOCNUMCRC    VARCHAR(25),
  TIPOCERT_TCE VARCHAR(2),
  DATAEMICRC   DATE,
  DATAFIM      DATE,
  CONSTRAINT PK_DESFORCRC PRIMARY KEY (CODCRC)
);
CREATE INDEX IX_DESFORCRC_CODIF ON DESFORCRC (CODIF);

-- Partners of the companies of DESFOR.
CREATE TABLE DESFOR_SOCIOS (
  CODIF         INTEGER NOT NULL,
  CODIF_SOCIO   INTEGER NOT NULL,
  DT_JUNTACOMER DATE,
  CONSTRAINT PK_DESFOR_SOCIOS PRIMARY KEY (CODIF, CODIF_SOCIO)
);

-- Units of measure of the products, with the court's unit code.
CREATE TABLE CADUNIMEDIDA (
  SIGLA     VARCHAR(10) NOT NULL,
  DESCRICAO VARCHAR(60),
  TCEMT_COD VARCHAR(2),
  CONSTRAINT PK_CADUNIMEDIDA PRIMARY KEY (SIGLA)
);

-- Projects, activities and special operations. TIPO 1 project, 2 activity.
CREATE TABLE TABPROJATIV (
  PROJATIV   VARCHAR(10) NOT NULL,
  NOME       VARCHAR(255),
  TIPO       SMALLINT,
  UNIDADE    VARCHAR(10),
  INDICADOR  VARCHAR(255),
  DT_INSERIR DATE,
  CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

-- Annex reports: 'T' makes the entity's own name (with its TCE code) head the printed
-- annexes instead of the client's.
ALTER TABLE TABEMPRESA ADD MNOME CHAR(1);

-- The entity's city as the accounting system names it for its own statements (the cash
-- verification statement, the per-diems' city of origin).
ALTER TABLE CADCLI ADD CID VARCHAR(40);
