/*
 * Builds the help window and the F1 key behind it. Help pages are HTML resources under :/ajuda,
 * each named by its topic number. On first use they are read once into a map that keeps each
 * page's title and its accent-free lower-case text, which the word search uses. topicoDe climbs
 * from a widget to the first ancestor that carries a positive "topicoAjuda" property. TFrmAjuda
 * keeps one window, with the topic list and the browser kept in step in both directions.
 * InstalaTeclaDeAjuda installs an application-wide filter that turns a plain F1 into
 * TFrmAjuda::mostra for the focused widget's topic.
 */
#include "app/UAjuda.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here at file scope and
// called from the namespaced loader.
static void initHelpResources() {
    Q_INIT_RESOURCE(ajuda);
}

namespace ajuda {

namespace {

// texto is only for matching and is never shown; titulo is what the index lists.
struct Pagina {
    QString titulo;
    QString texto;  // plain, lower case, without accents: what the search looks in
};

// NFD splits an accented letter into its base letter plus a combining mark (\p{Mn}), and those
// marks are then removed; for example "Manutenção" becomes "manutencao".
QString semAcentos(const QString& s) {
    QString d = s.normalized(QString::NormalizationForm_D);
    d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
    return d.toLower();
}

// The static local is built on the first call only, so the resources are read once. Files whose
// base name is not a number, or that cannot be opened, are skipped; for example "1040.html"
// becomes topic 1040 and "indice.html" is ignored.
const std::map<int, Pagina>& paginas() {
    static const std::map<int, Pagina> todas = [] {
        initHelpResources();
        std::map<int, Pagina> m;
        const QDir dir(QStringLiteral(":/ajuda"));
        for (const QString& nome : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
            bool ok = false;
            const int topico = QFileInfo(nome).baseName().toInt(&ok);
            QFile f(dir.filePath(nome));
            if (!ok || !f.open(QIODevice::ReadOnly))
                continue;
            const QString html = QString::fromUtf8(f.readAll());
            // The non-greedy capture with DotMatchesEverything takes the first title even when it
            // spans lines; a page without a title gets an empty one.
            static const QRegularExpression tituloRe(
                QStringLiteral("<title>(.*?)</title>"),
                QRegularExpression::DotMatchesEverythingOption);
            // QTextDocument turns the HTML into its visible text, so tags and attributes never
            // match a search.
            QTextDocument doc;
            doc.setHtml(html);
            m[topico] = {tituloRe.match(html).captured(1).trimmed(), semAcentos(doc.toPlainText())};
        }
        return m;
    }();
    return todas;
}

}  // namespace

// Unknown menu entries give 0 (QHash::value's default), which vaiPara later turns into the main
// topic. The general and per-resource expense charts share topic 1040.
int topicoDaEntrada(const QString& menuEntry) {
    static const QHash<QString, int> tabela = {
        {QStringLiteral("Manutencao_de_Grupos"), 110},
        {QStringLiteral("Manutencao_de_Usuarios"), 120},
        {QStringLiteral("Configura_Acesso_usuario"), 130},
        {QStringLiteral("Configuracao_Backup"), 140},
        {QStringLiteral("Cadastro_de_Recurso"), 210},
        {QStringLiteral("Cadastro_de_Atividade"), 220},
        {QStringLiteral("Cadastro_de_Fornecedor"), 230},
        {QStringLiteral("Cadastro_de_Localidade_Empenho"), 240},
        {QStringLiteral("Cadastro_de_Modalidade_Empenho"), 250},
        {QStringLiteral("Secretarias1"), 260},
        {QStringLiteral("FuncionarioDiarias"), 270},
        {QStringLiteral("Cadastro_da_Prefeitura"), 280},
        {QStringLiteral("Impressao_de_cheques_e_Lancamentos"), 410},
        {QStringLiteral("Lancamentos_de_Despesas_Bancarias"), 420},
        {QStringLiteral("Lancamento_de_Creditos_Bancarios"), 430},
        {QStringLiteral("Lancamentos_de_Transferencias_Bancarias"), 440},
        {QStringLiteral("Baixa_de_Lancamentos_do_Recursos"), 450},
        {QStringLiteral("Manutencao_de_Notas"), 510},
        {QStringLiteral("Manutencao_de_Empenhos"), 520},
        {QStringLiteral("ManutenodeContratos1"), 530},
        {QStringLiteral("Solicitacao_de_Diarias"), 600},
        {QStringLiteral("Manutencao_de_Avisos"), 700},
        {QStringLiteral("ContasaPagar1"), 800},
        {QStringLiteral("Lancamentos_por_Fornecedor"), 911},
        {QStringLiteral("Lancamentos_por_Atividade"), 912},
        {QStringLiteral("Lancamentos_por_Recursos"), 913},
        {QStringLiteral("Lancamentos_Analitico"), 914},
        {QStringLiteral("Saldo_de_Recursos"), 915},
        {QStringLiteral("Relatorio_Pagamentos_por_Fornecedor"), 920},
        {QStringLiteral("Relatorio_de_Empenhos_e_Contratos"), 930},
        {QStringLiteral("Relatorio_de_Notas_Com_Pendencias"), 940},
        {QStringLiteral("Garfico_Comparativo_de_Despesas_por_Atividade"), 1020},
        {QStringLiteral("Garfico_Comparativo_de_Despesas_por_Fornecedor"), 1030},
        {QStringLiteral("Garfico_Comparativo_de_Despesas_por_Recurso"), 1040},
        {QStringLiteral("Garfico_Comparativo_de_Despesas_geral"), 1040},
        {QStringLiteral("Garfico_Comparativo_de_Receitas_por_Recurso"), 1050},
        {QStringLiteral("Garfico_Comparativo_de_Receitas"), 1060},
        {QStringLiteral("Garfico_Comparativo_Analitico"), 1070},
        {QStringLiteral("Notas_a_Enviar_Contabilidade"), 1110},
        {QStringLiteral("Contratos_a_Enviar_Contabilidade"), 1120},
        {QStringLiteral("Empenhos_a_Enviar_Tesouraria"), 1130},
        {QStringLiteral("Empenhos_a_Enviar_Contabilidade"), 1140},
    };
    return tabela.value(menuEntry);
}

// Ascending by topic number, because std::map is ordered.
QList<int> topicos() {
    QList<int> out;
    for (const auto& [t, p] : paginas()) out << t;
    return out;
}

// An empty string means the topic has no page; vaiPara relies on this to fall back.
QString pagina(int topico) {
    return paginas().count(topico) ? QStringLiteral(":/ajuda/%1.html").arg(topico) : QString();
}

QString titulo(int topico) {
    const auto it = paginas().find(topico);
    return it == paginas().end() ? QString() : it->second.titulo;
}

// Every word must be a substring of the page text or the title, both accent-free, so "recurso"
// also finds "recursos". A blank query splits into no words, and then every topic passes.
QList<int> procura(const QString& texto) {
    const QStringList palavras =
        semAcentos(texto).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<int> out;
    for (const auto& [t, p] : paginas()) {
        bool todas = true;
        for (const QString& w : palavras)
            if (!p.texto.contains(w) && !semAcentos(p.titulo).contains(w)) {
                todas = false;
                break;
            }
        if (todas)
            out << t;
    }
    return out;
}

// The first positive property wins. A missing property reads as 0 and is passed over. When no
// ancestor has one, the result is the main topic.
int topicoDe(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        // A child window of the main window: the screen in it.
        if (const auto* mdi = qobject_cast<const QMdiArea*>(w)) {
            // For the MDI area, only the active child's screen counts. Without one, the loop goes
            // on to the area's parents and skips the area's own property.
            if (const QMdiSubWindow* sub = mdi->activeSubWindow(); sub && sub->widget())
                if (const int t = sub->widget()->property("topicoAjuda").toInt(); t > 0)
                    return t;
            continue;
        }
        if (const int t = w->property("topicoAjuda").toInt(); t > 0)
            return t;
    }
    return kTopicoPrincipal;
}

}  // namespace ajuda

