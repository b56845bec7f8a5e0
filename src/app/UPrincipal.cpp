/*
 * Builds and runs the main window: a menu built from the program's menu table, a status bar of
 * shortcut-key panels, a strip showing the logged-in user, and an MDI client area with a centred
 * background picture. Menu entries stay disabled until a screen factory is registered for them
 * with registerScreen. openScreen then creates each screen on demand, reuses it while it lives,
 * and shows it as an MDI child, a separate window or a modal dialog. A focus-change handler paints
 * the focused input box pale yellow and watches it through eventFilter, so the colour is undone
 * when the box is disabled or hidden. AplicaDireitosMenu hides the menu entries the user has no
 * right to.
 */
#include "UPrincipal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

#include "app/UAjuda.h"
#include "app/USobre.h"
#include "data/U_Biblioteca.h"
#include "data/menu.h"
#include "kit/core/messages.h"
#include "kit/ui/jpeg.h"
#include "kit/ui/modal.h"

// Q_INIT_RESOURCE has to be called from outside any namespace, so it sits in this file-level
// helper; loadBackground calls it before reading the picture.
static void initAppResources() {
    Q_INIT_RESOURCE(app);
}

namespace {

// Installed on the whole application. While the main window is active, a Ctrl key combination that
// matches an enabled, visible action is filtered out before the focused widget can claim it as a
// ShortcutOverride, so the action's own shortcut fires instead.
class AtalhosDoMenu : public QObject {
public:
    explicit AtalhosDoMenu(QMainWindow* janela) : QObject(janela), janela_(janela) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only ShortcutOverride events are of interest; keys pressed without Ctrl reach the
        // focused widget as usual.
        if (event->type() != QEvent::ShortcutOverride || !janela_->isActiveWindow())
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (!(k->modifiers() & Qt::ControlModifier))
            return false;
        const QKeySequence tecla(k->keyCombination());
        // Every Ctrl key press searches all actions in the window, including the menu actions.
        for (QAction* a : janela_->findChildren<QAction*>())
            if (a->shortcut() == tecla && a->isEnabled() && a->isVisible())
                return true;  // not taken by the box: the shortcut goes to the menu
        return false;
    }

private:
    QMainWindow* janela_;
};

// Each entry's icon comes from the top-level menu it sits under; any other name gets the
// close-button icon.
QStyle::StandardPixmap iconFor(const QString& topMenu) {
    if (topMenu == QLatin1String("Controle_de_Acesso"))
        return QStyle::SP_DialogYesButton;
    if (topMenu == QLatin1String("Cadastros_Base"))
        return QStyle::SP_FileDialogDetailedView;
    if (topMenu == QLatin1String("Movimento"))
        return QStyle::SP_FileDialogContentsView;
    if (topMenu == QLatin1String("Relatorios"))
        return QStyle::SP_FileIcon;
    if (topMenu == QLatin1String("Configuracao"))
        return QStyle::SP_DriveHDIcon;
    if (topMenu == QLatin1String("Sabre"))
        return QStyle::SP_MessageBoxInformation;
    return QStyle::SP_DialogCloseButton;
}

// The client area: white, with the background picture drawn whole and centred in
// whatever part of the window it has (over the picture stretched to the edges, so
// the bands beside it continue its colours).
class AreaCliente : public QMdiArea {
public:
    explicit AreaCliente(QWidget* parent) : QMdiArea(parent) {}

    void setPicture(const QImage& picture) {
        picture_ = picture;
        scaled_ = {};
        viewport()->update();
    }
    bool hasPicture() const { return !picture_.isNull(); }

