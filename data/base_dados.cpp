#include "data/base_dados.h"

#include "data/config.h"

namespace aplicmt {

BaseDados::BaseDados(fb::ConnectParams conexao, fb::ConnectParams plano)
    : conexao_(std::move(conexao)), plano_(std::move(plano)) {}

std::unique_ptr<BaseDados> BaseDados::fromConfig() {
    fb::ConnectParams plano = planoParams();
    plano.charset = "UTF8";  // the chart database is WIN1252; we read it as UTF8 like the other
    return std::make_unique<BaseDados>(aplicmt::conexaoParams(), std::move(plano));
}

fb::Connection& BaseDados::Conexao() {
    // One connection object for the life of the data module: a lost connection is reopened
    // inside it, so the references the forms and the run hold stay good. Lost is what a call
    // found, not asked of the server on every use.
    if (!conn_) conn_ = fb::Connection::open(conexao_);
    else if (conn_->lost()) conn_->reconnect();
    return *conn_;
}

bool BaseDados::conectado() const { return conn_ && conn_->connected(); }

std::unique_ptr<fb::Connection> BaseDados::abrePlano() const { return fb::Connection::open(plano_); }

bool BaseDados::ExecutaSQL(std::string_view sql, const fb::Params& params) {
    try {
        Conexao().execute(sql, params);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool BaseDados::ExecSQL(std::string_view sql, const fb::Params& params, Interaction& ui) {
    if (ExecutaSQL(sql, params)) return true;
    ui.show({"Atenção", BoxIcon::Error, "Erro no processo de gravação do registro.\rTente Novamente!",
             false});
    return false;
}

}  // namespace aplicmt
