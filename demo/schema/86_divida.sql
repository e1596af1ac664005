/* What the debt files read from the accounting database besides the
   program's own debt registers: the public debt a commitment pays
   (DESPES.TCEMT_DIVIDA, TCEMT_DIVIDAPUBLICA.CODIGO), the due date of a
   liquidation (VIEWLIQ.VENCI) and the instalment of the debt that a
   sub-commitment pays (DESSUB.PARCELA_DIVIDA, typed as text by the accounting
   system). DESSUB.NUMLIQ is in 10_despesa.sql. */

ALTER TABLE DESPES ADD TCEMT_DIVIDA INTEGER;
ALTER TABLE VIEWLIQ ADD VENCI DATE;
ALTER TABLE DESSUB ADD PARCELA_DIVIDA VARCHAR(10);
