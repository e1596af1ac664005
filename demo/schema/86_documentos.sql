-- The title of a procurement document template, shown beside its court document type.
ALTER TABLE MODELO_RTF ADD TITULO VARCHAR(80);
