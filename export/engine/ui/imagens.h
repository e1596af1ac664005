// The state images of the file list, also drawn in the status column of the log grid.
#pragma once

#include <QIcon>
#include <QString>

#include "export/engine/export_run.h"

namespace aplicmt::engine::ui {

inline constexpr FileImage kImagens[] = {FileImage::CriadoComErros, FileImage::GeradoComSucesso,
                                         FileImage::SemRegistros, FileImage::SendoPreenchido,
                                         FileImage::ComAdvertencias};

// The image of a state, 16 by 16, drawn once.
const QIcon& imagemEstado(FileImage image);
// Its caption in the legend above the list: "Criado com Erros", "Gerado com Sucesso", ...
QString legendaEstado(FileImage image);

}  // namespace aplicmt::engine::ui