// Only one help window exists at a time: instancia_ points to it, and WA_DeleteOnClose plus the
// destructor clear it, so the next mostra builds a fresh one.
TFrmAjuda::TFrmAjuda() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("FrmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QHBoxLayout(this);
    auto* divisor = new QSplitter(this);
    auto* esquerda = new QWidget(divisor);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("&Procurar:"), esquerda);
    busca_ = new QLineEdit(esquerda);
    busca_->setObjectName(QStringLiteral("Edit_Procurar"));
    busca_->setAccessibleName(QStringLiteral("Procurar"));
    busca_->setPlaceholderText(QStringLiteral("palavras a procurar"));
    busca_->setClearButtonEnabled(true);
    rotulo->setBuddy(busca_);
    indice_ = new QListWidget(esquerda);
    indice_->setObjectName(QStringLiteral("Lst_Topicos"));
    indice_->setAccessibleName(QStringLiteral("Tópicos"));
    le->addWidget(rotulo);
    le->addWidget(busca_);
    le->addWidget(new QLabel(QStringLiteral("Tópicos:"), esquerda));
    le->addWidget(indice_, 1);
    auto* direita = new QWidget(divisor);
    auto* ld = new QVBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    auto* navegacao = new QHBoxLayout;
    auto* voltar = new QPushButton(QStringLiteral("< &Voltar"), direita);
    voltar->setObjectName(QStringLiteral("Bt_Voltar"));
    auto* avancar = new QPushButton(QStringLiteral("A&vançar >"), direita);
    avancar->setObjectName(QStringLiteral("Bt_Avancar"));
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), direita);
    fechar->setObjectName(QStringLiteral("Bt_Fechar"));
    navegacao->addWidget(voltar);
    navegacao->addWidget(avancar);
    navegacao->addStretch();
    navegacao->addWidget(fechar);
    texto_ = new QTextBrowser(direita);
    texto_->setObjectName(QStringLiteral("Txt_Ajuda"));
    texto_->setAccessibleName(QStringLiteral("Texto da ajuda"));
    texto_->setOpenExternalLinks(false);
    ld->addLayout(navegacao);
    ld->addWidget(texto_, 1);
    voltar->setEnabled(false);
    avancar->setEnabled(false);
    connect(voltar, &QPushButton::clicked, texto_, &QTextBrowser::backward);
    connect(avancar, &QPushButton::clicked, texto_, &QTextBrowser::forward);
    connect(texto_, &QTextBrowser::backwardAvailable, voltar, &QWidget::setEnabled);
    connect(texto_, &QTextBrowser::forwardAvailable, avancar, &QWidget::setEnabled);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    divisor->addWidget(esquerda);
    divisor->addWidget(direita);
    divisor->setStretchFactor(1, 3);
    layout->addWidget(divisor);
    // Fills the index with every topic before any page is shown.
    filtra({});
    connect(busca_, &QLineEdit::textChanged, this, &TFrmAjuda::filtra);
    connect(indice_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Picking the item of the page already shown does not reload it.
        if (item && item->data(Qt::UserRole).toInt() != atual_)
            vaiPara(item->data(Qt::UserRole).toInt());
    });
    // Links between pages keep the index in step.
    connect(texto_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        bool ok = false;
        // A source such as "/ajuda/1040.html" yields 1040. A path that is not a number leaves
        // atual_ as it was.
        const int t = QFileInfo(url.path()).baseName().toInt(&ok);
        if (ok)
            atual_ = t;
        for (int i = 0; i < indice_->count(); ++i)
            if (indice_->item(i)->data(Qt::UserRole).toInt() == atual_) {
                // Blocked so that selecting the row does not fire currentItemChanged and load the
                // page a second time.
                QSignalBlocker b(indice_);
                indice_->setCurrentRow(i);
            }
    });
    resize(900, 620);
    instancia_ = this;
}

