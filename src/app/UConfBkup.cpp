/*
 * Lets the operator copy the database on demand and set up the daily automatic copy, and runs that
 * automatic copy. TFrmconfBkup keeps its own copy of the single GERAL settings row in insert or
 * edit from construction to close: its widgets write straight into that row, EfetuarBackup and
 * Salvar apply it, and reject cancels it. Copies run on a worker thread. ExecutaComProgresso holds
 * the caller behind a modal progress dialog until its thread ends, while CopiaAutomatica lets the
 * program go on and finishes in conclui on the GUI thread. EnderecoIPLocal is what decides whether
 * this computer is the one named in HOSTBKPAUTO.
 */
#include "app/UConfBkup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <mutex>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/editors.h"

// Takes the first IPv4 address of the first interface that is up, running and not loopback, in the
// order allInterfaces gives. Interfaces that have only IPv6 addresses are passed over.
QString EnderecoIPLocal() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
            (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
    }
    // Fallback: a lookup of this computer's own host name, again keeping only the first IPv4
    // result. QHostInfo::fromName blocks until it answers.
    for (const QHostAddress& a : QHostInfo::fromName(QHostInfo::localHostName()).addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    // Both ways failed. The operator is told, and the empty result goes back to the callers, which
    // compare it with HOSTBKPAUTO or store it there.
    kit::messages().error(QStringLiteral("ERRO AO BUSCAR IP DESTA MÁQUINA !") +
                          QStringLiteral("\n\n") +
                          QStringLiteral("O BACKUP AUTOMÁTICO NÃO FOI FEITO!"));
    return {};
}

namespace {

// Runs f and turns the three exception kinds it knows into their text. An empty result means f
// returned normally. Any other kind of exception is not caught here.
QString falhaDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const data::CopiaError& e) {
        return e.message();
    } catch (const fb::Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

}  // namespace

