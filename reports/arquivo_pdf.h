// Paged reports as PDF files: the pages are painted into memory first and the file is written
// whole or not at all, so a failed save never leaves half a report where a good one stood.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QPagedPaintDevice;

namespace aplicmt::reports {

// Paints with `pinta` (which returns the pages it painted) into a PDF of 300 dpi titled
// `titulo` and writes it to `file`; returns the pages.
int salvaPdf(const std::filesystem::path& file, const QString& titulo,
             const std::function<int(QPagedPaintDevice&)>& pinta, const QString& criador = {});

}  // namespace aplicmt::reports
