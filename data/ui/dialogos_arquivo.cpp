/*
 * Builds Qt's non-native file dialog in Brazilian Portuguese. A proxy over the file-system model
 * rewrites the type and date columns and the column titles. The two choosers create the dialog,
 * run it modally, take the first selected path or an empty string, and delete it.
 */
#include "data/ui/dialogos_arquivo.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace aplicmt::ui {

namespace {

// The columns of the dialog's file list as the users read them: the model of the machine
// speaks its language (type names) and its date format.
class ArquivosEmPortugues : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of columns 2 (type) and 3 (date) is rewritten, and only when the
    // source is a QFileSystemModel; everything else passes through.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (fs && role == Qt::DisplayRole && (index.column() == 2 || index.column() == 3)) {
            // Proxy indexes must be mapped back before the file-system model can be asked about
            // the file.
            const QModelIndex origem = mapToSource(index);
            if (index.column() == 3)
                return QLocale(QLocale::Portuguese, QLocale::Brazil)
                    .toString(fs->lastModified(origem), QStringLiteral("dd/MM/yyyy HH:mm"));
            if (fs->isDir(origem)) return QStringLiteral("Pasta");
            // Example: "nota.xml" shows as "Arquivo XML"; a file without a suffix shows as
            // "Arquivo".
            const QString sufixo = fs->fileInfo(origem).suffix().toUpper();
            return sufixo.isEmpty() ? QStringLiteral("Arquivo")
                                    : QStringLiteral("Arquivo ") + sufixo;
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* const kTitulos[] = {"Nome", "Tamanho", "Tipo", "Data de Modificação"};
        // Only the four horizontal titles are replaced; other sections and roles keep the model's
        // headers.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(kTitulos[section]);
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

}  // namespace

QFileDialog* criaDialogoArquivo(QWidget* parent, const QString& titulo, const QString& inicial,
                                bool pastas, const QString& filtro) {
    // The caller owns the returned dialog; the proxy is parented to it and goes with it.
    auto* d = new QFileDialog(parent, titulo, inicial, filtro);
    // Qt's own dialog: the desktop's would speak the machine's language.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    d->setProxyModel(new ArquivosEmPortugues(d));
    d->setViewMode(QFileDialog::Detail);
    // Folder mode also hides plain files from the list.
    if (pastas) {
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
    }
    return d;
}

QString escolhePasta(QWidget* parent, const QString& titulo, const QString& inicial) {
    QFileDialog* d = criaDialogoArquivo(parent, titulo, inicial, true);
    QString escolhida;
    // A dialog that was accepted with nothing selected gives the same empty result as a cancelled
    // one.
    if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty())
        escolhida = d->selectedFiles().constFirst();
    // The dialog is deleted at once rather than with deleteLater, so the selection is copied out
    // first.
    delete d;
    return escolhida;
}

QString escolheArquivoParaSalvar(QWidget* parent, const QString& titulo, const QString& sugerido,
                                 const QString& filtro) {
    QFileDialog* d = criaDialogoArquivo(parent, titulo, sugerido, false, filtro);
    d->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that does not exist yet.
    d->setFileMode(QFileDialog::AnyFile);
    QString escolhido;
    if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty())
        escolhido = d->selectedFiles().constFirst();
    delete d;
    return escolhido;
}

}  // namespace aplicmt::ui
