#pragma once

#include <QDialog>

#include "kit/db/fbclient.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The first start, when no configuration file is found: a new database on this
// computer (optionally with the demonstration data) or an existing one (a file, or a
// server's "host:/path" with its user and password), tested, then the configuration
// file written in the user's own configuration folder.
class TFrmPrimeiroUso : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrimeiroUso(QWidget* parent = nullptr);
    // The configuration file written (after Gravar), or empty.
    const QString& arquivoConfiguracao() const { return ini_; }

    void Testar();
    void Gravar();

private:
    void alterna();
    fb::ConnectParams existente() const;

    QRadioButton* novo_ = nullptr;
    QRadioButton* existente_ = nullptr;
    QLineEdit* arquivo_ = nullptr;
    QCheckBox* demo_ = nullptr;
    QLineEdit* senhaAdmin_ = nullptr;
    QLineEdit* confirma_ = nullptr;
    QLineEdit* local_ = nullptr;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QString ini_;
};