    // The whole picture is scaled to fit the viewport with its aspect ratio kept, then centred: an
    // 800x600 picture in a 1000x600 viewport stays 800x600 and spans x 100 to 899.
    QRect pictureRect() const {
        if (picture_.isNull())
            return {};
        const QRect area = viewport()->rect();
        QRect r(QPoint(0, 0), picture_.size().scaled(area.size(), Qt::KeepAspectRatio));
        r.moveCenter(area.center());
        return r;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        p.fillRect(event->rect(), Qt::white);
        if (picture_.isNull())
            return;
        const QRect r = pictureRect();
        // The composed background is cached and rebuilt only when the viewport size changes or
        // setPicture has cleared it. It is built from the picture stretched over the whole
        // viewport, with the fitted picture drawn on top.
        if (scaled_.size() != viewport()->size()) {
            scaled_ = QPixmap(viewport()->size());
            QPainter sp(&scaled_);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.drawImage(scaled_.rect(), picture_);
            sp.drawImage(r, picture_);
        }
        // Only the damaged rectangle is copied from the cache.
        p.drawPixmap(event->rect(), scaled_, event->rect());
    }

private:
    QImage picture_;
    QPixmap scaled_;
};

// The text's width plus the frame and a little air on each side.
int panelWidth(const QLabel* label, int atLeast) {
    // Example: a text 80 pixels wide with a 1-pixel frame needs 80 + 2 + 12 = 94, so a stated
    // width of 90 becomes 94.
    const int frame = label->frameWidth() * 2;
    return std::max(atLeast, label->fontMetrics().horizontalAdvance(label->text()) + frame + 12);
}

}  // namespace

// An empty rights table changes nothing. Otherwise each menu entry named in the table is shown
// only for a master user or when its right is "S", and entries absent from the table keep their
// current visibility. Actions are matched by object name, which buildMenu sets to the entry's
// name.
void AplicaDireitosMenu(QWidget& janela, bool master, const QHash<QString, QString>& direitos) {
    if (direitos.isEmpty())
        return;
    QHash<QString, QAction*> acoes;
    for (QAction* a : janela.findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            acoes.insert(a->objectName(), a);
    for (const EntradaMenu& e : PercursoDoMenu()) {
        const auto it = direitos.constFind(e.nome);
        if (it == direitos.constEnd())
            continue;
        if (QAction* a = acoes.value(e.nome))
            a->setVisible(master || it.value() == QLatin1String("S"));
    }
    // Under a hidden entry nothing is reached, not even by a shortcut key.
    const std::function<void(QMenu*)> escondeTudo = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            a->setVisible(false);
            if (a->menu())
                escondeTudo(a->menu());
        }
    };
    // Runs after the whole pass, so a hidden submenu also hides everything below it, whatever
    // rights the entries under it were given.
    for (QAction* a : std::as_const(acoes))
        if (!a->isVisible() && a->menu())
            escondeTudo(a->menu());
}

// Appends the support contact block, after a blank line, to the given message.
QString TextoErroGeral(const QString& message) {
    return message + QStringLiteral("\n\n") + QStringLiteral("   Suporte técnico: ") +
           QStringLiteral("\n") +
           QStringLiteral("Equipe de informática da Prefeitura - Sistema de Tesouraria");
}

const QColor& TFrmPrincipal::corRealce() {
    // A function-local static, created once on first use and shared by every caller.
    static const QColor c(0xFF, 0xFF, 0xB0);  // $00B0FFFF, pale yellow
    return c;
}

