#pragma once

// Backups from the program: the configuration window with its on-demand backup, and
// the automatic daily backup the designated computer makes when the program starts.

#include <QDialog>
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "data/contexto.h"
#include "data/copia.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTreeView;
class QFileSystemModel;
class TFrmPrincipal;

// This computer's IPv4 address as the automatic backup knows it (the first of an
// interface that is up, loopback aside; else the host name's). Empty, the operator
// told, when there is none.
QString EnderecoIPLocal();

// Runs a backup or restore in a thread of its own while a progress window shows how
// far it is and offers to stop it. Returns the failure's text, empty on success.
QString ExecutaComProgresso(QWidget* parent, const QString& texto,
                            const std::function<void(const data::ProgressoCopia&)>& trabalho);

// "Configuração de Backup".
class TFrmconfBkup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmconfBkup(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmconfBkup() override;

    kit::DataSet& geral() { return *geral_; }
    // The folder the on-demand backup goes to.
    QString pastaEscolhida() const;
    void escolhePasta(const QString& pasta);
    void escolhePastaAutomatica(const QString& pasta);

    void EfetuarBackup();
    void Salvar();
    void Cancelar();
    void CkBox_ativarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void mostraData();
    QString texto(const char* campo) const;

    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> geral_;
    bool ocupado_ = false;  // a backup is running
    bool clicou_ = false;   // the check box was clicked since the window opened
    bool ativado_ = false;
    QFileSystemModel* pastas_ = nullptr;
    QFileSystemModel* pastasAuto_ = nullptr;
    QTreeView* DirLBox_bkp_ = nullptr;
    QTreeView* DirLBox_bkpAuto_ = nullptr;
    QRadioButton* comData_ = nullptr;
    QRadioButton* comTexto_ = nullptr;
    QLineEdit* Edit_addtexto_ = nullptr;
    QLabel* Lb_data_ = nullptr;
    QLabel* Lb_pasta_ = nullptr;
    QGroupBox* GBox_confBkup_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* local_ = nullptr;
    QSpinBox* quantas_ = nullptr;
    QCheckBox* CkBox_ativar_ = nullptr;
};

// The automatic backup: when it is due on this computer it runs in the background
// while the operator works; once made and verified the date of the last backup is
// recorded and the oldest automatic copies beyond the number kept are removed. A
// failure is told to the operator and records nothing.
class CopiaAutomatica : public QObject {
    Q_OBJECT
public:
    // Starts it when due (checked against the settings row); null when not due.
    static CopiaAutomatica* inicia(Contexto& contexto, QObject* parent);
    ~CopiaAutomatica() override;
    const QString& arquivo() const { return arquivo_; }

signals:
    // The backup ended: ok, or the reason it failed.
    void terminada(bool ok, const QString& erro);

private:
    CopiaAutomatica(Contexto& contexto, const QString& arquivo, int manter, QObject* parent);
    void conclui(const QString& erro);

    Contexto& ctx_;
    QString arquivo_;
    int manter_;
    std::atomic_bool parar_{false};
    std::thread trabalho_;
};
