// The printed log of a run ("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"): A4 pages with the
// entity's header, the records grouped by file and row, page numbers and the print date.
// It reads the log as a table of the log's fields, so the form's log and the saved
// LOG_ERROS.XML print the same way.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <filesystem>

#include "data/base_dados.h"
#include "data/packet/table.h"

class QPagedPaintDevice;
class QWidget;

namespace aplicmt::engine::ui {

// The header of the report: from the accounting system's client record and its logo.
struct CabecalhoLog {
    QString nome;
    QString endereco;
    QString cnpj;  // masked
    QImage logo;   // null when there is none
};

// CADCLI and LOGO of the exercise's database; what cannot be read stays empty.
CabecalhoLog cabecalhoDoCliente(BaseDados& dm);

// Paints every page on `device` (A4, its own margins); returns the number of pages.
int pintaRelatorioLog(QPagedPaintDevice& device, const packet::Table& log,
                      const CabecalhoLog& cabecalho, const QDateTime& impressao);

// The report as a PDF file, written whole or not at all. Returns the number of pages.
int salvaRelatorioLogPdf(const std::filesystem::path& file, const packet::Table& log,
                         const CabecalhoLog& cabecalho,
                         const QDateTime& impressao = QDateTime::currentDateTime());

// The print preview, from which the user prints it or saves it as PDF ("Salvar PDF" offers
// `pastaPdf` when it exists, else the program folder, and confirms the save).
void visualizaRelatorioLog(const packet::Table& log, const CabecalhoLog& cabecalho,
                           QWidget* parent = nullptr, const std::filesystem::path& pastaPdf = {});

}  // namespace aplicmt::engine::ui
