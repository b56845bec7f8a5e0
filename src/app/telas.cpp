/*
 * Maps the name of each menu entry to the screen it opens, by calling registerScreen on the main
 * window once per entry. Most entries get a factory that constructs one screen class from the main
 * window's context. Entries that must share a single open window pass a shared key; they may also
 * pass a mode callback, which runs every time one of them opens the window. The entry names must
 * match the menu's names exactly, because an entry without a registration stays disabled.
 */
#include "app/telas.h"

#include "analyses/UPanoramico.h"
#include "app/UConfBkup.h"
#include "app/UControleAcesso.h"
#include "app/UPrincipal.h"
#include "perdiem/USolicitacaoDiarias.h"
#include "reports/URelConsultaSaldoRecurso.h"
#include "reports/URelGeral.h"
#include "reports/URelGeralEmpenho.h"
#include "reports/URelGeralEmpenhoFornec.h"
#include "reports/URelGeralRecurso.h"
#include "reports/URelListagens.h"
#include "screens/commitments/UCadAviso.h"
#include "screens/commitments/UCadContratoEmpenho.h"
#include "screens/commitments/UCadEmpenho.h"
#include "screens/commitments/UCadNota.h"
#include "screens/commitments/URelApagarFornecedor.h"
#include "screens/registries/UCadEmpresa.h"
#include "screens/registries/UCadastros.h"
#include "screens/treasury/UBaixaLancamento.h"
#include "screens/treasury/UCadLancamento.h"
#include "screens/treasury/UMovimentoBancario.h"

namespace {

// Returns a factory for screens built only from the shared context, so Screen must be
// constructible from a Contexto&. The lambda captures nothing; each call creates a new, unparented
// screen, and registerScreen decides how it is shown.
template <class Screen>
TFrmPrincipal::ScreenFactory child() {
    return [](TFrmPrincipal& main) -> QWidget* { return new Screen(main.contexto()); };
}

}  // namespace

