/* Views and procedures of the accounting database that the program reads
   without defining them. */

/* CONCILIA(date): the bank reconciliation of every account at that date, one
   row per item. The accounting system computes it its own way; this is the
   simplest procedure that gives the columns and groups the reconciliation
   file reads:
     GRUPO '0' the bank statement balance (SALDO), dated at the date;
     GRUPO '1'..'4' the items of CONCILIA_ITEM pending at the date;
     GRUPO '5' the book balance from ORDCAI (SALDO), dated at the date.
   The statement balance is the book balance plus the items the bank has not
   seen ('1' and '4', DEBIT - CREDI) minus those the books have not seen
   ('2' and '3', DEBIT - CREDI). Balance rows carry DEBIT and CREDI 0. */
SET TERM ^ ;

CREATE PROCEDURE CONCILIA (DATA DATE)
RETURNS (
  CONTA VARCHAR(12),
  DTLAN DATE,
  GRUPO CHAR(1),
  CHEQN VARCHAR(20),
  DEBIT NUMERIC(18,2),
  CREDI NUMERIC(18,2),
  SALDO NUMERIC(18,2),
  NOME  VARCHAR(60))
AS
  DECLARE VARIABLE LIVRO NUMERIC(18,2);
  DECLARE VARIABLE AJUSTE NUMERIC(18,2);
BEGIN
  FOR SELECT D.CONTA FROM DESCON D
      WHERE D.DTLAN IS NULL OR D.DTLAN <= :DATA
      ORDER BY D.CONTA
      INTO :CONTA DO
  BEGIN
    SALDO = NULL;
    FOR SELECT I.DTLAN, I.GRUPO, I.CHEQN, I.DEBIT, I.CREDI, I.NOME
        FROM CONCILIA_ITEM I
        WHERE I.CONTA = :CONTA AND I.DTLAN <= :DATA
          AND (I.DTBAIXA IS NULL OR I.DTBAIXA > :DATA)
        ORDER BY I.DTLAN, I.ID
        INTO :DTLAN, :GRUPO, :CHEQN, :DEBIT, :CREDI, :NOME DO
      SUSPEND;

    /* The account's own lines through the account index: with the date index
       beside it, every account would walk the year's dates again. */
    SELECT COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0)
      FROM ORDCAI O
      WHERE O.CONTA = :CONTA AND O.DTLAN <= :DATA
      PLAN (O INDEX (IX_ORDCAI_CONTA))
      INTO :LIVRO;
    SELECT COALESCE(SUM(CASE WHEN I.GRUPO IN ('1', '4')
                             THEN COALESCE(I.DEBIT, 0) - COALESCE(I.CREDI, 0)
                             ELSE COALESCE(I.CREDI, 0) - COALESCE(I.DEBIT, 0) END), 0)
      FROM CONCILIA_ITEM I
      WHERE I.CONTA = :CONTA AND I.DTLAN <= :DATA
        AND (I.DTBAIXA IS NULL OR I.DTBAIXA > :DATA)
      INTO :AJUSTE;

    DTLAN = :DATA;
    CHEQN = NULL;
    DEBIT = 0;
    CREDI = 0;
    GRUPO = '0';
    SALDO = LIVRO + AJUSTE;
    NOME = 'SALDO CONFORME EXTRATO BANCARIO';
    SUSPEND;
    GRUPO = '5';
    SALDO = LIVRO;
    NOME = 'SALDO CONTABIL';
    SUSPEND;
  END
END^

SET TERM ; ^
