#pragma once

#include <QDialog>

class Contexto;

// "Sobre": what this program is, its version and build, the database it is working on
// (where, and at which version of its structure), the database engine, and the
// licences of the libraries it is made with.
class TFrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSobre(Contexto& contexto, QWidget* parent = nullptr);
};
