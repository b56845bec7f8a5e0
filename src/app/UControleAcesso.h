#pragma once

// Access control: the groups of users, the users, and the menu entries each group may
// use.

#include <QWidget>
#include <memory>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "screens/base/UManutencao.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kit {
class DataGrid;
class LookupCombo;
}  // namespace kit

// "Manutenção de Grupos": a group and, beside the list, the users in it.
class TFrmCadGrupoUsuario : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadGrupoUsuario(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmCadGrupoUsuario() override;
    kit::DataSet& TB_Usuarios() { return *usuarios_; }
    kit::DataGrid* DBGrid1() const { return grade_; }
    // "Remover usuário do grupo": the selected user is left without a group.
    void RemoverUsuario();

protected:
    bool aplicaGravacao() override;
    bool podeConfirmarDelecao() override;
    bool podeDeletar() override;

private:
    std::unique_ptr<kit::DataSet> usuarios_;
    kit::DataGrid* grade_ = nullptr;
    QAction* remover_ = nullptr;
};

// "Manutenção de Usuários". The password box never shows what is stored: left empty on
// a change, the password stays; typed, it is stored as its hash.
class TFrmCadUsuario : public TFrmManutencao {
    Q_OBJECT
public:
    explicit TFrmCadUsuario(Contexto& contexto, QWidget* parent = nullptr);
    QLineEdit* caixaSenha() const { return senha_; }

protected:
    void valoresIniciais() override;
    bool podeGravar() override;
    void gravaValoresExtras() override;
    void depoisDeGravar() override;
    void depoisDeCancelar() override;

private:
    QLineEdit* senha_ = nullptr;
};

// "Configuração do Acesso aos Itens de Menu": the entries of the menu a group sees.
class TFrmConfiguraAcesso : public QWidget {
    Q_OBJECT
public:
    explicit TFrmConfiguraAcesso(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmConfiguraAcesso() override;

    kit::LookupCombo* grupo() const { return grupo_; }
    QListWidget* CheckListBox1() const { return lista_; }
    // The group chosen: the list of entries, ticked as the group sees them.
    void escolheuGrupo();
    void Gravar();
    // The window was activated: lists read again, the list of entries emptied.
    void ativada();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Contexto& ctx_;
    std::unique_ptr<kit::DataSet> grupos_;
    kit::LookupCombo* grupo_ = nullptr;
    QListWidget* lista_ = nullptr;
    QLabel* rotulo_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QVariant escolhido_;
};