void RegistraTelas(TFrmPrincipal& main) {
    using Kind = TFrmPrincipal::ScreenKind;
    main.registerScreen(QStringLiteral("Cadastro_de_Recurso"), Kind::Child,
                        child<TFrmCadRecurso>());
    main.registerScreen(QStringLiteral("Cadastro_de_Atividade"), Kind::Child,
                        child<TFrmCadAtividade>());
    main.registerScreen(QStringLiteral("Cadastro_de_Fornecedor"), Kind::Child,
                        child<TFrmCadFornecedor>());
    main.registerScreen(QStringLiteral("Cadastro_de_Localidade_Empenho"), Kind::Child,
                        child<TFrmCadLocalidade>());
    main.registerScreen(QStringLiteral("Cadastro_de_Modalidade_Empenho"), Kind::Child,
                        child<TFrmCadModalidadeEmp>());
    main.registerScreen(QStringLiteral("Secretarias1"), Kind::Child, child<TFrmCadSecretaria>());
    main.registerScreen(QStringLiteral("FuncionarioDiarias"), Kind::Child,
                        child<TFrmCadFuncionario>());
    main.registerScreen(QStringLiteral("Cadastro_da_Prefeitura"), Kind::Child,
                        child<TFrmCadEmpresa>());
    main.registerScreen(QStringLiteral("Impressao_de_cheques_e_Lancamentos"), Kind::Child,
                        child<TFrmCadLancamento>());
    // These three bank movement screens are registered with Kind::Window, unlike the Child screens
    // around them.
    main.registerScreen(QStringLiteral("Lancamentos_de_Despesas_Bancarias"), Kind::Window,
                        child<TFrmDespesaBancarias>());
    main.registerScreen(QStringLiteral("Lancamento_de_Creditos_Bancarios"), Kind::Window,
                        child<TFrmCreditoBancos>());
    main.registerScreen(QStringLiteral("Lancamentos_de_Transferencias_Bancarias"), Kind::Window,
                        child<TFrmTransferenciaBancos>());
    main.registerScreen(QStringLiteral("Baixa_de_Lancamentos_do_Recursos"), Kind::Child,
                        child<TFrmBaixaLancamentoDoRecurso>());
    main.registerScreen(QStringLiteral("ManutenodeContratos1"), Kind::Child,
                        child<TFrmCadContratoEmpenho>());
    main.registerScreen(QStringLiteral("Manutencao_de_Empenhos"), Kind::Child,
                        child<TFrmCadEmpenho>());
    main.registerScreen(QStringLiteral("Manutencao_de_Notas"), Kind::Child, child<TFrmCadNota>());
    main.registerScreen(QStringLiteral("Manutencao_de_Avisos"), Kind::Child, child<TFrmCadAviso>());
    main.registerScreen(QStringLiteral("Manutencao_de_Grupos"), Kind::Child,
                        child<TFrmCadGrupoUsuario>());
    main.registerScreen(QStringLiteral("Manutencao_de_Usuarios"), Kind::Child,
                        child<TFrmCadUsuario>());
    main.registerScreen(QStringLiteral("Configura_Acesso_usuario"), Kind::Child,
                        child<TFrmConfiguraAcesso>());
    main.registerScreen(QStringLiteral("ContasaPagar1"), Kind::Child,
                        child<TFrmRelApagarFornecedor>());
    main.registerScreen(QStringLiteral("Solicitacao_de_Diarias"), Kind::Child,
                        child<TFrmSolicitacaoDiarias>());

    // The general entries report, in the mode each of its entries presets.
    const struct {
        // The menu entry name, as Latin-1 text.
        const char* entrada;
        // The mode the shared report is put in each time this entry opens it.
        TFrmRelGeral::Modo modo;
    } modos[] = {{"Lancamentos_por_Fornecedor", TFrmRelGeral::Modo::Fornecedor},
                 {"Lancamentos_por_Atividade", TFrmRelGeral::Modo::Atividade},
                 {"Lancamentos_Analitico", TFrmRelGeral::Modo::Analitico}};
    // All three entries share the key "TFrmRelGeral". Whichever entry is opened first builds the
    // single report, and every opening, including one that finds the report already open, then
    // calls aplicaModo with that entry's mode. For example, opening "Lancamentos_por_Fornecedor"
    // and then "Lancamentos_Analitico" leaves one window in Analitico mode.
    for (const auto& m : modos)
        main.registerScreen(QString::fromLatin1(m.entrada), Kind::Child, child<TFrmRelGeral>(),
                            QStringLiteral("TFrmRelGeral"), [modo = m.modo](QWidget& w) {
                                // If the shared instance is not a TFrmRelGeral, the cast yields
                                // null and no mode is applied.
                                if (auto* r = qobject_cast<TFrmRelGeral*>(&w))
                                    r->aplicaModo(modo);
                            });
    main.registerScreen(QStringLiteral("Lancamentos_por_Recursos"), Kind::Child,
                        child<TFrmRelGeralRecurso>());
    main.registerScreen(QStringLiteral("Saldo_de_Recursos"), Kind::Child,
                        child<TFrmRelConsultaSaldoRecurso>());
    main.registerScreen(QStringLiteral("Relatorio_de_Empenhos_e_Contratos"), Kind::Child,
                        child<TFrmRelGeralEmpenho>());
    main.registerScreen(QStringLiteral("Relatorio_Pagamentos_por_Fornecedor"), Kind::Child,
                        child<TFrmRelGeralEmpenhoFornec>());
    main.registerScreen(QStringLiteral("Notas_a_Enviar_Contabilidade"), Kind::Child,
                        child<TFrmRelGeralEmpListagem>());
    main.registerScreen(QStringLiteral("Contratos_a_Enviar_Contabilidade"), Kind::Child,
                        child<TFrmRelGeralEmpListagemContrato>());
    main.registerScreen(QStringLiteral("Relatorio_de_Notas_Com_Pendencias"), Kind::Child,
                        child<TFrmRelGeralEmpPendencias>());
    // The commitments list, one window for both directions: the entry that creates it
    // sets the direction it keeps until it is closed.
    for (const auto& [entrada, modo] : {std::pair{"Empenhos_a_Enviar_Tesouraria", "Cont"},
                                        std::pair{"Empenhos_a_Enviar_Contabilidade", "Tes"}})
        main.registerScreen(
            QString::fromLatin1(entrada), Kind::Child,
            [modo = QString::fromLatin1(modo)](TFrmPrincipal& m) -> QWidget* {
                // The direction is written into the shared context before the window is built, and
                // nothing here resets it. The mode callback is nullptr, so opening the other entry
                // while the window is open shows it again unchanged. For example, opening
                // "Empenhos_a_Enviar_Tesouraria" first sets "Cont", and the window keeps "Cont"
                // even when it is later reached through "Empenhos_a_Enviar_Contabilidade".
                m.contexto().ModoListagemEmpenhos = modo;
                return new TFrmRelGeralEmpListagemContab_Tes(m.contexto());
            },
            QStringLiteral("TFrmRelGeralEmpListagemContab_Tes"), nullptr);

    // The comparative analyses; the expense-per-resource screen has a general mode.
    using Tela = TFrmPanoramico::Tela;
    // Builds one factory per analysis kind, capturing tela by value. These entries pass no shared
    // key, so each opens its own TFrmPanoramico.
    const auto analise = [](Tela tela) -> TFrmPrincipal::ScreenFactory {
        return
            [tela](TFrmPrincipal& m) -> QWidget* { return new TFrmPanoramico(m.contexto(), tela); };
    };
    for (const auto& [entrada, tela] :
         {std::pair{"Garfico_Comparativo_Analitico", Tela::Analitico},
          std::pair{"Garfico_Comparativo_de_Receitas", Tela::Receitas},
          std::pair{"Garfico_Comparativo_de_Receitas_por_Recurso", Tela::RecursoReceitas},
          std::pair{"Garfico_Comparativo_de_Despesas_por_Atividade", Tela::Atividade},
          std::pair{"Garfico_Comparativo_de_Despesas_por_Fornecedor", Tela::Fornecedor}})
        main.registerScreen(QString::fromLatin1(entrada), Kind::Child, analise(tela));
    // Both entries build a TFrmPanoramico with Tela::Recurso and share the key
    // "Tfrm_relPanoramicoRecurso", so they have one window between them. The callback calls
    // modoGeral with false or true on each opening, switching that window between the per-resource
    // mode and the general mode.
    for (const auto& [entrada, geral] :
         {std::pair{"Garfico_Comparativo_de_Despesas_por_Recurso", false},
          std::pair{"Garfico_Comparativo_de_Despesas_geral", true}})
        main.registerScreen(QString::fromLatin1(entrada), Kind::Child, analise(Tela::Recurso),
                            QStringLiteral("Tfrm_relPanoramicoRecurso"),
                            [geral = geral](QWidget& w) {
                                // The cast guards the call: if the shared instance is not a
                                // TFrmPanoramico, nothing happens.
                                if (auto* p = qobject_cast<TFrmPanoramico*>(&w))
                                    p->modoGeral(geral);
                            });

    // This is the only modal entry, and the dialog is parented to the main window. Per
    // openScreen's contract, opening it returns null once the dialog has closed.
    main.registerScreen(
        QStringLiteral("Configuracao_Backup"), Kind::Modal,
        [](TFrmPrincipal& m) -> QWidget* { return new TFrmconfBkup(m.contexto(), &m); });
}