TFrmPrincipal::TFrmPrincipal(kit::Database& db, QWidget* parent)
    : QMainWindow(parent), db_(db), contexto_(db) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setProperty("topicoAjuda", ajuda::kTopicoPrincipal);
    InstalaTeclaDeAjuda();
    // The menu's shortcut keys win over an edit box's own use of the same keys
    // (Ctrl+E, end of line, in a text box).
    qApp->installEventFilter(new AtalhosDoMenu(this));
    setWindowTitle(QStringLiteral("qxTALOR"));
    // The client area under a strip of its own for the user labels, which then show
    // whatever the window's width and whether a child is maximised.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Pn_Central"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    // The MDI area is created here but added to the layout only after buildUserLabels, so the user
    // strip sits above it; stretch factor 1 gives it all the remaining height.
    mdi_ = new AreaCliente(central);
    mdi_->setObjectName(QStringLiteral("ClientArea"));
    mdi_->setAccessibleName(QStringLiteral("Área de trabalho"));
    setCentralWidget(central);
    // Must run before any registerScreen call, because registerScreen enables the actions created
    // here.
    buildMenu();
    // The menu from the keyboard: its captions carry no accelerators, so F10 opens its
    // first menu (and the arrows go on from there), from wherever the focus is.
    auto* menuPeloTeclado =
        new QShortcut(QKeySequence(Qt::Key_F10), this, nullptr, nullptr, Qt::ApplicationShortcut);
    menuPeloTeclado->setObjectName(QStringLiteral("AbreMenu"));
    // Opens the first top-level menu that is both visible and enabled; if AplicaDireitosMenu has
    // hidden every one of them, F10 does nothing.
    connect(menuPeloTeclado, &QShortcut::activated, this, [this] {
        for (QAction* a : menuBar()->actions())
            if (a->isVisible() && a->isEnabled()) {
                menuBar()->setFocus(Qt::ShortcutFocusReason);
                menuBar()->setActiveAction(a);
                return;
            }
    });
    buildStatusBar();
    buildUserLabels();
    centralLayout->addWidget(mdi_, 1);
    loadBackground();

    // Paired with the disconnect in the destructor.
    connect(qApp, &QApplication::focusChanged, this, &TFrmPrincipal::RealcaControleAtivo);

    contexto_.abreTabelasGerais();
    // FrmPrincipal refers to this window from here on; the destructor and an accepted close clear
    // it, each only if it still points here.
    FrmPrincipal = this;
}

TFrmPrincipal::~TFrmPrincipal() {
    disconnect(qApp, &QApplication::focusChanged, this, &TFrmPrincipal::RealcaControleAtivo);
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

// Entries are processed in table order, so a parent menu must appear before its children, because
// menus.value returns null for a parent not yet seen. top carries the top-level ancestor's name
// down the tree and picks the icon for every nested submenu and action; top-level menus get no
// icon.
void TFrmPrincipal::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    QHash<QString, QString> topOf;
    for (const MenuEntry& e : EntradasDoMenu()) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        const QString parentName = e.parent ? QString::fromLatin1(e.parent) : QString();
        const QString top = parentName.isEmpty() ? name : topOf.value(parentName);
        topOf.insert(name, top);
        if (e.submenu) {
            QMenu* menu = parentName.isEmpty() ? bar->addMenu(caption)
                                               : menus.value(parentName)->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            if (!parentName.isEmpty())
                menu->setIcon(style()->standardIcon(iconFor(top)));
            menus.insert(name, menu);
            continue;
        }
        QMenu* parentMenu = menus.value(parentName);
        QAction* action = nullptr;
        // A caption of "-" makes a separator, which gets a name but no icon, shortcut or handler.
        if (caption == QLatin1String("-")) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(style()->standardIcon(iconFor(top)), caption);
            if (e.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            action->setEnabled(false);  // until its screen is registered
            connect(action, &QAction::triggered, this, [this, name] { openScreen(name); });
        }
        action->setObjectName(name);
        // actions_ maps each entry name to its action, separators included; registerScreen looks
        // actions up here.
        actions_.insert(name, action);
    }
    // Entries that need no screen of their own.
    QAction* sair = actions_.value(QStringLiteral("Sair_"));
    sair->setEnabled(true);
    disconnect(sair, &QAction::triggered, this, nullptr);
    connect(sair, &QAction::triggered, this, &QWidget::close);
    // The Equipe entry opens the about dialog modally through the normal screen path.
    registerScreen(
        QStringLiteral("Equipe"), ScreenKind::Modal,
        [](TFrmPrincipal& main) -> QWidget* { return new TFrmSobre(main.contexto(), &main); });
}

