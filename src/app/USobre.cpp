/*
 * Builds the "Sobre" dialog as one vertical column: a title, a form of selectable value labels,
 * the licence list and an OK button. Everything is read in the constructor. The version and build
 * date come from compile-time macros. The database path, its local or server mode, its structure
 * version and the engine version come from the context's connection. A Firebird error while
 * querying shows its message in place of the value instead of leaving the constructor; any other
 * exception is not caught here.
 */
#include "app/USobre.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/versao.h"
#include "data/contexto.h"
#include "data/schema.h"

namespace {

// Creates a value label that is parented to the dialog, so Qt deletes it along with the dialog.
// The label is given the object name passed in, lets the mouse select its text and wraps long
// values such as a database path.
QLabel* valor(const QString& texto, const char* nome, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QLatin1String(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

}  // namespace

TFrmSobre::TFrmSobre(Contexto& contexto, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("<h2>qxTALOR - Sistema de Tesouraria</h2>"
                                             "<p>Controle de recursos, cheques, empenhos, notas e "
                                             "contratos da Prefeitura Municipal.</p>"),
                              this);
    titulo->setWordWrap(true);
    layout->addWidget(titulo);

    // What the database says of itself; a failure is said in its place.
    QString versaoBanco;
    QString motor;
    // This reference stays valid for the whole constructor, and the path and mode rows below use
    // it whether or not the queries succeed.
    const fb::ConnectParams& p = contexto.DB_ZEL().connection().params();
    // Both queries share one try block. If the engine query fails after the structure version was
    // read, the number is kept and only the engine row shows the error.
    try {
        versaoBanco = QString::number(data::databaseVersion(contexto.DB_ZEL().connection()));
        motor = QStringLiteral("Firebird ") +
                fb::queryValue(contexto.DB_ZEL().connection(),
                               QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') "
                                              "FROM RDB$DATABASE"))
                    .toString()
                    .trimmed();
    } catch (const fb::Error& e) {
        // versaoBanco can only be empty when the first query threw, because QString::number never
        // returns an empty string. Only that case replaces the value with the error text.
        versaoBanco = versaoBanco.isEmpty()
                          ? QStringLiteral("(não foi possível ler: %1)").arg(e.message())
                          : versaoBanco;
        motor = QStringLiteral("(não foi possível ler: %1)").arg(e.message());
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Versão:"),
                 valor(QStringLiteral(TESOURARIA_VERSAO), "Lb_Versao", this));
    form->addRow(QStringLiteral("Compilado em:"),
                 valor(QStringLiteral(TESOURARIA_DATA_COMPILACAO), "Lb_Compilacao", this));
    form->addRow(QStringLiteral("Banco de dados:"),
                 valor(p.database + (p.isRemote() ? QStringLiteral(" (servidor)")
                                                  : QStringLiteral(" (local, embutido)")),
                       "Lb_Banco", this));
    // Puts the database's structure version next to the program's own, for example "7 (este
    // programa: 7)". When the read failed, the error text takes the place of the first number.
    form->addRow(QStringLiteral("Versão da estrutura do banco:"),
                 valor(versaoBanco +
                           QStringLiteral(" (este programa: %1)").arg(data::programSchemaVersion()),
                       "Lb_VersaoBanco", this));
    form->addRow(QStringLiteral("Servidor de banco de dados:"), valor(motor, "Lb_Firebird", this));
    form->addRow(QStringLiteral("Qt:"), valor(QString::fromLatin1(qVersion()), "Lb_Qt", this));
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Feito com (e suas licenças):"), this));
    auto* licencas = new QTextBrowser(this);
    licencas->setObjectName(QStringLiteral("Txt_Licencas"));
    licencas->setAccessibleName(QStringLiteral("Licenças"));
    licencas->setHtml(QStringLiteral(
        "<ul>"
        "<li><b>Qt 6</b> (Core, Gui, Widgets, Network, PrintSupport, Charts) — GNU LGPL 3 "
        "(Qt Charts: GNU GPL 3)</li>"
        "<li><b>Firebird</b> (biblioteca cliente e servidor embutido) — Initial Developer's "
        "Public License e InterBase Public License</li>"
        "<li><b>libjpeg-turbo</b> — licença do IJG e BSD modificada</li>"
        "<li><b>libxlsxwriter</b> — BSD de 2 cláusulas (inclui minizip: zlib)</li>"
        "<li><b>libsodium</b> — ISC</li>"
        "<li><b>CUPS</b> (biblioteca cliente) — Apache 2.0</li>"
        "<li>Fontes <b>Liberation</b> e <b>EB Garamond</b> — SIL Open Font License 1.1; "
        "<b>Tahoma</b> do Wine — GNU LGPL 2.1</li>"
        "</ul>"));
    // Keeps the list tall enough to read after the dialog has been resized.
    licencas->setMinimumHeight(150);
    layout->addWidget(licencas);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The OK button takes the keyboard focus when the dialog first shows, so a key press lands on
    // it straight away.
    ok->setFocus();
    resize(560, 460);
}