// Clears the pointer only if it still names this window.
TFrmAjuda::~TFrmAjuda() {
    if (instancia_ == this)
        instancia_ = nullptr;
}

void TFrmAjuda::keyPressEvent(QKeyEvent* event) {
    // Esc closes the help, from wherever its focus is.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmAjuda::filtra(const QString& texto) {
    const QList<int> achados = texto.trimmed().isEmpty() ? ajuda::topicos() : ajuda::procura(texto);
    // Rebuilding the list would otherwise emit currentItemChanged and navigate away from the page
    // shown.
    QSignalBlocker b(indice_);
    indice_->clear();
    for (int t : achados) {
        auto* item = new QListWidgetItem(ajuda::titulo(t), indice_);
        item->setData(Qt::UserRole, t);
        if (t == atual_)
            indice_->setCurrentItem(item);
    }
    // The message row gets no flags, so it cannot be selected or navigated to.
    if (achados.isEmpty())
        (new QListWidgetItem(QStringLiteral("(nenhum tópico com essas palavras)"), indice_))
            ->setFlags(Qt::NoItemFlags);
}

void TFrmAjuda::vaiPara(int topico) {
    const QString p = ajuda::pagina(topico);
    // A topic without a page falls back to the main one; for example topicoDaEntrada's 0 gives an
    // empty pagina(0), so kTopicoPrincipal is shown.
    const int t = p.isEmpty() ? ajuda::kTopicoPrincipal : topico;
    atual_ = t;
    // "qrc" joined to ":/ajuda/N.html" forms the URL "qrc:/ajuda/N.html" that QTextBrowser loads
    // from the resources.
    texto_->setSource(QUrl(QStringLiteral("qrc") + ajuda::pagina(t)));
    for (int i = 0; i < indice_->count(); ++i)
        if (indice_->item(i)->data(Qt::UserRole).toInt() == t) {
            QSignalBlocker b(indice_);
            indice_->setCurrentRow(i);
        }
}

