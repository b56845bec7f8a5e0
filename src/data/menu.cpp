/*
 * Holds the main menu as one static table in display order, each entry naming its parent by
 * component name, and offers it in two forms. EntradasDoMenu hands out the table as it stands,
 * separators included. PercursoDoMenu rebuilds the tree from the parent names and walks it depth
 * first from the menu bar. The walk drops the "-" separators and stops at level 2.
 */
#include "data/menu.h"

#include <functional>

namespace {

// Order matters here: siblings are shown and walked in the order they appear. Each parent is
// matched against another entry's name as a string, so a changed name must change every child's
// parent field with it. Separator names such as "N1" only need to be distinct; their caption "-"
// is what marks them.
const MenuEntry kMenu[] = {
    {"Controle_de_Acesso", "Controle de Acesso", nullptr, nullptr, true},
    {"Manutencao_de_Grupos", "Manutenção de Grupos", "Controle_de_Acesso", nullptr, false},
    {"Manutencao_de_Usuarios", "Manutenção de Usuários       ", "Controle_de_Acesso", nullptr,
     false},
    {"N1", "-", "Controle_de_Acesso", nullptr, false},
    {"Configura_Acesso_usuario", "Configura Acesso Usuário", "Controle_de_Acesso", nullptr, false},
    {"Cadastros_Base", "Cadastros Base", nullptr, nullptr, true},
    {"Cadastro_de_Recurso", "Recurso                       ", "Cadastros_Base", nullptr, false},
    {"Cadastro_de_Atividade", "Atividade", "Cadastros_Base", nullptr, false},
    {"Cadastro_de_Fornecedor", "Fornecedor", "Cadastros_Base", nullptr, false},
    {"N2", "-", "Cadastros_Base", nullptr, false},
    {"Cadastro_de_Localidade_Empenho", "Localidade Empenho", "Cadastros_Base", nullptr, false},
    {"Cadastro_de_Modalidade_Empenho", "Modalidade Empenho", "Cadastros_Base", nullptr, false},
    {"Secretarias1", "Secretarias", "Cadastros_Base", nullptr, false},
    {"FuncionarioDiarias", "Funcionarios", "Cadastros_Base", nullptr, false},
    {"N3", "-", "Cadastros_Base", nullptr, false},
    {"Cadastro_da_Prefeitura", "Cadastro da Prefeitura", "Cadastros_Base", nullptr, false},
    {"Movimento", "Lançamentos", nullptr, nullptr, true},
    {"Impressao_de_cheques_e_Lancamentos",
     "Impressão de Cheques - Manutenção de Lançamentos             ", "Movimento", "Ctrl+L", false},
    {"N4", "-", "Movimento", nullptr, false},
    {"Lancamentos_de_Despesas_Bancarias", "Lançamentos de Despesas Bancarias", "Movimento", nullptr,
     false},
    {"Lancamento_de_Creditos_Bancarios", "Lançamentos de Creditos Bancarios", "Movimento", nullptr,
     false},
    {"Lancamentos_de_Transferencias_Bancarias", "Lançamentos de Transferencias Bancarias",
     "Movimento", nullptr, false},
    {"N5", "-", "Movimento", nullptr, false},
    {"Baixa_de_Lancamentos_do_Recursos", "Conciliação Bancaria", "Movimento", nullptr, false},
    {"N6", "-", "Movimento", nullptr, false},
    {"Manutencao_de_Empenhos", "Manutenção de Empenhos", "Movimento", "Ctrl+E", false},
    {"ManutenodeContratos1", "Manutenção de Contratos", "Movimento", nullptr, false},
    {"Manutencao_de_Notas", "Manutenção de Notas", "Movimento", nullptr, false},
    {"N7", "-", "Movimento", nullptr, false},
    {"Manutencao_de_Avisos", "Manutenção de Avisos", "Movimento", nullptr, false},
    {"N8", "-", "Movimento", nullptr, false},
    {"Solicitacao_de_Diarias", "Solicitação de Diarias", "Movimento", nullptr, false},
    {"Relatorios", "Relatórios  ", nullptr, nullptr, true},
    {"Relatorio_da_Tesouraria", "Tesouraria", "Relatorios", nullptr, true},
    {"Lancamentos_por_Fornecedor", "Lançamentos por Fornecedor", "Relatorio_da_Tesouraria", nullptr,
     false},
    {"Lancamentos_por_Atividade", "Lançamentos por Atividade", "Relatorio_da_Tesouraria", nullptr,
     false},
    {"Lancamentos_por_Recursos", "Lançamentos por Recurso", "Relatorio_da_Tesouraria", nullptr,
     false},
    {"N9", "-", "Relatorio_da_Tesouraria", nullptr, false},
    {"Lancamentos_Analitico", "Lançamentos Analítico", "Relatorio_da_Tesouraria", nullptr, false},
    {"N10", "-", "Relatorio_da_Tesouraria", nullptr, false},
    {"Saldo_de_Recursos", "Saldo de Recursos", "Relatorio_da_Tesouraria", nullptr, false},
    {"Relatorio_Pagamentos_por_Fornecedor", "Pagamentos por Fornecedor", "Relatorios", nullptr,
     false},
    {"Relatorio_de_Empenhos_e_Contratos", "Empenhos/Contratos", "Relatorios", nullptr, false},
    {"Relatorio_de_Notas_Com_Pendencias", "Notas Com Pendências", "Relatorios", nullptr, false},
    {"N11", "-", "Relatorios", nullptr, false},
    {"Relatorio_Recibos", "Recibos", "Relatorios", nullptr, true},
    {"Notas_a_Enviar_Contabilidade", "Notas a Enviar Contabilidade (C. Interno)",
     "Relatorio_Recibos", nullptr, false},
    {"Contratos_a_Enviar_Contabilidade", "Contratos a Enviar Contabilidade (C. Interno)",
     "Relatorio_Recibos", nullptr, false},
    {"N12", "-", "Relatorio_Recibos", nullptr, false},
    {"Empenhos_a_Enviar_Tesouraria", "Empenhos a Enviar Tesouraria (Contabilidade)",
     "Relatorio_Recibos", nullptr, false},
    {"Empenhos_a_Enviar_Contabilidade", "Empenhos a Enviar Contabilidade (Tesouraria)",
     "Relatorio_Recibos", nullptr, false},
    {"N13", "-", "Relatorios", nullptr, false},
    {"Graficos", "Gráficos", "Relatorios", nullptr, true},
    {"Garfico_Comparativo_de_Despesas_geral", "Gráfico Comparativo de Despesas Geral", "Graficos",
     nullptr, false},
    {"Garfico_Comparativo_de_Despesas_por_Atividade",
     "Gráfico Comparativo de Despesas por Atividade", "Graficos", nullptr, false},
    {"Garfico_Comparativo_de_Despesas_por_Fornecedor",
     "Gráfico Comparativo de Despesas por Fornecedor", "Graficos", nullptr, false},
    {"Garfico_Comparativo_de_Despesas_por_Recurso", "Gráfico Comparativo de Despesas por Recurso",
     "Graficos", nullptr, false},
    {"N14", "-", "Graficos", nullptr, false},
    {"Garfico_Comparativo_de_Receitas_por_Recurso", "Gráfico Comparativo de Receitas por Recurso",
     "Graficos", nullptr, false},
    {"Garfico_Comparativo_de_Receitas", "Gráfico Comparativo de Receitas", "Graficos", nullptr,
     false},
    {"N15", "-", "Graficos", nullptr, false},
    {"Garfico_Comparativo_Analitico", "Gráfico Comparativo Analítico", "Graficos", nullptr, false},
    {"N16", "-", "Relatorios", nullptr, false},
    {"ContasaPagar1", "Contas a Pagar", "Relatorios", nullptr, false},
    {"Configuracao", "Configuração", nullptr, nullptr, true},
    {"Configuracao_Backup", "Configuração de Backup", "Configuracao", nullptr, false},
    {"Sabre", "Sobre", nullptr, nullptr, true},
    {"Equipe", "Equipe de Desenvolvimento           ", "Sabre", nullptr, false},
    {"Sair", "Sair", nullptr, nullptr, true},
    {"N17", "-", "Sair", nullptr, false},
    {"Sair_", "Sair", "Sair", nullptr, false},
    {"N18", "-", "Sair", nullptr, false},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run of the program.
std::span<const MenuEntry> EntradasDoMenu() {
    return kMenu;
}

// A worked example from the table: "Relatorios" comes out at level 0, then
// "Relatorio_da_Tesouraria" at level 1, then its five non-separator children at level 2, and then
// "Relatorio_Pagamentos_por_Fornecedor" back at level 1.
QVector<EntradaMenu> PercursoDoMenu() {
    QVector<EntradaMenu> out;
    // The lambda calls itself, so it is held in a std::function it can capture by reference; a
    // plain auto lambda could not name itself.
    const std::function<void(const char*, int)> filhos = [&](const char* pai, int nivel) {
        // Level-2 entries still make the recursive call, but it returns at once, so nothing deeper
        // than level 2 is listed. The cap also bounds the recursion if parent names ever formed a
        // loop.
        if (nivel > 2)
            return;
        for (const MenuEntry& e : kMenu) {
            // A null pai selects the menu-bar entries, meaning those with no parent. Otherwise the
            // texts are compared with qstrcmp, so an equal string in a different array slot still
            // matches.
            const bool mesmoPai = pai ? (e.parent && qstrcmp(e.parent, pai) == 0) : !e.parent;
            if (!mesmoPai || qstrcmp(e.caption, "-") == 0)
                continue;
            out.append({QString::fromLatin1(e.name), nivel});
            // The descent happens right after the entry is appended, which puts every entry's
            // sub-entries directly behind it.
            filhos(e.name, nivel + 1);
        }
    };
    filhos(nullptr, 0);
    return out;
}