// Starts the work on a std::thread and spins a local event loop until that thread says it is done,
// so the caller gets the result synchronously while the GUI keeps painting. Every lambda here
// captures the locals by reference. They stay valid because the thread is joined before the
// function returns.
QString ExecutaComProgresso(QWidget* parent, const QString& texto,
                            const std::function<void(const data::ProgressoCopia&)>& trabalho) {
    // Progress shared between two sides: the worker writes it in the callback, and the timer on
    // the GUI thread reads it. Both hold the mutex while doing so.
    struct Andamento {
        std::mutex m;
        QString fase;
        qint64 feito = 0;
        qint64 total = 0;
    } andamento;
    // parar is the stop request that the work's callback reads. fim tells the GUI thread that the
    // worker has finished.
    std::atomic_bool parar{false};
    std::atomic_bool fim{false};
    QString erro;
    QEventLoop loop;
    std::thread t([&] {
        // erro is written only on the worker and read only after t.join, which orders the two.
        erro = falhaDe([&] {
            trabalho([&](const QString& fase, qint64 feito, qint64 total) {
                {
                    std::lock_guard<std::mutex> g(andamento.m);
                    andamento.fase = fase;
                    andamento.feito = feito;
                    andamento.total = total;
                }
                // Returning false asks the work to stop. The request is seen only at the work's
                // next progress report.
                return !parar.load();
            });
        });
        fim = true;
        // Queued, so quit runs on the GUI thread. If it is posted before loop.exec starts, it
        // waits in the queue and ends the loop as soon as exec begins.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog janela(texto, QStringLiteral("Cancelar"), 0, 1000, parent);
    janela.setObjectName(QStringLiteral("Progresso_Copia"));
    janela.setWindowTitle(QStringLiteral("Cópia de Segurança"));
    janela.setWindowModality(Qt::ApplicationModal);
    janela.setMinimumDuration(0);
    janela.setAutoClose(false);
    janela.setAutoReset(false);
    // Cancel only raises the stop flag. The dialog stays up until the work notices the flag and
    // the thread ends.
    QObject::connect(&janela, &QProgressDialog::canceled, &janela, [&] {
        parar = true;
        janela.setLabelText(QStringLiteral("Interrompendo..."));
    });
    QTimer relogio;
    // Every 100 ms the label and bar are refreshed from Andamento. After a cancel it returns
    // early, so the "Interrompendo..." text stays.
    QObject::connect(&relogio, &QTimer::timeout, &janela, [&] {
        std::lock_guard<std::mutex> g(andamento.m);
        if (parar)
            return;
        // Copying is the first half of the bar, verifying the second.
        const int metade = andamento.fase == QLatin1String("Verificando") ? 500 : 0;
        // Example: while verifying, with feito 3 and total 4, the bar shows 500 + 375 = 875. A
        // total of 0 counts as no progress, which avoids dividing by zero. The sum is capped at
        // 999 below, so the bar never reaches its maximum of 1000.
        const int parte =
            andamento.total > 0 ? static_cast<int>(500 * andamento.feito / andamento.total) : 0;
        // feito is divided by 1048576 and shown with one decimal, so 5242880 shows as 5.0 MB.
        janela.setLabelText(QStringLiteral("%1\n%2... %3 MB")
                                .arg(texto, andamento.fase)
                                .arg(static_cast<double>(andamento.feito) / 1048576.0, 0, 'f', 1));
        janela.setValue(std::min(999, metade + parte));
    });
    relogio.start(100);
    janela.show();  // at once: it keeps the keys and clicks from the rest meanwhile
    // Skipped when the worker has already ended. Otherwise the loop runs until the queued quit
    // arrives.
    if (!fim)
        loop.exec();
    // Ended from outside (the program closing): the work stops at its next step.
    if (!fim)
        parar = true;
    // Waits for the worker in every case. After a stop request this lasts until the work's next
    // progress report.
    t.join();
    janela.hide();
    // The progress dialog held the activation, so the caller's window gets it back.
    if (parent)
        parent->window()->activateWindow();
    return erro;
}

// ---------------------------------------------------------------- the window

TFrmconfBkup::TFrmconfBkup(Contexto& contexto, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(contexto) {
    setObjectName(QStringLiteral("FrmconfBkup"));
    // ajuda::topicoDe reads this property when F1 is pressed, to open this window's help page.
    setProperty("topicoAjuda", 140);
    setWindowTitle(QStringLiteral("Configuração de Backup"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configuração Backup de Segurança"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);

    // Builds a tree of directories only, over the whole file system from "/", showing just the
    // name column. The model it creates is handed back through modelo and is owned by the dialog.
    auto arvore = [this](const QString& nome, const QString& rotulo, QFileSystemModel*& modelo) {
        modelo = new QFileSystemModel(this);
        modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        modelo->setRootPath(QStringLiteral("/"));
        auto* v = new QTreeView(this);
        v->setObjectName(nome);
        v->setAccessibleName(rotulo);
        v->setModel(modelo);
        for (int c = 1; c < modelo->columnCount(); ++c) v->hideColumn(c);
        v->header()->hide();
        v->setMinimumSize(300, 160);
        return v;
    };

    // The on-demand backup.
    auto* agora = new QGroupBox(QStringLiteral("Efetua Backup Agora"), this);
    auto* la = new QVBoxLayout(agora);
    auto* rotuloLocal = new QLabel(QStringLiteral("ESCOLHA O LOCAL DO BACKUP:"), agora);
    la->addWidget(rotuloLocal);
    DirLBox_bkp_ =
        arvore(QStringLiteral("DirLBox_bkp"), QStringLiteral("ESCOLHA O LOCAL DO BACKUP"), pastas_);
    la->addWidget(DirLBox_bkp_);
    // Where the copy goes, said in words (the tree may not show it yet).
    Lb_pasta_ = new QLabel(agora);
    Lb_pasta_->setObjectName(QStringLiteral("Lb_pasta"));
    Lb_pasta_->setWordWrap(true);
    la->addWidget(Lb_pasta_);
    auto* nome = new QGroupBox(QStringLiteral("Nome Backup"), agora);
    auto* ln = new QVBoxLayout(nome);
    // Neither option is checked at the start. EfetuarBackup takes the date flag from the first
    // option, and the typed text only while the second is checked.
    comData_ = new QRadioButton(QStringLiteral("ADICIONAR DATA AO NOME DO ARQUIVO"), nome);
    comData_->setObjectName(QStringLiteral("RBtn_data"));
    comTexto_ = new QRadioButton(QStringLiteral("ADICIONAR TEXTO AO NOME DO ARQUIVO"), nome);
    comTexto_->setObjectName(QStringLiteral("RBtn_texto"));
    Edit_addtexto_ = new kit::TextEdit(60, true, nome);
    Edit_addtexto_->setObjectName(QStringLiteral("Edit_addtexto"));
    Edit_addtexto_->setAccessibleName(QStringLiteral("Texto do nome do arquivo"));
    ln->addWidget(comData_);
    ln->addWidget(comTexto_);
    ln->addWidget(Edit_addtexto_);
    la->addWidget(nome);
    auto* efetuar = new QPushButton(QStringLiteral("EFETUAR BACKUP"), agora);
    efetuar->setObjectName(QStringLiteral("Btn_efetuar"));
    efetuar->setAutoDefault(false);
    connect(efetuar, &QPushButton::clicked, this, &TFrmconfBkup::EfetuarBackup);
    la->addWidget(efetuar);

    // The last backup.
    auto* ultimo = new QGroupBox(QStringLiteral("Último Backup"), this);
    auto* lu = new QVBoxLayout(ultimo);
    Lb_data_ = new QLabel(ultimo);
    Lb_data_->setObjectName(QStringLiteral("Lb_data"));
    lu->addWidget(Lb_data_);

    // The automatic backup.
    GBox_confBkup_ = new QGroupBox(QStringLiteral("Configurações"), this);
    GBox_confBkup_->setObjectName(QStringLiteral("GBox_confBkup"));
    auto* lc = new QVBoxLayout(GBox_confBkup_);
    lc->addWidget(
        new QLabel(QStringLiteral("IP DA MÁQUINA ONDE O BACKUP SERÁ EFETIVADO:"), GBox_confBkup_));
    host_ = new kit::TextEdit(20, true, GBox_confBkup_);
    host_->setObjectName(QStringLiteral("DBEdit_host"));
    host_->setAccessibleName(QStringLiteral("IP DA MÁQUINA ONDE O BACKUP SERÁ EFETIVADO"));
    lc->addWidget(host_);
    lc->addWidget(new QLabel(QStringLiteral("LOCAL ONDE O BKUP SERÁ GRAVADO:"), GBox_confBkup_));
    DirLBox_bkpAuto_ = arvore(QStringLiteral("DirLBox_bkpAuto"),
                              QStringLiteral("LOCAL ONDE O BKUP SERÁ GRAVADO"), pastasAuto_);
    lc->addWidget(DirLBox_bkpAuto_);
    local_ = new QLineEdit(GBox_confBkup_);
    local_->setObjectName(QStringLiteral("DBEdit_local"));
    local_->setAccessibleName(QStringLiteral("LOCAL ONDE O BKUP SERÁ GRAVADO"));
    local_->setReadOnly(true);
    lc->addWidget(local_);
    auto* lq = new QHBoxLayout;
    auto* rotuloQuantas = new QLabel(
        QStringLiteral("CÓPIAS AUTOMÁTICAS GUARDADAS (AS MAIS ANTIGAS SAEM):"), GBox_confBkup_);
    quantas_ = new QSpinBox(GBox_confBkup_);
    quantas_->setObjectName(QStringLiteral("SpinEdit_quantas"));
    quantas_->setAccessibleName(QStringLiteral("CÓPIAS AUTOMÁTICAS GUARDADAS"));
    // The spin box range keeps QTDBKPAUTO between 1 and 999.
    quantas_->setRange(1, 999);
    lq->addWidget(rotuloQuantas);
    lq->addWidget(quantas_);
    lc->addLayout(lq);
    lc->addWidget(new QLabel(QStringLiteral("(O Backup será feito toda dia que o sistema") +
                                 QLatin1Char('\n') +
                                 QStringLiteral("ZEL for iniciado nestá máquina)"),
                             GBox_confBkup_));
    // Connected to clicked, not toggled, so the setChecked call in showEvent does not fire it.
    // That is why showEvent calls CkBox_ativarClick itself.
    CkBox_ativar_ = new QCheckBox(QStringLiteral("ATIVAR BACKUP AUTOMÁTICO"), this);
    CkBox_ativar_->setObjectName(QStringLiteral("CkBox_ativar"));
    connect(CkBox_ativar_, &QCheckBox::clicked, this, &TFrmconfBkup::CkBox_ativarClick);

    auto* colunas = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(agora);
    esquerda->addWidget(ultimo);
    auto* direita = new QVBoxLayout;
    direita->addWidget(GBox_confBkup_);
    direita->addWidget(CkBox_ativar_);
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    layout->addLayout(colunas);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* salvar = new QPushButton(QStringLiteral("Salvar"), this);
    salvar->setObjectName(QStringLiteral("Btn_salvar"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Btn_cancelar"));
    for (QPushButton* b : {salvar, cancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    connect(salvar, &QPushButton::clicked, this, &TFrmconfBkup::Salvar);
    connect(cancelar, &QPushButton::clicked, this, &TFrmconfBkup::Cancelar);
    layout->addLayout(botoes);

    // The settings row, in edit at once.
    geral_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    // The dialog works on its own data set of GERAL, not on the context's tb_geral that
    // CopiaAutomatica reads.
    geral_->setSql(QStringLiteral("SELECT * FROM GERAL"));
    geral_->open();
    // An empty table gets its one row here, with CDGERAL 1. Either way the row stays in insert or
    // edit while the window is open.
    if (geral_->isEmpty()) {
        geral_->insert();
        geral_->setValue(QStringLiteral("CDGERAL"), 1);
    } else {
        geral_->edit();
    }
    host_->setText(texto("HOSTBKPAUTO"));
    local_->setText(texto("LOCALBKPAUTO"));
    const QVariant n = geral_->value(QStringLiteral("QTDBKPAUTO"));
    // A null QTDBKPAUTO shows as 30. The widgets are filled before their change signals are
    // connected below, so this first filling writes nothing back into the row.
    quantas_->setValue(n.isNull() ? 30 : n.toInt());
    mostraData();
    // Connected before escolhePasta, so the label already shows the home folder chosen next.
    connect(DirLBox_bkp_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                Lb_pasta_->setText(QStringLiteral("Pasta: ") +
                                   QDir::toNativeSeparators(pastas_->filePath(i)));
            });
    escolhePasta(QDir::homePath());
    // The automatic copies' folder, when there is one, shown in its tree.
    if (!local_->text().isEmpty() && QFileInfo(local_->text()).isDir())
        DirLBox_bkpAuto_->setCurrentIndex(pastasAuto_->index(local_->text()));
    // The trees fill in as their folders are read: the chosen ones come into view then.
    connect(pastas_, &QFileSystemModel::directoryLoaded, this,
            [this] { DirLBox_bkp_->scrollTo(DirLBox_bkp_->currentIndex()); });
    connect(pastasAuto_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (DirLBox_bkpAuto_->currentIndex().isValid())
            DirLBox_bkpAuto_->scrollTo(DirLBox_bkpAuto_->currentIndex());
    });

    // textEdited fires only on typing. The setText in CkBox_ativarClick therefore does not write
    // HOSTBKPAUTO a second time.
    connect(host_, &QLineEdit::textEdited, this,
            [this](const QString& t) { geral_->setValue(QStringLiteral("HOSTBKPAUTO"), t); });
    connect(quantas_, &QSpinBox::valueChanged, this,
            [this](int v) { geral_->setValue(QStringLiteral("QTDBKPAUTO"), v); });
    // local_ is read-only, so choosing a folder in this tree is the only way LOCALBKPAUTO changes.
    // An invalid index writes nothing.
    connect(DirLBox_bkpAuto_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid())
                    escolhePastaAutomatica(pastasAuto_->filePath(i));
            });

    // Every child that exists at this point, and only those, sends its events through eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    DirLBox_bkp_->setFocus();
}

TFrmconfBkup::~TFrmconfBkup() = default;

// Fields come back trimmed, so a value made only of spaces counts as empty in Salvar and
// showEvent.
QString TFrmconfBkup::texto(const char* campo) const {
    return geral_->text(QLatin1String(campo)).trimmed();
}

void TFrmconfBkup::mostraData() {
    // A null or invalid DTBKUP leaves the date blank.
    const QDate d = geral_->value(QStringLiteral("DTBKUP")).toDate();
    Lb_data_->setText(QStringLiteral("    DATA: ") +
                      (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
}

QString TFrmconfBkup::pastaEscolhida() const {
    // Empty when nothing is current in the tree. EfetuarBackup treats that as no folder chosen.
    const QModelIndex i = DirLBox_bkp_->currentIndex();
    return i.isValid() ? pastas_->filePath(i) : QString();
}

void TFrmconfBkup::escolhePasta(const QString& pasta) {
    const QModelIndex i = pastas_->index(pasta);
    // Making the index current fires the tree's currentChanged handler, which updates Lb_pasta_.
    DirLBox_bkp_->setCurrentIndex(i);
    DirLBox_bkp_->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    DirLBox_bkp_->scrollTo(i);
}

void TFrmconfBkup::escolhePastaAutomatica(const QString& pasta) {
    // Works in two passes. A path that differs from the tree's current one only moves the tree,
    // and the tree's currentChanged handler calls back with the path as the model reports it. That
    // second call matches and writes LOCALBKPAUTO and local_. A path the model cannot index gives
    // an invalid index, which the handler ignores, so nothing is written.
    if (pastasAuto_->filePath(DirLBox_bkpAuto_->currentIndex()) != pasta) {
        DirLBox_bkpAuto_->setCurrentIndex(pastasAuto_->index(pasta));  // comes back here
        return;
    }
    // Puts the row back into edit if an earlier apply left it in another state.
    if (!geral_->isEditing())
        geral_->edit();
    geral_->setValue(QStringLiteral("LOCALBKPAUTO"), pasta);
    local_->setText(pasta);
}

void TFrmconfBkup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads the row; later shows keep what the operator changed.
    if (ativado_)
        return;
    ativado_ = true;
    // The box says what the row holds; its tick counts as a click (without taking
    // this computer's address, as no click was made yet).
    if (texto("ATIVABKPAUTO") != QLatin1String("S")) {
        GBox_confBkup_->setEnabled(false);
    } else {
        GBox_confBkup_->setEnabled(true);
        CkBox_ativar_->setChecked(true);
        CkBox_ativarClick();
    }
}

// Called for each real click and once from showEvent.
void TFrmconfBkup::CkBox_ativarClick() {
    if (!geral_->isEditing())
        geral_->edit();
    if (CkBox_ativar_->isChecked()) {
        geral_->setValue(QStringLiteral("ATIVABKPAUTO"), QStringLiteral("S"));
        GBox_confBkup_->setEnabled(true);
        // The address is taken only when clicou_ was already set by an earlier call to this
        // method. The call from showEvent therefore keeps the stored HOSTBKPAUTO.
        if (clicou_) {
            // This computer becomes the one that makes the copies.
            const QString ip = EnderecoIPLocal();
            geral_->setValue(QStringLiteral("HOSTBKPAUTO"), ip);
            host_->setText(ip);
        }
    } else {
        GBox_confBkup_->setEnabled(false);
        geral_->setValue(QStringLiteral("ATIVABKPAUTO"), QStringLiteral("N"));
    }
    clicou_ = true;
}

void TFrmconfBkup::EfetuarBackup() {
    // ocupado_ is set only while a copy runs. While it is set, this method, Salvar and reject all
    // return at once.
    if (ocupado_)
        return;
    const QString pasta = pastaEscolhida();
    if (pasta.isEmpty()) {
        kit::messages().information(QStringLiteral("Escolha o local do backup."));
        kit::EditState::placeFocus(this, DirLBox_bkp_);
        return;
    }
    // The file name comes from the folder, the date option, the text (only when its option is
    // chosen) and today's date.
    const QString arquivo = data::nomeCopiaManual(
        pasta, comData_->isChecked(), comTexto_->isChecked() ? Edit_addtexto_->text() : QString(),
        QDate::currentDate());
    // The connection parameters are read here on the GUI thread and copied. The worker uses only
    // that copy and arquivo, and both outlive it because ExecutaComProgresso joins its thread
    // before returning.
    const fb::ConnectParams origem = ctx_.DB_ZEL().connection().params();
    ocupado_ = true;
    const QString erro = ExecutaComProgresso(
        this,
        QStringLiteral("Fazendo a cópia de segurança em\n%1")
            .arg(QDir::toNativeSeparators(arquivo)),
        [&](const data::ProgressoCopia& p) { data::fazCopia(origem, arquivo, p); });
    ocupado_ = false;
    if (!erro.isEmpty()) {
        kit::messages().error(erro);
        kit::EditState::placeFocus(this, DirLBox_bkp_);
        return;
    }
    // The date of the last backup, with what the window holds.
    if (!geral_->isEditing())
        geral_->edit();
    geral_->setValue(QStringLiteral("DTBKUP"), QDate::currentDate());
    // The copy file already exists at this point. A failed apply is therefore reported as
    // information, not as a failed backup.
    if (!AplicaAtualizacoes(*geral_)) {
        kit::messages().information(
            QStringLiteral(
                "A cópia de segurança foi gravada em \"%1\", mas a data do último backup "
                "não foi registrada.")
                .arg(QDir::toNativeSeparators(arquivo)));
        kit::EditState::placeFocus(this, DirLBox_bkp_);
        return;
    }
    // Re-read and put back into edit, since Salvar and reject work on the row as it stands until
    // the window closes.
    geral_->refresh();
    geral_->edit();
    mostraData();
    kit::messages().information(QStringLiteral("Copia De Segurança ExecuTada Com Sucesso!"));
    kit::EditState::placeFocus(this, DirLBox_bkp_);
}

void TFrmconfBkup::Salvar() {
    if (ocupado_)
        return;
    // The check reads the row, not the widgets. With the automatic copy off, empty fields are
    // accepted.
    if (CkBox_ativar_->isChecked() &&
        (texto("LOCALBKPAUTO").isEmpty() || texto("HOSTBKPAUTO").isEmpty())) {
        kit::messages().information(
            QStringLiteral("Preecha Todos os Campos! (Local de Gravação e Nome da Máquina)"));
        kit::EditState::placeFocus(this, texto("HOSTBKPAUTO").isEmpty()
                                             ? static_cast<QWidget*>(host_)
                                             : static_cast<QWidget*>(DirLBox_bkpAuto_));
        return;
    }
    if (!geral_->isEditing())
        geral_->edit();
    // Set again before applying, so a row inserted by the constructor carries its key.
    geral_->setValue(QStringLiteral("CDGERAL"), 1);
    // A failed apply keeps the window open with the row as it is.
    if (!AplicaAtualizacoes(*geral_))
        return;
    accept();
}

void TFrmconfBkup::Cancelar() {
    reject();
}

void TFrmconfBkup::reject() {
    if (ocupado_)
        return;  // the backup's own window offers to stop it
    // Unsaved changes to the row are dropped. Esc, the close button and Cancelar all come here.
    if (geral_->isEditing())
        geral_->cancel();
    QDialog::reject();
}

bool TFrmconfBkup::eventFilter(QObject* watched, QEvent* event) {
    // Returns whatever enterMovesFocus decides for the event, moving to the next child in tab
    // order when it asks to.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

// ---------------------------------------------------------------- automatic

CopiaAutomatica* CopiaAutomatica::inicia(Contexto& contexto, QObject* parent) {
    // Reads the context's tb_geral, not a row of its own. A table that is not open, or is empty,
    // means no copy.
    kit::DataSet& g = contexto.tb_geral();
    if (!g.isActive() || g.isEmpty())
        return nullptr;
    const QString ativa = g.text(QStringLiteral("ATIVABKPAUTO"));
    const QDate ultima = g.value(QStringLiteral("DTBKUP")).toDate();
    const QDate hoje = QDate::currentDate();
    // The address is looked up only when a copy is due today.
    if (!data::copiaAutomaticaNoDia(ativa, ultima, hoje))
        return nullptr;
    const QString designado = g.text(QStringLiteral("HOSTBKPAUTO"));
    // EnderecoIPLocal may itself show an error and return empty before the comparison.
    if (!data::copiaAutomaticaDevida(ativa, ultima, hoje, designado, EnderecoIPLocal()))
        return nullptr;
    const QString pasta = g.text(QStringLiteral("LOCALBKPAUTO")).trimmed();
    // A due copy with a blank folder is not started, and the error says where to set one.
    if (pasta.isEmpty()) {
        kit::messages().error(
            QStringLiteral("A cópia de segurança automática está ativada para este computador, mas "
                           "não tem local de gravação; ela não foi feita.\nEscolha o local em "
                           "Configuração → Configuração de Backup."));
        return nullptr;
    }
    const QVariant n = g.value(QStringLiteral("QTDBKPAUTO"));
    // The name is built from the folder and the current date and time. A null QTDBKPAUTO keeps 30,
    // as the dialog shows.
    return new CopiaAutomatica(contexto,
                               data::nomeCopiaAutomatica(pasta, QDateTime::currentDateTime()),
                               n.isNull() ? 30 : n.toInt(), parent);
}

// The copy starts at once on trabalho_. No progress is shown; the callback only passes on the stop
// request.
CopiaAutomatica::CopiaAutomatica(Contexto& contexto, const QString& arquivo, int manter,
                                 QObject* parent)
    : QObject(parent), ctx_(contexto), arquivo_(arquivo), manter_(manter) {
    setObjectName(QStringLiteral("CopiaAutomatica"));
    const fb::ConnectParams origem = ctx_.DB_ZEL().connection().params();
    // origem is copied into the lambda. arquivo_ is read through this, which the destructor keeps
    // alive until the thread has ended.
    trabalho_ = std::thread([this, origem] {
        const QString erro = falhaDe([&] {
            data::fazCopia(origem, arquivo_,
                           [this](const QString&, qint64, qint64) { return !parar_.load(); });
        });
        // Queued to this object's thread, so conclui runs on the GUI thread. If the object is
        // destroyed first, Qt discards the posted call along with it.
        QMetaObject::invokeMethod(
            this, [this, erro] { conclui(erro); }, Qt::QueuedConnection);
    });
}

CopiaAutomatica::~CopiaAutomatica() {
    // The stop request reaches the copy at its next progress report. The join then waits for the
    // thread, so no callback touches a destroyed object.
    parar_ = true;
    if (trabalho_.joinable())
        trabalho_.join();
}

void CopiaAutomatica::conclui(const QString& erro) {
    // The thread posted this call as its last step, so this join only waits for it to return.
    if (trabalho_.joinable())
        trabalho_.join();
    // A failed copy records no date and removes no old copies.
    if (!erro.isEmpty()) {
        kit::messages().error(QStringLiteral("A cópia de segurança automática não foi feita:\n") +
                              erro);
        emit terminada(false, erro);
        return;
    }
    try {
        // This computer's date, the one the next start compares with.
        ctx_.DB_ZEL().write([](fb::Transaction& tr) {
            // Written directly rather than through tb_geral, and only the date, so the other
            // settings in the row are left as they are.
            fb::Statement st(tr, QStringLiteral("UPDATE GERAL SET DTBKUP = :D WHERE CDGERAL = 1"));
            st.bind(QStringLiteral("D"), QDate::currentDate());
            st.execute();
        });
    } catch (const fb::Error& e) {
        // On a database error the copy file exists, but no date is recorded and old copies are not
        // removed.
        ctx_.MostraErroBanco(e);
        emit terminada(false, e.message());
        return;
    }
    try {
        ctx_.tb_geral().refresh();
    } catch (const fb::Error&) {
        // read again at the next start
    }
    // Keeps manter_ automatic copies in the new file's folder. This runs only after the date was
    // recorded.
    data::removeCopiasAntigas(QFileInfo(arquivo_).absolutePath(), manter_);
    emit terminada(true, {});
}