void TFrmPrincipal::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    struct Panel {
        const char* text;
        int width;
        bool centred;
    };
    // Seven panels: a caption, five centred shortcut hints and an empty last one; each width is a
    // minimum.
    const Panel panels[] = {{"Utilize as seguintes Teclas de Atalho p/ as operações", 330, false},
                            {"<F4> Inserir", 90, true},
                            {"<F5> Alterar", 90, true},
                            {"<F6> Deletar", 90, true},
                            {"<F7> Gravar", 90, true},
                            {"<F8> Cancelar", 90, true},
                            {"", 50, false}};
    int i = 0;
    int total = 0;
    for (const Panel& p : panels) {
        auto* label = new QLabel(QString::fromUtf8(p.text), bar);
        label->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i++));
        label->setAlignment(p.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        // i has already been incremented above, so every panel except the first gets a sunken
        // frame.
        if (i > 1)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // At least the stated width, and never narrower than its text.
        label->setFixedWidth(panelWidth(label, p.width));
        label->setAccessibleName(label->text());
        bar->addWidget(label);
        // Each panel adds its fixed width, the style's horizontal layout spacing and 6 more
        // pixels.
        total += label->width() + bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 6;
    }
    // The panels never overlap: the window is never narrower than they are.
    setMinimumWidth(total + 16);
}

// The strip is added to the central layout before the MDI area, so it sits above it. Only the two
// value labels start visible, and they start empty; MostraUsuarioLogado fills them and shows the
// other labels.
void TFrmPrincipal::buildUserLabels() {
    auto* corner = new QFrame(centralWidget());
    corner->setObjectName(QStringLiteral("Pn_Usuario"));
    corner->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(8, 1, 8, 1);
    layout->addStretch();
    image_GR_ = new QLabel(corner);
    image_GR_->setObjectName(QStringLiteral("image_GR"));
    image_GR_->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(16, 16));
    lb_nome_ = new QLabel(corner);
    lb_nome_->setObjectName(QStringLiteral("lb_nome"));
    Lb_nome1_ = new QLabel(corner);
    Lb_nome1_->setObjectName(QStringLiteral("Lb_nome1"));
    lb_logado_ = new QLabel(corner);
    lb_logado_->setObjectName(QStringLiteral("lb_logado"));
    Lb_logado1_ = new QLabel(corner);
    Lb_logado1_->setObjectName(QStringLiteral("Lb_logado1"));
    for (QLabel* l : {image_GR_, lb_nome_, Lb_nome1_, lb_logado_, Lb_logado1_}) {
        layout->addWidget(l);
        l->setVisible(false);
    }
    Lb_nome1_->setVisible(true);
    Lb_logado1_->setVisible(true);
    lb_logado_->setContentsMargins(12, 0, 0, 0);
    // The cast relies on the QVBoxLayout the constructor set on the central widget.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(corner);
}

void TFrmPrincipal::loadBackground() {
    initAppResources();
    QFile file(QStringLiteral(":/app/fundo.jpg"));
    // If the resource is missing or its data cannot be decoded, the client area simply stays white
    // and no Image1 property is set.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QImage picture = kit::decodeJpeg(file.readAll());
    if (picture.isNull())
        return;
    static_cast<AreaCliente*>(mdi_)->setPicture(picture);
    mdi_->setProperty("Image1", true);
}

// Returns an empty rectangle when no picture was loaded.
QRect TFrmPrincipal::backgroundRect() const {
    return static_cast<const AreaCliente*>(mdi_)->pictureRect();
}