TFrmAjuda* TFrmAjuda::mostra(int topico) {
    TFrmAjuda* w = instancia_ ? instancia_ : new TFrmAjuda;
    // A modal window blocks every window but its own children.
    QWidget* modal = QApplication::activeModalWidget();
    // Reparented as a Qt::Window child of the modal so that it stays usable while the modal blocks
    // the others. With no modal it goes back to being parentless.
    if (modal && w->parentWidget() != modal && w != modal) {
        w->setParent(modal, Qt::Window);
    } else if (!modal && w->parentWidget()) {
        w->setParent(nullptr, Qt::Window);
    }
    // setParent hides a widget, so show, raise and activateWindow come after it.
    w->vaiPara(topico);
    w->show();
    w->raise();
    w->activateWindow();
    w->texto_->setFocus();
    return w;
}

namespace {

class TeclaDeAjuda : public QObject {
public:
    using QObject::QObject;

protected:
    // Only F1 without modifiers is handled; returning false lets every other event go on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        // Inside the help itself, F1 stays where it is.
        if (TFrmAjuda::instancia() &&
            (w == TFrmAjuda::instancia() || TFrmAjuda::instancia()->isAncestorOf(w)))
            return true;
        TFrmAjuda::mostra(ajuda::topicoDe(w));
        return true;
    }
};

}  // namespace

// Repeated calls install nothing more. The filter is parented to qApp and goes with it.
void InstalaTeclaDeAjuda() {
    static TeclaDeAjuda* filtro = nullptr;
    if (filtro)
        return;
    filtro = new TeclaDeAjuda(qApp);
    qApp->installEventFilter(filtro);
}
