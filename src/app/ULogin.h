#pragma once

#include <QDialog>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFrmPrincipal;

// "Controle de Acesso": who is at the keyboard, asked before the main window shows.
// A login found, its password matching and the user enabled set the user's values of
// the run; closing the window then filters the main menu by the user's group. Nothing
// is written to the database.
class TFrm_Login : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Login(TFrmPrincipal& principal);
    ~TFrm_Login() override;

    // Shows the login over the (still hidden) main window; true when a user logged in.
    static bool executa(TFrmPrincipal& principal);

    // Checks the boxes (after the pause that failed attempts earn).
    void Entrar();
    bool entrou() const { return entrou_; }
    int falhas() const { return falhas_; }
    bool aguardando() const;

    // The pause before the attempt that follows the given number of failed ones: none
    // before the first failure, then doubling up to a few seconds.
    static int esperaAposFalhas(int falhas);
    // Tests shorten the pause (milliseconds of the first one).
    static void setEsperaInicial(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    enum class Resultado { NaoCadastrado, SenhaIncorreta, NaoHabilitado, Entrou, ErroBanco };
    Resultado confere();
    void conclui();
    void aguarda(bool sim);

    TFrmPrincipal& principal_;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QPushButton* entrar_ = nullptr;
    QLabel* situacao_ = nullptr;
    QTimer* espera_ = nullptr;
    bool entrou_ = false;
    int falhas_ = 0;
    // The user the last attempt found.
    QVariant grupo_;
    bool master_ = false;
    bool veAviso_ = false;
};