void TFrmPrincipal::MostraUsuarioLogado() {
    lb_nome_->setVisible(true);
    lb_logado_->setVisible(true);
    lb_nome_->setText(QStringLiteral("Usuário:  "));
    Lb_nome1_->setText(QStringLiteral("» ") + contexto_.usuario.nome);
    image_GR_->setVisible(true);
    lb_logado_->setText(QStringLiteral("Logado Desde: "));
    // The login time is the moment of this call, in hh:mm dd/MM/yy form.
    Lb_logado1_->setText(QStringLiteral("» ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("hh:mm  dd/MM/yy")));
}

// ---------------------------------------------------------------- screens

void TFrmPrincipal::registerScreen(const QString& menuEntry, ScreenKind kind,
                                   ScreenFactory factory) {
    // Inserting replaces any earlier registration for the same entry, including its tracked
    // instance; the entry's action, if there is one, is enabled.
    screens_.insert(menuEntry, Screen{kind, std::move(factory), nullptr, QString(), nullptr});
    if (QAction* a = actions_.value(menuEntry))
        a->setEnabled(true);
}

// Screens with the same non-empty sharedKey share a single instance kept in shared_; mode runs on
// the screen each time it is shown through this entry.
void TFrmPrincipal::registerScreen(const QString& menuEntry, ScreenKind kind, ScreenFactory factory,
                                   const QString& sharedKey, ScreenMode mode) {
    registerScreen(menuEntry, kind, std::move(factory));
    Screen& s = screens_[menuEntry];
    s.shared = sharedKey;
    s.mode = std::move(mode);
}

QPointer<QWidget>& TFrmPrincipal::instanceOf(Screen& screen) {
    // Returned by reference so that openScreen stores a new instance straight into the right slot;
    // operator[] adds an empty shared slot on first use.
    return screen.shared.isEmpty() ? screen.instance : shared_[screen.shared];
}

QWidget* TFrmPrincipal::screenInstance(const QString& menuEntry) const {
    const auto it = screens_.constFind(menuEntry);
    if (it == screens_.constEnd())
        return nullptr;
    // A read-only lookup: value() adds no slot, unlike instanceOf.
    return it->shared.isEmpty() ? it->instance.data() : shared_.value(it->shared).data();
}

QWidget* TFrmPrincipal::openScreen(const QString& menuEntry) {
    auto it = screens_.find(menuEntry);
    if (it == screens_.end())
        return nullptr;
    Screen& screen = *it;
    QPointer<QWidget>& instance = instanceOf(screen);
    // QPointer becomes null once the widget is destroyed, so a closed screen is built again on its
    // next opening, while a live one is reused.
    if (!instance) {
        QWidget* w = screen.factory(*this);
        if (!w)
            return nullptr;
        instance = w;
        // Non-modal screens delete themselves when closed; modal ones are deleted right after this
        // call below.
        w->setAttribute(Qt::WA_DeleteOnClose, screen.kind != ScreenKind::Modal);
        if (screen.kind == ScreenKind::Child) {
            QMdiSubWindow* sub = mdi_->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setObjectName(w->objectName() + QStringLiteral("_Janela"));
            // The frame goes with its screen, however the screen was closed (its own
            // buttons close only the screen). Queued: the screen is still being
            // destroyed when it says so.
            connect(w, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
        } else if (screen.kind == ScreenKind::Window) {
            // A separate top-level window that is still owned by the main window.
            w->setParent(this, Qt::Window);
        }
    }
    QWidget* w = instance;
    // The help of the entry (screens serving several entries take each one's).
    if (const int topico = ajuda::topicoDaEntrada(menuEntry); topico > 0)
        w->setProperty("topicoAjuda", topico);
    // A modal screen is shown only if it is a QDialog and is deleted either way, so it lasts for
    // one opening only and openScreen returns null.
    if (screen.kind == ScreenKind::Modal) {
        if (qobject_cast<QDialog*>(w))
            kit::showModal(*w);
        delete instance.data();  // freed when it closes
        return nullptr;
    }
    if (screen.kind == ScreenKind::Child) {
        // Finds this screen's frame and shows it again (maximised when abreMaximizada is true) and
        // activates it, which also brings back a reused child.
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->widget() == w) {
                if (w->property("abreMaximizada").toBool())
                    sub->showMaximized();
                else
                    sub->show();
                mdi_->setActiveSubWindow(sub);
            }
        w->show();
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    // The entry's mode runs on every opening, including for a reused instance.
    if (screen.mode)
        screen.mode(*w);
    return w;
}

// Closing is refused while any MDI frame still holds its screen or any Window-kind screen is
// visible; modal screens never count, because they are already deleted once they close.
void TFrmPrincipal::closeEvent(QCloseEvent* event) {
    bool open = false;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->widget())  // a frame whose screen is gone is about to close
            open = true;
    for (const Screen& s : std::as_const(screens_)) {
        const QWidget* w = s.shared.isEmpty() ? s.instance.data() : shared_.value(s.shared).data();
        if (s.kind == ScreenKind::Window && w && w->isVisible())
            open = true;
    }
    if (open) {
        kit::messages().information(
            QStringLiteral("ATENÇÃO : Existe(m) uma ou mais janelas abertas no momento !!!") +
            QStringLiteral("\n") +
            QStringLiteral("Feche todas as janelas antes de encerrar a execução do Sistema ?"));
        event->ignore();
        return;
    }
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
    event->accept();
}

// ---------------------------------------------------------------- focus highlighting

bool TFrmPrincipal::recebeRealce(const QWidget* w) {
    // Only line edits, spin boxes and combo boxes qualify. The exclusions are checked first, so a
    // top-level window is refused even when it is one of these types.
    if (!w)
        return false;
    // Never buttons, grids, windows, group boxes, panels, navigators, memos or check lists.
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
        qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || w->isWindow())
        return false;
    // The input controls that have a colour of their own.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

namespace {

// Only the Active and Inactive groups change, so the Disabled group keeps its grey; combo boxes
// get the Button role set as well.
void paint(QWidget* w, const QColor& color) {
    // A disabled box keeps the grey of disabled boxes.
    QPalette p = w->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, color);
        if (qobject_cast<QComboBox*>(w))
            p.setColor(group, QPalette::Button, color);
    }
    w->setPalette(p);
}

// A line edit inside a combo box or spin box stands for its owner.
QWidget* owningControl(QWidget* w) {
    // The inner line edit of an editable combo box or a spin box takes the focus itself; mapping
    // it to its owner makes the whole control coloured and compared as one.
    if (!w)
        return nullptr;
    if (qobject_cast<QLineEdit*>(w) && w->parentWidget() &&
        (qobject_cast<QComboBox*>(w->parentWidget()) ||
         qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

}  // namespace

// The previous-widget argument is ignored; lastFocus_ keeps the last mapped control instead, so
// inner line edits compare as their owners. Example: focus moves from a highlighted line edit to a
// button, so the edit is painted white, realcado_ is cleared, and the button, which does not
// qualify, gets no colour.
void TFrmPrincipal::RealcaControleAtivo(QWidget* /*previous*/, QWidget* now) {
    now = owningControl(now);
    // Focus that returns to the control already highlighted changes nothing.
    if (now && now == lastFocus_ && now == realcado_)
        return;
    QWidget* previous = lastFocus_.data();
    lastFocus_ = now;
    // Only the focused box is highlighted: the one that had the colour loses it,
    // also when the focus went nowhere (its panel was disabled under it).
    if (previous && previous != now && recebeRealce(previous))
        paint(previous, Qt::white);
    // The event filter that watched the old highlighted control is removed together with its
    // colour.
    if (realcado_ && realcado_ != now) {
        realcado_->removeEventFilter(this);
        paint(realcado_, Qt::white);
        realcado_.clear();
    }
    // A disabled control is not coloured; the filter installed here lets eventFilter take the
    // colour back later.
    if (now && now != realcado_ && recebeRealce(now) && now->isEnabled()) {
        paint(now, corRealce());
        realcado_ = now;
        now->installEventFilter(this);
    }
}

bool TFrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // A highlighted box that becomes disabled (itself or a panel around it) or is
    // hidden, keeping the focus or not, goes back to white.
    if (watched == realcado_ &&
        ((event->type() == QEvent::EnabledChange && !realcado_->isEnabled()) ||
         event->type() == QEvent::Hide)) {
        // Clearing realcado_ here means RealcaControleAtivo will colour the box again when it next
        // gains focus while enabled.
        realcado_->removeEventFilter(this);
        paint(realcado_, Qt::white);
        realcado_.clear();
    }
    // The event is always passed on to QMainWindow and never consumed here.
    return QMainWindow::eventFilter(watched, event);
}
