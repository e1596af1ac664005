// The LRF Cidadão window: entities, bimester, folder and the files to write, with the run's
// messages and (Ctrl+F10) its queries.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "data/firebird.h"
#include "data/interaction.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace aplicmt::lrf::ui {

class TFrmLRF2014 : public QWidget {
    Q_OBJECT
public:
    // `ini` is the parameter file (TCEMTPARAM.INI of the accounting data folder).
    TFrmLRF2014(std::function<fb::Connection&()> conexao, Interaction& ui,
                std::filesystem::path ini, QWidget* parent = nullptr);

    void gera();  // "Iniciar Geração"
    bool gerando() const { return gerando_; }

    QListWidget* entidades() const { return entidades_; }
    QComboBox* bimestre() const { return bimestre_; }
    QLineEdit* pasta() const { return pasta_; }
    QListWidget* mensagens() const { return mensagens_; }
    QPlainTextEdit* log() const { return log_; }
    QCheckBox* caixa(const std::string& arquivo) const;
    QCheckBox* todos() const { return todos_; }
    QPushButton* iniciar() const { return iniciar_; }
    QProgressBar* barraGeral() const { return geral_; }
    // The folder chooser; a test replaces it.
    std::function<QString()> escolhePasta;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void abre();
    void escolhe();

    std::function<fb::Connection&()> conexao_;
    Interaction& ui_;
    std::filesystem::path ini_;
    int ano_ = 0;
    bool aberto_ = false;
    bool gerando_ = false;
    bool fecharAoFim_ = false;
    QListWidget* entidades_;
    QComboBox* bimestre_;
    QLineEdit* pasta_;
    std::vector<QCheckBox*> caixas_;
    QCheckBox* todos_;
    QProgressBar* geral_;
    QProgressBar* arquivo_;
    QListWidget* mensagens_;
    QPlainTextEdit* log_;
    QPushButton* iniciar_;
};

}  // namespace aplicmt::lrf::ui
