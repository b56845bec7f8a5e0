#include "aplicacao.h"

#include <pthread.h>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include "UAjuda.h"
#include "UConfBkup.h"
#include "UPrimeiroUso.h"
#include "UPrincipal.h"
#include "data/conexao.h"
#include "data/schema.h"
#include "kit/core/messages.h"
#include "kit/db/dataset.h"
#include "kit/edit/editstate.h"
#include "kit/report/fonts.h"
#include "kit/ui/modal.h"

TesourariaApplication::TesourariaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("qxTALOR"));
    setApplicationDisplayName(QStringLiteral("qxTALOR"));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Qt's own texts (a frame's window menu, standard dialogs) in Portuguese.
    auto* qt = new QTranslator(this);
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
    // The families the screens and the printed layouts name, the same on every workstation.
    kit::report::installFonts();
}

bool TesourariaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const fb::Error& e) {
        kit::messages().error(TextoErroGeral(e.message()));
    } catch (const kit::DataSetError& e) {
        kit::messages().error(TextoErroGeral(e.message()));
    } catch (const data::SchemaError& e) {
        kit::messages().error(TextoErroGeral(e.message()));
    } catch (const std::exception& e) {
        kit::messages().error(TextoErroGeral(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

namespace {

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void BloqueiaSinaisDeTermino() {
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

namespace {

std::atomic<int> terminationSignal{0};

// Ends every event loop that runs (the main one and any modal box's, a start-up
// error box included) and keeps later ones from starting: the code after each box
// sees SinalDeTermino() and winds down, the connection is closed and the program
// exits.
void endAllLoops() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    QCoreApplication::exit(128 + terminationSignal.load());
}

// The termination signals are blocked in every thread (BloqueiaSinaisDeTermino runs
// first thing, so the threads of Qt and of the database engine inherit the mask):
// one delivered to an engine thread leaves the engine unable to detach. This thread
// alone takes them and hands them to the user-interface thread.
void handleTerminationSignals() {
    static std::once_flag started;
    std::call_once(started, [] {
        std::thread([] {
            const sigset_t set = terminationSignals();
            int signal = 0;
            while (sigwait(&set, &signal) == 0) {
                terminationSignal = signal;
                QMetaObject::invokeMethod(qApp, endAllLoops, Qt::QueuedConnection);
            }
        }).detach();
    });
}

// Shows a start-up error and gives the exit status.
int startUpError(const QString& text) {
    kit::messages().error(text);
    return SinalDeTermino() ? 128 + SinalDeTermino() : 1;
}

constexpr long kNoPermission = 335544352L;

}  // namespace

int SinalDeTermino() {
    return terminationSignal.load();
}

int ExecutaPrograma(TesourariaApplication& app,
                    const std::function<void(TFrmPrincipal&)>& registraTelas,
                    const std::function<bool(TFrmPrincipal&)>& entra, const QString& iniPath) {
    handleTerminationSignals();
    // The configuration: beside the program, in the user's folder or in /etc; on the
    // first start, none: the set-up window makes one.
    QString ini = iniPath;
    if (ini.isEmpty())
        ini = data::findConfigFile(data::configFolders(QCoreApplication::applicationDirPath()));
    if (ini.isEmpty()) {
        InstalaTeclaDeAjuda();
        TFrmPrimeiroUso primeiro;
        kit::showModal(primeiro);
        if (primeiro.arquivoConfiguracao().isEmpty() || SinalDeTermino())
            return SinalDeTermino() ? 128 + SinalDeTermino() : 0;
        ini = primeiro.arquivoConfiguracao();
    }
    const data::ConnectionConfig config = data::readConnectionConfig(ini);
    if (!config.ok())
        return startUpError(config.error);
    kit::Database db(config.params);
    try {
        db.open();
    } catch (const fb::Error& e) {
        return startUpError(data::describeConnectionError(config.params.database, e) +
                            QStringLiteral("\n\n(Configuração lida de \"%1\".)")
                                .arg(QFileInfo(ini).absoluteFilePath()));
    }
    try {
        data::upgradeSchema(db.connection());
    } catch (const fb::Error& e) {
        if (e.hasCode(kNoPermission))
            return startUpError(
                QStringLiteral("O banco de dados \"%1\" é de uma versão anterior deste programa "
                               "e precisa ser atualizado, mas o usuário %2 não pode alterar sua "
                               "estrutura.\nPeça ao administrador que rode: tesouraria-admin "
                               "upgrade %1")
                    .arg(config.params.database, config.params.user));
        return startUpError(data::describeDatabaseError(config.params.database, e));
    } catch (const data::SchemaError& e) {
        return startUpError(e.message());
    }
    if (SinalDeTermino())
        return 128 + SinalDeTermino();
    QPointer<TFrmPrincipal> main = new TFrmPrincipal(db);
    main->setAttribute(Qt::WA_DeleteOnClose);
    if (registraTelas)
        registraTelas(*main);
    // Without a user logged in the program does not go on.
    const bool entrou = entra && entra(*main);
    if (!entrou || SinalDeTermino()) {
        delete main.data();
        return SinalDeTermino() ? 128 + SinalDeTermino() : 0;
    }
    main->showMaximized();
    // The keys go to the screen the login left open (the notices), if any, once the
    // window is active.
    auto ativa = std::make_shared<QMetaObject::Connection>();
    *ativa = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, main, [main, ativa](QWindow* w) {
            if (!main || w != main->windowHandle())
                return;
            QObject::disconnect(*ativa);
            if (QMdiSubWindow* sub = main->mdiArea()->activeSubWindow())
                kit::EditState::placeFocus(sub->widget(), sub->widget()->focusWidget());
        });
    // The daily backup of the designated computer goes on in the background.
    if (CopiaAutomatica* copia = CopiaAutomatica::inicia(main->contexto(), main))
        QObject::connect(copia, &CopiaAutomatica::terminada, main, [main, copia](bool ok) {
            if (!ok || !main)
                return;
            auto* aviso = new QLabel(QStringLiteral("Cópia automática gravada: ") +
                                     QFileInfo(copia->arquivo()).fileName());
            aviso->setToolTip(QDir::toNativeSeparators(copia->arquivo()));
            aviso->setObjectName(QStringLiteral("StatusBar1_Copia"));
            main->statusBar()->addPermanentWidget(aviso);
            QTimer::singleShot(30000, aviso, &QObject::deleteLater);
        });
    const int status = SinalDeTermino() ? 128 + SinalDeTermino() : app.exec();
    delete main.data();  // its data sets go before the connection
    return SinalDeTermino() ? 128 + SinalDeTermino() : status;
}
