// Paged reports as PDF files (the printed log and the annexes): the pages are painted into
// memory first and the file is written whole or not at all, so a failed save never leaves half
// a report where a good one stood. QtGui only: the command line prints annexes with it too.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QPagedPaintDevice;

namespace aplicmt::ui {

// Paints with `pinta` (which returns the pages it painted) into a PDF of 300 dpi titled
// `titulo` and writes it to `file`; returns the pages.
int salvaPdf(const std::filesystem::path& file, const QString& titulo,
             const std::function<int(QPagedPaintDevice&)>& pinta, const QString& criador = {});

}  // namespace aplicmt::ui
