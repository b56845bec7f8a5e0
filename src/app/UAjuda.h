#pragma once

// The operator's help: one page per topic, compiled into the program, shown in a
// window with the index of topics and a search. F1 anywhere opens the page of the
// window in use (the "topicoAjuda" property of the screen, or of one of its parents;
// the main window's otherwise). A page is app/ajuda/<topic>.html (its <title> names it
// in the index); a menu entry's topic is in topicoDaEntrada's table.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace ajuda {

// The main window's topic, the default one.
inline constexpr int kTopicoPrincipal = 100;

// The topic of a menu entry's screen (0: none).
int topicoDaEntrada(const QString& menuEntry);
// Every topic that has a page, in order.
QList<int> topicos();
// The page's resource path (empty when the topic has none) and its title.
QString pagina(int topico);
QString titulo(int topico);
// The topics whose page holds every word of the text (case and accents ignored).
QList<int> procura(const QString& texto);

// The topic of what the operator is using: the widget's, or the nearest parent's that
// has one; the main window's topic when none has.
int topicoDe(const QWidget* w);

}  // namespace ajuda

// "Ajuda": the pages with their index and search. One window, brought forward and
// turned to the topic asked for.
class TFrmAjuda : public QWidget {
    Q_OBJECT
public:
    // Opens (or brings forward) the help on the topic. Over a modal window it opens
    // as that window's child, which the modal window does not block.
    static TFrmAjuda* mostra(int topico);
    static TFrmAjuda* instancia() { return instancia_; }

    int topicoAtual() const { return atual_; }
    void vaiPara(int topico);
    QTextBrowser* texto() const { return texto_; }
    ~TFrmAjuda() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFrmAjuda();
    void filtra(const QString& texto);

    static inline TFrmAjuda* instancia_ = nullptr;
    QLineEdit* busca_ = nullptr;
    QListWidget* indice_ = nullptr;
    QTextBrowser* texto_ = nullptr;
    int atual_ = 0;
};

// Installed once on the application: F1 opens the help of the window in use.
void InstalaTeclaDeAjuda();
