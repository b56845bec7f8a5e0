/*
 * Fills a fresh database with one year of fictional treasury data for a demonstration
 * municipality, all inside a single transaction that is committed only at the end. Each table is
 * written through Inserter, which prepares one INSERT from a column list and binds every row's
 * values by position. Every random value comes from a QRandomGenerator seeded by the caller, and
 * dates are counted back from the given day, so the same seed and day reproduce the same rows.
 * Invoices are kept in memory as they are inserted, and later steps read that list: the daily
 * ledger entries, the scheduled cheques and the update to their invoice rows. The counters that
 * assign codes are then used to restart the sequences, followed by the access groups, the menu
 * rights and a clerk user.
 */
#include "demodata.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include "data/menu.h"
#include "data/senha.h"
#include "kit/core/money.h"

// Resources of a static library are registered by hand.
static void initDemoResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this call sits in a free static
    // function above namespace data.
    Q_INIT_RESOURCE(demo);
}

namespace data {

using kit::Money;

namespace {

// Keeps one prepared INSERT for a single table so a loop can reuse it. row() rebinds every column
// and executes again. Single-row tables use a temporary Inserter that is destroyed at the end of
// its full expression.
class Inserter {
public:
    Inserter(fb::Transaction& tr, const QString& table, const QStringList& columns) {
        QStringList marks;
        // Each placeholder is named after its column, so columns {"A", "B"} on table T give
        // "INSERT INTO T (A, B) VALUES (:A, :B)".
        for (const QString& c : columns) marks << QLatin1Char(':') + c;
        statement_ = std::make_unique<fb::Statement>(
            tr,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        columns_ = columns;
    }
    void row(const QVariantList& values) {
        // Binding is by position, in the order of the constructor's column list. QList::value(i)
        // returns a default QVariant for an index past the end, so a short list does not read out
        // of range. Values beyond the column count are never bound.
        for (int i = 0; i < columns_.size(); ++i) statement_->bind(i, values.value(i));
        statement_->execute();
    }

private:
    std::unique_ptr<fb::Statement> statement_;
    QStringList columns_;
};

// Amounts are whole cents, so m(150000) is a Money of 1500.00 wrapped for binding.
QVariant m(std::int64_t cents) {
    return QVariant::fromValue(Money::fromCents(cents));
}

// The demonstration municipality's crest (a JPEG), printed on its reports and receipts.
QVariant brasao() {
    // The resource must be registered before the ":/demo" path can be opened.
    initDemoResources();
    QFile f(QStringLiteral(":/demo/brasao.jpg"));
    // If the crest cannot be opened, FOTO gets an empty QVariant instead of stopping the fill.
    return f.open(QIODevice::ReadOnly) ? QVariant(f.readAll()) : QVariant();
}

}  // namespace

// The seed fixes every random choice, and the draws happen in a fixed order. Adding or moving a
// single between() or rng.bounded() call therefore changes every value drawn after it.
void fillDemonstrationData(fb::Connection& connection, const QDate& today, quint32 seed) {
    QRandomGenerator rng(seed);
    // QRandomGenerator::bounded(lo, hi) excludes hi, so the +1 makes both ends reachable:
    // between(1, 3) yields 1, 2 or 3.
    auto between = [&](int lo, int hi) { return static_cast<int>(rng.bounded(lo, hi + 1)); };
    fb::Transaction tr(connection);

    // The municipality's single record, code 1, with the crest image in FOTO.
    Inserter(tr, QStringLiteral("EMPRESA"),
             {QStringLiteral("CDEMPRESA"), QStringLiteral("NOME"), QStringLiteral("CNPJ"),
              QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("UF"),
              QStringLiteral("ASSINANTE"), QStringLiteral("ASSINANTE1"), QStringLiteral("FOTO")})
        .row({1, QStringLiteral("PREFEITURA MUNICIPAL DE SANTA RITA DO OESTE"),
              QStringLiteral("87.612.345/0001-20"), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
              QStringLiteral("SANTA RITA DO OESTE"), QStringLiteral("PR"),
              QStringLiteral("JOSÉ CARLOS PEREIRA - PREFEITO MUNICIPAL"),
              QStringLiteral("MARIA APARECIDA SOUZA - SECRETÁRIA DE FINANÇAS"), brasao()});

    // Six accounts with codes 1 to 6. The ledger and cheque loops draw resources in 1..6, and
    // repasse holds one entry per account, so all of them rely on this count.
    const QList<QVariantList> recursos = {
        {1, "FPM - FUNDO DE PARTICIPAÇÃO", "10234-5", "BANCO DO BRASIL", 1523, "7"},
        {2, "ICMS - MOVIMENTO", "20871-3", "BANCO DO BRASIL", 1523, "7"},
        {3, "FUNDEB", "30455-0", "CAIXA ECONÔMICA FEDERAL", 2871, "0"},
        {4, "SAÚDE - FMS", "41002-8", "CAIXA ECONÔMICA FEDERAL", 2871, "0"},
        {5, "ASSISTÊNCIA SOCIAL - FMAS", "50119-1", "BANCO DO BRASIL", 1523, "7"},
        {6, "RECURSOS PRÓPRIOS", "61234-9", "SICREDI", 719, "2"},
    };
    Inserter ins(
        tr, QStringLiteral("RECURSO"),
        {QStringLiteral("CDRECURSO"), QStringLiteral("NOME"), QStringLiteral("NUMCONTA"),
         QStringLiteral("BANCO"), QStringLiteral("AGENCIA"), QStringLiteral("DIGITOAGENCIA")});
    // Each entry's six values map, in order, onto the six columns.
    for (const auto& r : recursos) ins.row(r);

    struct Atividade {
        const char* nome;
        const char* tipolanc;
        bool credito;
    };
    // A row's code is its position plus one, and later code depends on those positions. Codes 1 to
    // 12 are the expenses drawn for daily payments, 13 is used for bank fees, 15 to 18 and 21 for
    // transfers, 19 for interest and 20 is the fallback in repasse.
    const QList<Atividade> atividades = {
        {"FOLHA DE PAGAMENTO", nullptr, false},
        {"MATERIAL DE EXPEDIENTE", nullptr, false},
        {"COMBUSTÍVEIS E LUBRIFICANTES", nullptr, false},
        {"MEDICAMENTOS", nullptr, false},
        {"MERENDA ESCOLAR", nullptr, false},
        {"OBRAS E INSTALAÇÕES", nullptr, false},
        {"SERVIÇOS DE TERCEIROS", nullptr, false},
        {"ENERGIA ELÉTRICA", nullptr, false},
        {"TELEFONE E INTERNET", nullptr, false},
        {"TRANSPORTE ESCOLAR", nullptr, false},
        {"DIÁRIAS", nullptr, false},
        {"ENCARGOS SOCIAIS - INSS", nullptr, false},
        {"TARIFAS BANCÁRIAS", "B", false},
        {"IOF E ENCARGOS BANCÁRIOS", "B", false},
        {"REPASSE FPM", nullptr, true},
        {"REPASSE ICMS", nullptr, true},
        {"REPASSE FUNDEB", nullptr, true},
        {"REPASSE SUS", nullptr, true},
        {"RENDIMENTOS DE APLICAÇÃO", "C", true},
        {"TRANSFERÊNCIA ENTRE CONTAS", "C", true},
        {"RECEITA DE IPTU E TAXAS", nullptr, true},
    };
    Inserter ia(
        tr, QStringLiteral("ATIVIDADE"),
        {QStringLiteral("CDATIVIDADE"), QStringLiteral("NOME"), QStringLiteral("TIPOLANC")});
    // Names are decoded as UTF-8 because of the accented literals. A null tipolanc is written as a
    // null TIPOLANC.
    for (int i = 0; i < atividades.size(); ++i)
        ia.row({i + 1, QString::fromUtf8(atividades[i].nome),
                atividades[i].tipolanc ? QVariant(QString::fromLatin1(atividades[i].tipolanc))
                                       : QVariant()});

    // A supplier's code is its position plus one. The contract table at 239 lists codes by that
    // position, and the ledger and cheques look up names with nomesFornecedores[code - 1].
    const QStringList nomesFornecedores = {"COMERCIAL SILVA & FILHOS LTDA",
                                           "POSTO DE COMBUSTÍVEIS ESTRELA LTDA",
                                           "DISTRIBUIDORA DE MEDICAMENTOS VIDA LTDA",
                                           "PAPELARIA CENTRAL EIRELI",
                                           "CONSTRUTORA OESTE PARANAENSE LTDA",
                                           "COPEL DISTRIBUIÇÃO S.A.",
                                           "TELEFÔNICA BRASIL S.A.",
                                           "TRANSPORTES SÃO CRISTÓVÃO LTDA",
                                           "ALIMENTOS BOM SABOR LTDA",
                                           "INFORMÁTICA PRECISÃO LTDA",
                                           "MECÂNICA DOIS IRMÃOS LTDA",
                                           "LABORATÓRIO DE ANÁLISES SANTA CLARA",
                                           "GRÁFICA E EDITORA PROGRESSO",
                                           "AGROPECUÁRIA VALE VERDE LTDA",
                                           "INSTITUTO NACIONAL DO SEGURO SOCIAL",
                                           "ELETRO MATERIAIS LUZ LTDA",
                                           "CLÍNICA MÉDICA SÃO LUCAS",
                                           "JOÃO BATISTA DE OLIVEIRA",
                                           "ANA PAULA FERREIRA",
                                           "LIMPEZA URBANA OESTE LTDA",
                                           "MADEIREIRA PINHEIRAL LTDA",
                                           "CONSULTORIA CONTÁBIL EXATA",
                                           "AUTO PEÇAS RODOVIA LTDA",
                                           "FARMÁCIA POPULAR DO POVO",
                                           "SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO"};
    const QStringList cidades = {"SANTA RITA DO OESTE", "CASCAVEL", "TOLEDO", "CURITIBA",
                                 "FOZ DO IGUAÇU",       "MARINGÁ"};
    Inserter ifo(tr, QStringLiteral("FORNECEDOR"),
                 {QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"), QStringLiteral("CPFCNPJ"),
                  QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("UF")});
    for (int i = 0; i < nomesFornecedores.size(); ++i) {
        // pessoa picks which document layout the supplier gets.
        const bool pessoa = nomesFornecedores[i] == QLatin1String("JOÃO BATISTA DE OLIVEIRA") ||
                            nomesFornecedores[i] == QLatin1String("ANA PAULA FERREIRA");
        // All groups are random. pessoa gives the "ddd.ddd.ddd-dd" layout, for example
        // 123.456.789-01. Otherwise the layout is "dd.ddd.ddd/0001-dd".
        const QString doc = pessoa ? QStringLiteral("%1.%2.%3-%4")
                                         .arg(between(100, 999))
                                         .arg(between(100, 999))
                                         .arg(between(100, 999))
                                         .arg(between(10, 99))
                                   : QStringLiteral("%1.%2.%3/0001-%4")
                                         .arg(between(10, 99))
                                         .arg(between(100, 999))
                                         .arg(between(100, 999))
                                         .arg(between(10, 99));
        // Street and city cycle by position. With i = 7 (code 8) the street is index 7 % 5 = 2 and
        // the city is index 7 % 6 = 1.
        ifo.row({i + 1, nomesFornecedores[i], doc,
                 QStringLiteral("RUA %1, %2")
                     .arg(QStringList{"XV DE NOVEMBRO", "PARANÁ", "SETE DE SETEMBRO", "DAS FLORES",
                                      "BRASIL"}[i % 5])
                     .arg(between(10, 2000)),
                 cidades[i % cidades.size()], QStringLiteral("PR")});
    }

    // Location codes 1 to 4. Invoice rows put unpaid invoices at 3 and spread paid ones over 1 to
    // 4.
    Inserter il(tr, QStringLiteral("LOCALIDADE"),
                {QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO")});
    il.row({1, QStringLiteral("TESOURARIA")});
    il.row({2, QStringLiteral("CONTABILIDADE")});
    il.row({3, QStringLiteral("C. INTERNO")});
    // Where the treasury returns paid invoices to accounting.
    il.row({4, QStringLiteral("CONTABILIDADE - PAGAS")});

    // Codes 1 to 7, but contracts only draw modalities 1 to 5.
    const QStringList modalidades = {
        "CONVITE",           "TOMADA DE PREÇOS",      "CONCORRÊNCIA",   "PREGÃO PRESENCIAL",
        "PREGÃO ELETRÔNICO", "DISPENSA DE LICITAÇÃO", "INEXIGIBILIDADE"};
    Inserter im(tr, QStringLiteral("MODALIDADE"),
                {QStringLiteral("CDMODALIDADE"), QStringLiteral("DESCRICAO")});
    for (int i = 0; i < modalidades.size(); ++i) im.row({i + 1, modalidades[i]});

    // Codes 1 to 7. Commitments draw CDSECRETARIA over the full list size.
    const QStringList secretarias = {"SECRETARIA DE ADMINISTRAÇÃO",
                                     "SECRETARIA DE EDUCAÇÃO E CULTURA",
                                     "SECRETARIA DE SAÚDE",
                                     "SECRETARIA DE OBRAS E VIAÇÃO",
                                     "SECRETARIA DE ASSISTÊNCIA SOCIAL",
                                     "SECRETARIA DE AGRICULTURA",
                                     "SECRETARIA DE FINANÇAS"};
    Inserter is(tr, QStringLiteral("SECRETARIA"),
                {QStringLiteral("CDSECRETARIA"), QStringLiteral("DESCRICAO")});
    for (int i = 0; i < secretarias.size(); ++i) is.row({i + 1, secretarias[i]});

    Inserter ifu(tr, QStringLiteral("FUNCIONARIO"),
                 {QStringLiteral("CDFUNCIONARIO"), QStringLiteral("NOME"), QStringLiteral("CPF"),
                  QStringLiteral("RG"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                  QStringLiteral("UF"), QStringLiteral("MATRICULA"), QStringLiteral("FUNCAO")});
    // Each entry is {name, job}, read as [0] and [1] below.
    const QList<QStringList> funcionarios = {{"CARLOS EDUARDO MENDES", "MOTORISTA"},
                                             {"FERNANDA LIMA COSTA", "ENFERMEIRA"},
                                             {"ROBERTO ALVES DA SILVA", "ENGENHEIRO CIVIL"},
                                             {"LUCIANA MARTINS ROCHA", "PROFESSORA"},
                                             {"PAULO HENRIQUE SANTOS", "TESOUREIRO"}};
    // Registration numbers step by 37 from 1000: 1000, 1037, 1074, 1111, 1148.
    for (int i = 0; i < funcionarios.size(); ++i)
        ifu.row({i + 1, funcionarios[i][0],
                 QStringLiteral("%1.%2.%3-%4")
                     .arg(between(100, 999))
                     .arg(between(100, 999))
                     .arg(between(100, 999))
                     .arg(between(10, 99)),
                 QStringLiteral("%1.%2-%3")
                     .arg(between(1000, 9999))
                     .arg(between(100, 999))
                     .arg(between(0, 9)),
                 QStringLiteral("RUA DAS PALMEIRAS, %1").arg(between(10, 900)),
                 QStringLiteral("SANTA RITA DO OESTE"), QStringLiteral("PR"),
                 QStringLiteral("%1").arg(1000 + i * 37), funcionarios[i][1]});

    // The whole history starts here. Contracts fall in its first 60 days, commitments in its first
    // 330, and the ledger covers every day up to today.
    const QDate start = today.addDays(-365);

    // Contracts, commitments and their invoices.
    Inserter ic(tr, QStringLiteral("CONTRATO"),
                {QStringLiteral("CDCONTRATO"), QStringLiteral("NUMCONTRATO"),
                 QStringLiteral("DTCONTRATO"), QStringLiteral("VENCIMENTO"),
                 QStringLiteral("VALORCONTRATO"), QStringLiteral("SALDOCONTRATO"),
                 QStringLiteral("CDFORNECEDOR"), QStringLiteral("CDMODALIDADE"),
                 QStringLiteral("NUMMODALIDADE"), QStringLiteral("NUMLICITACAO"),
                 QStringLiteral("TIPOLICITACAO"), QStringLiteral("DTABERTURA"),
                 QStringLiteral("NUMPROCESSOADM"), QStringLiteral("HISTORICO"),
                 QStringLiteral("CDUSUARIO"), QStringLiteral("TIRAIMPRESSAO")});
    // Also used to spread commitments over contracts and to restart GEN_CONTRATO. The supplier
    // table at 239 holds exactly this many entries.
    const int nContratos = 8;
    // Indexed by contract code minus one, so a commitment tied to a contract reuses that
    // contract's supplier.
    QList<int> fornecedorDoContrato;
    QList<std::int64_t> valorDoContrato;
    for (int c = 1; c <= nContratos; ++c) {
        // Contract c takes the (c-1)th supplier code: contract 1 goes to supplier 5 and contract 6
        // to supplier 20.
        const int forn = QList<int>{5, 2, 3, 9, 8, 20, 10, 1}[c - 1];
        const QDate dt = start.addDays(between(0, 60));
        // Value in cents, in steps of 1000.00. A draw of 123 gives 12,300,000 cents, or
        // 123,000.00.
        const std::int64_t valor = static_cast<std::int64_t>(between(50, 900)) * 100000;
        fornecedorDoContrato << forn;
        valorDoContrato << valor;
        // The number is c padded to three digits plus the contract year, so c = 7 gives "007/" and
        // the year. Only contracts 1 and 2 expire 3 to 12 days after today. The others run one
        // year plus up to 90 days from signing. The balance starts equal to the value, the opening
        // is 20 days before signing, and TIRAIMPRESSAO is "E" only for contracts 3 and 6.
        ic.row({c, QStringLiteral("%1/%2").arg(c, 3, 10, QLatin1Char('0')).arg(dt.year()), dt,
                c <= 2 ? today.addDays(between(3, 12)) : dt.addYears(1).addDays(between(0, 90)),
                m(valor), m(valor), forn, between(1, 5),
                QStringLiteral("%1/%2").arg(between(1, 40)).arg(dt.year()),
                QStringLiteral("%1/%2").arg(between(1, 60)).arg(dt.year()),
                QStringLiteral("MENOR PREÇO"), dt.addDays(-20),
                QStringLiteral("%1/%2").arg(between(100, 999)).arg(dt.year()),
                QStringLiteral("CONTRATO DE FORNECIMENTO Nº %1").arg(c), 1,
                c % 3 == 0 ? QStringLiteral("E") : QStringLiteral("S")});
    }

    Inserter ie(
        tr, QStringLiteral("EMPENHO"),
        {QStringLiteral("CDEMPENHO"), QStringLiteral("NUMEMPENHO"), QStringLiteral("DTEMPENHO"),
         QStringLiteral("VALOREMPENHO"), QStringLiteral("VALORPAGO"),
         QStringLiteral("CDFORNECEDOR"), QStringLiteral("CDUSUARIO"), QStringLiteral("CDCONTRATO"),
         QStringLiteral("NUMCONTRATO"), QStringLiteral("TIPOLICITACAO"),
         QStringLiteral("CDSECRETARIA")});
    Inserter in(tr, QStringLiteral("NOTA"),
                {QStringLiteral("CDNOTAS"),        QStringLiteral("CDEMPENHO"),
                 QStringLiteral("NUMEMPENHO"),     QStringLiteral("NUMNOTA"),
                 QStringLiteral("DTNOTA"),         QStringLiteral("DTCADASTRO"),
                 QStringLiteral("VALORNOTA"),      QStringLiteral("VALORBRUTO"),
                 QStringLiteral("SALDO"),          QStringLiteral("CDFORNECEDOR"),
                 QStringLiteral("CDLOCAL"),        QStringLiteral("CDUSUARIO"),
                 QStringLiteral("HISTORICO"),      QStringLiteral("PENDENCIA"),
                 QStringLiteral("NOTAELETRONICA"), QStringLiteral("NOTAAVULSA"),
                 QStringLiteral("TIRAIMPRESSAO"),  QStringLiteral("AGENDADA"),
                 QStringLiteral("DTAGENDAMENTO"),  QStringLiteral("CDRECURSO"),
                 QStringLiteral("IRPF"),           QStringLiteral("ISS"),
                 QStringLiteral("OUTROS")});
    // An in-memory copy of each invoice's fields that the ledger and cheque steps need, so those
    // steps do not read the rows back.
    struct Nota {
        int cd, empenho, fornecedor;
        QString numEmpenho, numNota;
        QDate data;
        std::int64_t bruto;
        bool paga;
    };
    QList<Nota> notas;
    const QStringList tipos = {"ESTIMATIVO", "ORDINARIO", "GLOBAL"};
    // Commitment codes run 1..36. GEN_EMPENHO is also restarted from this value.
    const int nEmpenhos = 36;
    int cdNota = 0;
    for (int e = 1; e <= nEmpenhos; ++e) {
        // Commitments 1 to 8 and 9 to 16 each go through contracts 1 to 8 once, via (e-1) % 8 + 1.
        // From 17 on, contract is 0, the supplier is random and both contract columns are null.
        const int contrato = e <= 16 ? (e - 1) % nContratos + 1 : 0;
        const int forn =
            contrato ? fornecedorDoContrato[contrato - 1] : between(1, nomesFornecedores.size());
        const QDate dt = start.addDays(between(0, 330));
        // One to three invoices per commitment, each 300 to 4,000,000 cents.
        const int nNotas = between(1, 3);
        QList<std::int64_t> valores;
        std::int64_t total = 0;
        for (int k = 0; k < nNotas; ++k) {
            valores << static_cast<std::int64_t>(between(300, 4000000));
            total += valores.last();
        }
        // The numbers step by 7 from 107 (e = 1) to 352 (e = 36), followed by the commitment's
        // year.
        const QString numEmp = QStringLiteral("%1/%2").arg(e * 7 + 100).arg(dt.year());
        // The committed value is the sum of its invoices plus up to 200,000 cents, so it always
        // covers them, and VALORPAGO starts at zero. The bid type cycles with e % 3: e = 1 is
        // ORDINARIO, e = 2 is GLOBAL and e = 3 is ESTIMATIVO.
        ie.row({e, numEmp, dt, m(total + between(0, 200000)), m(0), forn, 1,
                contrato ? QVariant(contrato) : QVariant(),
                contrato ? QVariant(QStringLiteral("%1/%2")
                                        .arg(contrato, 3, 10, QLatin1Char('0'))
                                        .arg(start.year()))
                         : QVariant(),
                tipos[e % 3], between(1, secretarias.size())});
        for (int k = 0; k < nNotas; ++k) {
            // Invoice codes run across all commitments without restarting, so they end as
            // 1..cdNota.
            ++cdNota;
            // An invoice is dated 1 to 25 days after its commitment, but never after today.
            const QDate dn = std::min(today, dt.addDays(between(1, 25)));
            // Only invoices more than 20 days old can be paid, with an 80% chance. The && skips
            // the rng draw for newer invoices, and that keeps the later draws in a fixed order.
            const bool paga = dn < today.addDays(-20) && rng.bounded(100) < 80;
            // Aggregate order: cd, empenho, fornecedor, numEmpenho, numNota, data, bruto, paga.
            Nota n{cdNota, e,          forn, numEmp, QString::number(between(1000, 99999)),
                   dn,     valores[k], paga};
            notas << n;
            // Elements of a braced list are evaluated left to right, so the draws below happen in
            // column order. Net value, gross value and balance all start at the gross amount.
            // About 15% of unpaid invoices get a pending note. Unpaid ones are flagged for
            // printing, and none are scheduled until the cheque step.
            in.row({n.cd,
                    e,
                    numEmp,
                    n.numNota,
                    dn,
                    dn.addDays(between(0, 3)),
                    m(n.bruto),
                    m(n.bruto),
                    m(n.bruto),
                    forn,
                    paga ? between(1, 4) : 3,
                    1,
                    QStringLiteral("FORNECIMENTO CONFORME EMPENHO %1").arg(numEmp),
                    (!paga && rng.bounded(100) < 15)
                        ? QVariant(QStringLiteral("FALTA CERTIDÃO NEGATIVA"))
                        : QVariant(),
                    rng.bounded(100) < 40 ? QStringLiteral("S") : QStringLiteral("N"),
                    QStringLiteral("N"),
                    paga ? QStringLiteral("N") : QStringLiteral("S"),
                    QStringLiteral("N"),
                    QVariant(),
                    QVariant(),
                    m(0),
                    m(0),
                    m(0)});
        }
    }

    // About a year of entries, in date order so each posting extends the balance.
    Inserter il2(tr, QStringLiteral("LANCAMENTO"),
                 {QStringLiteral("CDLANCAMENTO"), QStringLiteral("DATA"),
                  QStringLiteral("TIPO"),         QStringLiteral("VALOR"),
                  QStringLiteral("VALORBRUTO"),   QStringLiteral("IRPF"),
                  QStringLiteral("ISS"),          QStringLiteral("OUTROS"),
                  QStringLiteral("CDRECURSO"),    QStringLiteral("CDATIVIDADE"),
                  QStringLiteral("CDFORNECEDOR"), QStringLiteral("CDUSUARIO"),
                  QStringLiteral("NUMCHEQUE"),    QStringLiteral("DESCRICAO"),
                  QStringLiteral("OBS"),          QStringLiteral("LANCADO"),
                  QStringLiteral("TIPOLANC"),     QStringLiteral("CDEMPENHO"),
                  QStringLiteral("NUMEMPENHO"),   QStringLiteral("CDNOTAS"),
                  QStringLiteral("NUMNOTA"),      QStringLiteral("NUMCONTATRANSF")});
    // Counts ledger rows and also gives the highest code for restarting GEN_LANCAMENTO.
    int cdLanc = 0;
    // Pre-incremented at each use, so the first cheque number is 850101. The scheduled cheques
    // continue the same count.
    int cheque = 850100;
    // Indexed by resource minus one. Resource 1 credits activity 15 and resource 6 credits
    // activity 21. The 0 for resource 5 means none, and 366 sends it to activity 20.
    const QList<int> repasse = {15, 16, 17, 18, 0, 21};  // credit activity of each resource
    // Walks every calendar day of the year. Saturdays and Sundays (Qt days 6 and 7) are skipped,
    // so no entry is ever dated on a weekend.
    for (QDate d = start; d <= today; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        // Entries more than 30 days old are written with LANCADO "S" and newer ones with "N".
        const bool conciliado = d < today.addDays(-30);
        // Monthly and ten-day transfers into the accounts.
        if (d.day() <= 2 || (d.day() >= 10 && d.day() <= 11) || (d.day() >= 20 && d.day() <= 21)) {
            // On days 1, 2, 10, 11, 20 and 21, each account gets a transfer with a 45% chance. A
            // draw below 55 skips it.
            for (int r = 1; r <= 6; ++r) {
                if (rng.bounded(100) < 55)
                    continue;
                const int ativ = repasse[r - 1] ? repasse[r - 1] : 20;
                // Transfers run from 2,000,000 to 25,000,000 cents.
                const std::int64_t v = static_cast<std::int64_t>(between(2000000, 25000000));
                il2.row({++cdLanc,
                         d,
                         QStringLiteral("C"),
                         m(v),
                         m(v),
                         m(0),
                         m(0),
                         m(0),
                         r,
                         ativ,
                         QVariant(),
                         1,
                         QVariant(),
                         QStringLiteral("%1").arg(atividades[ativ - 1].nome),
                         QVariant(),
                         conciliado ? QStringLiteral("S") : QStringLiteral("N"),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant()});
            }
        }
        // Payments of the day.
        const int pagamentos = between(3, 9);
        // Three to nine debits per weekday on expense activities 1 to 12, each with the next
        // cheque number.
        for (int k = 0; k < pagamentos; ++k) {
            const int r = between(1, 6);
            const int ativ = between(1, 12);
            const int forn = between(1, nomesFornecedores.size());
            const std::int64_t v = static_cast<std::int64_t>(between(5000, 600000));
            // The name is cut to 38 characters, so the description stays within 48 characters
            // including "PAGAMENTO ".
            il2.row({++cdLanc,
                     d,
                     QStringLiteral("D"),
                     m(v),
                     m(v),
                     m(0),
                     m(0),
                     m(0),
                     r,
                     ativ,
                     forn,
                     1,
                     ++cheque,
                     QStringLiteral("PAGAMENTO %1").arg(nomesFornecedores[forn - 1].left(38)),
                     QVariant(),
                     conciliado ? QStringLiteral("S") : QStringLiteral("N"),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant()});
        }
        // Invoices paid on this day: gross value, withholdings, net value.
        for (const Nota& n : notas) {
            // A paid invoice is posted exactly 12 days after its date. Paid invoices are more than
            // 20 days old, so that day is always on or before today.
            if (!n.paga || n.data.addDays(12) != d)
                continue;
            // Only invoices above 100,000 cents are withheld: 1.5% for IRPF and 2% for ISS, both
            // truncated. A gross of 200,000 gives 3,000 and 4,000, so the cheque is for 193,000.
            const std::int64_t irpf = n.bruto > 100000 ? n.bruto * 15 / 1000 : 0;
            const std::int64_t iss = n.bruto > 100000 ? n.bruto * 2 / 100 : 0;
            // The resource and the activity (2 to 10) are drawn independently of the invoice.
            const int r = between(1, 6);
            il2.row({++cdLanc,
                     d,
                     QStringLiteral("D"),
                     m(n.bruto - irpf - iss),
                     m(n.bruto),
                     m(irpf),
                     m(iss),
                     m(0),
                     r,
                     between(2, 10),
                     n.fornecedor,
                     1,
                     ++cheque,
                     QStringLiteral("PAGTO NF %1").arg(n.numNota),
                     QVariant(),
                     conciliado ? QStringLiteral("S") : QStringLiteral("N"),
                     QVariant(),
                     n.empenho,
                     n.numEmpenho,
                     n.cd,
                     n.numNota,
                     QVariant()});
        }
        // Bank fees at month end and the odd transfer.
        if (d.addDays(1).month() != d.month() ||
            (d.addDays(3).month() != d.month() && d.dayOfWeek() == 5)) {
            // This runs on the last day of the month, or on the Friday before a month that ends on
            // a weekend, because weekends are skipped above. Each of the six accounts is charged a
            // fee under activity 13 with TIPOLANC "D".
            for (int r = 1; r <= 6; ++r)
                il2.row({++cdLanc,
                         d,
                         QStringLiteral("D"),
                         m(between(1500, 9000)),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         r,
                         13,
                         QVariant(),
                         1,
                         QVariant(),
                         QStringLiteral("TARIFA DE MANUTENÇÃO DE CONTA"),
                         QVariant(),
                         conciliado ? QStringLiteral("S") : QStringLiteral("N"),
                         QStringLiteral("D"),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant(),
                         QVariant()});
            // On the same days, one interest credit of 10,000 to 90,000 cents goes under activity
            // 19 to a random account.
            il2.row({++cdLanc,
                     d,
                     QStringLiteral("C"),
                     m(between(10000, 90000)),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     between(1, 6),
                     19,
                     QVariant(),
                     1,
                     QVariant(),
                     QStringLiteral("RENDIMENTO DE APLICAÇÃO"),
                     QVariant(),
                     conciliado ? QStringLiteral("S") : QStringLiteral("N"),
                     QStringLiteral("C"),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant(),
                     QVariant()});
        }
    }

    // Scheduled cheques still to be printed, for the open invoices.
    Inserter ich(
        tr, QStringLiteral("CHEQUE"),
        {QStringLiteral("CD"),          QStringLiteral("DATA"),         QStringLiteral("DTVENC"),
         QStringLiteral("VALOR"),       QStringLiteral("VALORBRUTO"),   QStringLiteral("IRPF"),
         QStringLiteral("ISS"),         QStringLiteral("OUTROS"),       QStringLiteral("NOMINAL"),
         QStringLiteral("DESCRICAO"),   QStringLiteral("NUMCHEQUE"),    QStringLiteral("CDRECURSO"),
         QStringLiteral("CDATIVIDADE"), QStringLiteral("CDFORNECEDOR"), QStringLiteral("CDEMPENHO"),
         QStringLiteral("NUMEMPENHO"),  QStringLiteral("CDNOTAS"),      QStringLiteral("NUMNOTA"),
         QStringLiteral("TIPO"),        QStringLiteral("IMPRESSO"),     QStringLiteral("LANCADO"),
         QStringLiteral("ACAO")});
    // Only the first five unpaid invoices, in creation order, get a cheque. The loop uses
    // continue, not break, so it still walks the whole list.
    int cdCheque = 0;
    for (const Nota& n : notas) {
        if (n.paga || cdCheque >= 5)
            continue;
        ++cdCheque;
        // The cheque number continues from the ledger's last one, so the two never share a number.
        // The cheque is for the gross amount, with no withholding, and is neither printed nor
        // posted.
        ich.row({cdCheque,
                 today,
                 today.addDays(between(0, 10)),
                 m(n.bruto),
                 m(n.bruto),
                 m(0),
                 m(0),
                 m(0),
                 nomesFornecedores[n.fornecedor - 1],
                 QStringLiteral("PAGTO NF %1").arg(n.numNota),
                 ++cheque,
                 between(1, 6),
                 between(2, 10),
                 n.fornecedor,
                 n.empenho,
                 n.numEmpenho,
                 n.cd,
                 n.numNota,
                 QStringLiteral("D"),
                 QStringLiteral("N"),
                 QStringLiteral("N"),
                 QStringLiteral("S")});
        // The invoice row was written with AGENDADA "N", so it is updated here with today as the
        // scheduling date. Its placeholders are bound by name.
        fb::Statement ag(
            tr, QStringLiteral(
                    "UPDATE NOTA SET AGENDADA = 'S', DTAGENDAMENTO = :D WHERE CDNOTAS = :N"));
        ag.bind(QStringLiteral("D"), today);
        ag.bind(QStringLiteral("N"), n.cd);
        ag.execute();
    }

    // Three notices due 2, 5 and 9 days from today, with amounts in cents.
    Inserter iav(tr, QStringLiteral("AVISO"),
                 {QStringLiteral("CDAVISO"), QStringLiteral("DATA"), QStringLiteral("DESCRICAO"),
                  QStringLiteral("VALOR")});
    iav.row({1, today.addDays(2), QStringLiteral("PAGAMENTO DA FOLHA - CONFERIR SALDO FPM"),
             m(48500000)});
    iav.row(
        {2, today.addDays(5), QStringLiteral("RECOLHIMENTO DO INSS DOS SERVIDORES"), m(9312045)});
    iav.row(
        {3, today.addDays(9), QStringLiteral("PARCELA DO CONVÊNIO DE PAVIMENTAÇÃO"), m(12000000)});

    // The generators start after the codes in use.
    tr.executeImmediate(
        QStringLiteral("ALTER SEQUENCE GEN_LANCAMENTO RESTART WITH %1").arg(cdLanc));
    // Codes were given as 1..n in each table, so the counters used here equal the highest code in
    // use.
    tr.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_NOTA RESTART WITH %1").arg(cdNota));
    tr.executeImmediate(
        QStringLiteral("ALTER SEQUENCE GEN_EMPENHO RESTART WITH %1").arg(nEmpenhos));
    tr.executeImmediate(
        QStringLiteral("ALTER SEQUENCE GEN_CONTRATO RESTART WITH %1").arg(nContratos));

    // Who logs in: the administrators see the whole menu (their group has a visible
    // right for every entry, so the rights screen shows it); the treasury clerk's group
    // may not see access control, the backup configuration or the municipality's record.
    Inserter(tr, QStringLiteral("GRUPO"), {QStringLiteral("CDGRUPO"), QStringLiteral("DESCRICAO")})
        .row({2, QStringLiteral("OPERADORES DA TESOURARIA")});
    // One visibility row per menu entry for each of groups 1 and 2.
    Inserter direito(
        tr, QStringLiteral("CONFIGACESSO"),
        {QStringLiteral("CDGRUPO"), QStringLiteral("MENU"), QStringLiteral("VISIVEL")});
    // Matched exactly against menu entry names. Any of these names is hidden from group 2.
    const QStringList vedados = {
        QStringLiteral("Controle_de_Acesso"),     QStringLiteral("Manutencao_de_Grupos"),
        QStringLiteral("Manutencao_de_Usuarios"), QStringLiteral("Configura_Acesso_usuario"),
        QStringLiteral("Cadastro_da_Prefeitura"), QStringLiteral("Configuracao"),
        QStringLiteral("Configuracao_Backup")};
    // Group 1 sees every entry. Group 2 gets "N" only for names listed in vedados.
    for (const EntradaMenu& e : PercursoDoMenu()) {
        direito.row({1, e.nome, QStringLiteral("S")});
        direito.row(
            {2, e.nome, vedados.contains(e.nome) ? QStringLiteral("N") : QStringLiteral("S")});
    }
    // User 2 belongs to group 2. The stored password is senha::hash of the demo clerk's constant,
    // so the plain text is never written.
    Inserter(tr, QStringLiteral("USUARIO"),
             {QStringLiteral("CDUSUARIO"), QStringLiteral("CDGRUPO"), QStringLiteral("NOME"),
              QStringLiteral("LOGIN"), QStringLiteral("SENHA"), QStringLiteral("MARTER"),
              QStringLiteral("HABILITADO"), QStringLiteral("SETOR"), QStringLiteral("VEAVISO"),
              QStringLiteral("ALTERAEMP_LICITACAO")})
        .row({2, 2, QStringLiteral("ANA PAULA RODRIGUES"), QString::fromLatin1(kDemoClerkLogin),
              senha::hash(QString::fromLatin1(kDemoClerkPassword)), QStringLiteral("N"),
              QStringLiteral("S"), QStringLiteral("TESOURARIA"), QStringLiteral("S"),
              QStringLiteral("N")});
    // Nothing written above is committed until this call.
    tr.commit();
}

}  // namespace data
