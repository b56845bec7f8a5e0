/*
 * Builds the pivot analysis screen: a check-list filter for one dimension's members, draggable
 * dimension buttons, bars that accept dropped buttons, and the widget that joins them to the grid.
 * Each operator action (a drop, a menu choice, a filter, a fold, a view) edits the map held by
 * PivotWidget and then calls recompute. recompute builds a new Table from the cube and that map,
 * hands it to the grid's model and emits mapChanged. A drag carries only the dimension number as
 * text; the receiving bar turns the drop point into a position among its buttons. The dimension
 * buttons are rebuilt from the map after each rearrangement or filter change, and the tab order is
 * rebuilt with them.
 */
#include "kit/pivot/pivotwidget.h"

#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/ui/modal.h"

namespace kit::pivot {

// Adds one checkable item per member, in the cube's member order. The member number is stored
// under Qt::UserRole, so hidden() reports members rather than list rows. Members in the given
// hidden set start unchecked and all others start checked.
FilterDialog::FilterDialog(const Cube& cube, int dimension, const QSet<int>& hidden,
                           const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FiltroDimensao"));
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListaItens"));
    list_->setAccessibleName(title);
    for (int m : cube.memberOrder(dimension)) {
        auto* item = new QListWidgetItem(cube.memberName(dimension, m), list_);
        item->setData(Qt::UserRole, m);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(hidden.contains(m) ? Qt::Unchecked : Qt::Checked);
    }
    // Gives the keyboard a current item from the start. An empty list is left with no current
    // item.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    root->addWidget(list_, 1);
    auto* linha = new QHBoxLayout;
    auto* todos = new QPushButton(QStringLiteral("Marcar &todos"), this);
    todos->setObjectName(QStringLiteral("MarcarTodos"));
    auto* nenhum = new QPushButton(QStringLiteral("&Desmarcar todos"), this);
    nenhum->setObjectName(QStringLiteral("DesmarcarTodos"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    // Enter inside the dialog presses OK, which goes through the overridden accept() and its
    // check.
    ok->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Cancelar"));
    connect(todos, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(nenhum, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    // Connected to FilterDialog::accept rather than QDialog::accept, so the dialog refuses to
    // close with every item unchecked.
    connect(ok, &QPushButton::clicked, this, &FilterDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    linha->addWidget(todos);
    linha->addWidget(nenhum);
    linha->addStretch();
    linha->addWidget(ok);
    linha->addWidget(cancelar);
    root->addLayout(linha);
    list_->setFocus();
    resize(360, 420);
}

void FilterDialog::setAllChecked(bool on) {
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Any state other than Checked counts as hidden. The result holds member numbers taken from
// Qt::UserRole.
QSet<int> FilterDialog::hidden() const {
    QSet<int> out;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() != Qt::Checked)
            out.insert(list_->item(i)->data(Qt::UserRole).toInt());
    return out;
}

void FilterDialog::accept() {
    // Example: with 5 members all unchecked, hidden() has 5 entries, which equals the count, so
    // the warning shows and the dialog stays open. An empty list skips this check and closes
    // normally.
    if (list_->count() > 0 && hidden().size() == list_->count()) {
        kit::messages().warning(QStringLiteral("Marque ao menos um item."));
        list_->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------

DimensionButton::DimensionButton(int dimension, const QString& text, QWidget* parent)
    : QToolButton(parent), dimension_(dimension) {
    setText(text);
    // The main part of the button emits clicked (connected to editFilter in rebuildBars). The
    // arrow part opens the menu from menuFor.
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(
        QStringLiteral("Arraste para as linhas, as colunas ou o filtro; clique para "
                       "filtrar os itens"));
}

void DimensionButton::mousePressEvent(QMouseEvent* e) {
    // The press point is kept for two uses: the drag threshold in mouseMoveEvent and the hot spot
    // of the drag pixmap.
    if (e->button() == Qt::LeftButton)
        pressAt_ = e->position().toPoint();
    QToolButton::mousePressEvent(e);
}

void DimensionButton::mouseMoveEvent(QMouseEvent* e) {
    // A drag starts only while the left button is held and the cursor has moved at least the
    // platform's start-drag distance (Manhattan length) from the press. Any smaller move is
    // handled as an ordinary button move.
    if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - pressAt_).manhattanLength() <
                                                QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(e);
        return;
    }
    // Clears the pressed look before the drag takes over the mouse.
    setDown(false);
    auto* mime = new QMimeData;
    // The payload is the dimension number as decimal text; AxisBar::dropEvent reads it back with
    // toInt.
    mime->setData(QString::fromLatin1(mimeType()), QByteArray::number(dimension_));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // The grabbed image sits under the cursor at the same offset where the button was pressed.
    drag->setHotSpot(pressAt_);
    // exec blocks until the drop ends. A drop can rebuild the bars while this button is still
    // running, which is why rebuildBars defers deleting buttons.
    drag->exec(Qt::MoveAction);
}

void DimensionButton::keyPressEvent(QKeyEvent* e) {
    // Opens the dimension menu from the keyboard with the menu key or Alt+Down; every other key
    // gets the default handling.
    if (e->key() == Qt::Key_Menu ||
        (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------

AxisBar::AxisBar(Map::Area area, Qt::Orientation orientation, const QString& title, QWidget* parent)
    : QFrame(parent), area_(area), orientation_(orientation) {
    setAcceptDrops(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    QBoxLayout* outer = orientation == Qt::Horizontal
                            ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                            : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(4);
    if (!title.isEmpty()) {
        auto* l = new QLabel(title + QLatin1Char(':'), this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        outer->addWidget(l);
    }
    // The buttons live in their own inner layout, so positionAt counts only them and skips the
    // title label. The stretch added after it keeps the buttons packed at the start of the bar.
    buttons_ = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                             : static_cast<QBoxLayout*>(new QVBoxLayout);
    buttons_->setSpacing(4);
    outer->addLayout(buttons_);
    outer->addStretch();
    setMinimumSize(orientation == Qt::Horizontal ? QSize(60, 30) : QSize(90, 60));
}

// Counts the buttons whose centre lies before the point along the bar's direction. Example:
// buttons centred at x = 40, 110 and 180 with a drop at x = 130 give 2, so the dimension lands
// between the second and third buttons.
int AxisBar::positionAt(const QPoint& p) const {
    int position = 0;
    for (int i = 0; i < buttons_->count(); ++i) {
        QWidget* w = buttons_->itemAt(i)->widget();
        // Layout items that are not widgets, such as spacers, do not count as positions.
        if (!w)
            continue;
        const QPoint c = w->geometry().center();
        if (orientation_ == Qt::Horizontal ? p.x() > c.x() : p.y() > c.y())
            ++position;
    }
    return position;
}

void AxisBar::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags that carry a dimension button's MIME type are accepted, so other drags show no
    // drop here.
    if (e->mimeData()->hasFormat(QString::fromLatin1(DimensionButton::mimeType())))
        e->acceptProposedAction();
}

void AxisBar::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(QString::fromLatin1(DimensionButton::mimeType())))
        e->acceptProposedAction();
}

void AxisBar::dropEvent(QDropEvent* e) {
    const QByteArray carried =
        e->mimeData()->data(QString::fromLatin1(DimensionButton::mimeType()));
    bool ok = false;
    const int dimension = carried.toInt(&ok);
    // A payload that does not parse as a number is dropped without accepting the action.
    if (!ok)
        return;
    e->acceptProposedAction();
    emit dimensionDropped(dimension, area_, positionAt(e->position().toPoint()));
}

// ---------------------------------------------------------------------------------

PivotWidget::PivotWidget(QWidget* parent) : QWidget(parent) {
    // The layout, from top to bottom: a frame with the program's own controls and the filter bar,
    // then the columns bar, then a row with the lines bar beside the grid (which takes the spare
    // space), and finally the measure bar.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

    auto* topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("BarraDimensoes"));
    topo->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* tl = new QHBoxLayout(topo);
    tl->setContentsMargins(4, 2, 4, 2);
    ownControls_ = new QHBoxLayout;
    tl->addLayout(ownControls_);
    filters_ = new AxisBar(Map::Area::Filters, Qt::Horizontal, QString(), topo);
    filters_->setObjectName(QStringLiteral("BarraFiltro"));
    filters_->setToolTip(
        QStringLiteral("Dimensões fora da tabela: arraste-as para as linhas "
                       "ou as colunas"));
    tl->addWidget(filters_, 1);
    root->addWidget(topo);

    columns_ = new AxisBar(Map::Area::Columns, Qt::Horizontal, captions_.columns, this);
    columns_->setObjectName(QStringLiteral("BarraColunas"));
    root->addWidget(columns_);

    auto* meio = new QHBoxLayout;
    rows_ = new AxisBar(Map::Area::Rows, Qt::Vertical, captions_.rows, this);
    rows_->setObjectName(QStringLiteral("BarraLinhas"));
    meio->addWidget(rows_);
    grid_ = new Grid(this);
    grid_->setObjectName(QStringLiteral("grade"));
    grid_->setAccessibleName(QStringLiteral("Tabela da análise"));
    meio->addWidget(grid_, 1);
    root->addLayout(meio, 1);

    auto* baixo = new QFrame(this);
    baixo->setObjectName(QStringLiteral("BarraMedidas"));
    baixo->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* bl = new QHBoxLayout(baixo);
    bl->setContentsMargins(4, 2, 4, 2);
    measure_ = new QToolButton(baixo);
    measure_->setObjectName(QStringLiteral("Medida"));
    measure_->setPopupMode(QToolButton::InstantPopup);
    auto* medidas = new QMenu(measure_);
    measure_->setMenu(medidas);
    auto* exclusivas = new QActionGroup(medidas);  // the views: one at a time
    // The menu is refilled each time it opens, so its captions and check marks follow the current
    // captions_ and map_.
    connect(medidas, &QMenu::aboutToShow, this, [this, medidas, exclusivas] {
        medidas->clear();
        const struct {
            QString texto;
            View view;
        } vistas[] = {{captions_.valueView, View::Value},
                      {captions_.percentOfColumnView, View::PercentOfColumn},
                      {captions_.percentOfTotalView, View::PercentOfTotal}};
        for (const auto& v : vistas) {
            QAction* a =
                medidas->addAction(v.texto, this, [this, view = v.view] { setView(view); });
            a->setCheckable(true);
            a->setChecked(map_.view == v.view);
        }
        medidas->addSeparator();
        QAction* vazias = medidas->addAction(QStringLiteral("Ocultar linhas e colunas vazias"),
                                             this, [this](bool on) { setHideEmpty(on); });
        vazias->setCheckable(true);
        // Shown as checked only when both empty rows and empty columns are hidden; the toggle
        // always sets the two together.
        vazias->setChecked(map_.hideEmptyRows && map_.hideEmptyColumns);
    });
    bl->addWidget(measure_);
    measureControls_ = new QHBoxLayout;
    bl->addLayout(measureControls_);
    bl->addStretch();
    root->addWidget(baixo);

    for (AxisBar* b : {filters_, columns_, rows_})
        connect(b, &AxisBar::dimensionDropped, this,
                [this](int d, Map::Area a, int p) { moveDimension(d, a, p); });
    // A click on a fold sign in either header flips that one member's fold and recomputes.
    connect(grid_->lineHeader(), &LevelHeader::toggleRequested, this, &PivotWidget::toggleFolded);
    connect(grid_->columnHeader(), &LevelHeader::toggleRequested, this, &PivotWidget::toggleFolded);
    // Sets the first text of the measure button. on_ is still false here, so no table is computed.
    setCaptions(captions_);
}

PivotWidget::~PivotWidget() = default;

void PivotWidget::setCaptions(const Captions& captions) {
    captions_ = captions;
    measure_->setText(captions_.measure + QStringLiteral(" (") + captions_.valueView +
                      QLatin1Char(')'));
    // While the cube is off there is no table whose captions need refreshing.
    if (on_)
        recompute();
}

void PivotWidget::setDimensions(const QVector<Dimension>& dimensions, const Map& initial) {
    dims_ = dimensions;
    map_ = initial;
    map_.normalise(static_cast<int>(dims_.size()));
    // Until switchOn, on_ stays false, so recompute hands the grid a default Table rather than one
    // built from this cube.
    cube_ = Cube(FactTable(dims_));
    on_ = false;
    rebuildBars();
    recompute();
}

void PivotWidget::switchOff() {
    on_ = false;
    cube_ = Cube(FactTable(dims_));
    recompute();
}

void PivotWidget::switchOn(FactTable facts) {
    cube_ = Cube(std::move(facts));
    on_ = true;
    // Members are numbered afresh by each cube.
    for (auto& h : map_.hidden) h.clear();
    for (auto& c : map_.collapsed) c.clear();
    rebuildBars();
    recompute();
}

AxisBar* PivotWidget::bar(Map::Area area) const {
    return area == Map::Area::Rows ? rows_ : area == Map::Area::Columns ? columns_ : filters_;
}

DimensionButton* PivotWidget::button(int dimension) const {
    for (DimensionButton* b : buttons_)
        if (b->dimension() == dimension)
            return b;
    return nullptr;
}

void PivotWidget::moveDimension(int dimension, Map::Area area, int position) {
    // A dimension number outside the known dimensions is ignored.
    if (dimension < 0 || dimension >= dims_.size())
        return;
    // The old map is kept so that a map too large to lay out (recompute returns false, after
    // warning the operator) is rolled back and the previous table is rebuilt.
    const Map before = map_;
    map_.move(dimension, area, position);
    // Focus is checked now, because rebuildBars below deletes the old button. The new button for
    // the same dimension takes the focus back afterwards.
    const bool hadFocus = button(dimension) && button(dimension)->hasFocus();
    if (!recompute()) {
        map_ = before;
        recompute();
    }
    // The bars are rebuilt after any rollback, so the buttons match the map actually in force.
    rebuildBars();
    // Focus also goes to the moved dimension's button when nothing has focus, for example after
    // the old focused button was hidden.
    if (hadFocus || !focusWidget())
        if (DimensionButton* b = button(dimension))
            b->setFocus();
}

void PivotWidget::setHidden(int dimension, const QSet<int>& hidden) {
    map_.hidden[dimension] = hidden;
    // Rebuilding the bars refreshes the " *" mark that flags a filtered dimension.
    rebuildBars();
    recompute();
}

void PivotWidget::toggleFolded(int dimension, int member) {
    QSet<int>& c = map_.collapsed[dimension];
    // QSet::remove returns false when the member was not folded, and in that case it is inserted;
    // this flips the member's fold either way.
    if (!c.remove(member))
        c.insert(member);
    recompute();
}

void PivotWidget::setAllFolded(int dimension, bool folded) {
    QSet<int>& c = map_.collapsed[dimension];
    c.clear();
    if (folded)
        for (int m = 0; m < cube_.memberCount(dimension); ++m) c.insert(m);
    recompute();
}

void PivotWidget::setView(View view) {
    map_.view = view;
    const QString texto = view == View::Value             ? captions_.valueView
                          : view == View::PercentOfColumn ? captions_.percentOfColumnView
                                                          : captions_.percentOfTotalView;
    measure_->setText(captions_.measure + QStringLiteral(" (") + texto + QLatin1Char(')'));
    recompute();
}

void PivotWidget::setHideEmpty(bool hide) {
    map_.hideEmptyRows = hide;
    map_.hideEmptyColumns = hide;
    recompute();
}

QStringList PivotWidget::filterNotes() const {
    QStringList notes;
    if (!on_)
        return notes;
    for (int d = 0; d < dims_.size(); ++d) {
        const QSet<int>& hidden = map_.hidden.value(d);
        if (hidden.isEmpty())
            continue;
        constexpr int kMostNamed = 6;
        // Up to six hidden members are named, in the cube's member order. Beyond that only the
        // counts are printed; for example, 8 hidden out of 10 gives "ATIVIDADE: 2 de 10 itens".
        if (hidden.size() <= kMostNamed) {
            QStringList names;
            for (int m : cube_.memberOrder(d))
                if (hidden.contains(m))
                    names << cube_.memberName(d, m);
            notes << QStringLiteral("%1 sem: %2")
                         .arg(dims_[d].displayName, names.join(QStringLiteral(", ")));
        } else {
            notes << QStringLiteral("%1: %2 de %3 itens")
                         .arg(dims_[d].displayName)
                         .arg(cube_.memberCount(d) - hidden.size())
                         .arg(cube_.memberCount(d));
        }
    }
    return notes;
}

void PivotWidget::editFilter(int dimension) {
    // Nothing to filter: the cube is off, or the dimension has no members.
    if (!on_ || cube_.memberCount(dimension) == 0) {
        kit::messages().information(QStringLiteral("Não há itens para filtrar."));
        return;
    }
    FilterDialog dialog(cube_, dimension, map_.hidden[dimension],
                        captions_.filter + QStringLiteral(" - ") + dims_[dimension].displayName,
                        this);
    // The map changes only when the dialog is accepted. The button is looked up again afterwards
    // because setHidden rebuilds the buttons.
    if (kit::showModal(dialog) == QDialog::Accepted)
        setHidden(dimension, dialog.hidden());
    if (DimensionButton* b = button(dimension))
        b->setFocus();
}

// The menu is parented to the widget, not to the button, which is why rebuildBars deletes it
// separately. Its items are rebuilt on each opening, so they reflect the dimension's area and
// place at that moment.
QMenu* PivotWidget::menuFor(int dimension) {
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, dimension] {
        menu->clear();
        menu->addAction(captions_.filter + QStringLiteral("..."), this,
                        [this, dimension] { editFilter(dimension); });
        menu->addSeparator();
        const Map::Area here = map_.areaOf(dimension);
        const struct {
            QString texto;
            Map::Area area;
        } areas[] = {{QStringLiteral("Mover para ") + captions_.rows, Map::Area::Rows},
                     {QStringLiteral("Mover para ") + captions_.columns, Map::Area::Columns},
                     {QStringLiteral("Tirar da tabela"), Map::Area::Filters}};
        for (const auto& a : areas) {
            QAction* act = menu->addAction(a.texto, this, [this, dimension, area = a.area] {
                moveDimension(dimension, area);
            });
            // The entry for the area the dimension is already in is disabled.
            act->setEnabled(a.area != here);
        }
        const QVector<int>& lista = map_.area(here);
        const int pos = static_cast<int>(lista.indexOf(dimension));
        // Positions are counted the way positionAt counts them, over the list that still holds the
        // dimension. Example: for b in [a, b, c] (pos 1), "before" asks for 0 and "after" asks for
        // 3. "Before" is disabled at the first place and "after" at the last.
        menu->addAction(QStringLiteral("Mover para antes"), this,
                        [this, dimension, here, pos] { moveDimension(dimension, here, pos - 1); })
            ->setEnabled(pos > 0);
        menu->addAction(QStringLiteral("Mover para depois"), this,
                        [this, dimension, here, pos] { moveDimension(dimension, here, pos + 2); })
            ->setEnabled(pos + 1 < lista.size());
        // Folding is for the outer levels of an axis with several.
        const bool externo = here != Map::Area::Filters && pos + 1 < lista.size();
        menu->addSeparator();
        menu->addAction(QStringLiteral("Recolher todos"), this,
                        [this, dimension] { setAllFolded(dimension, true); })
            ->setEnabled(externo);
        menu->addAction(QStringLiteral("Expandir todos"), this,
                        [this, dimension] { setAllFolded(dimension, false); })
            ->setEnabled(externo);
    });
    return menu;
}

namespace {

// The controls Tab stops at under a layout, in its order.
void tabStops(QLayout* layout, QVector<QWidget*>& out) {
    // Walks nested layouts in order. A widget becomes a stop when it takes Tab focus or has a
    // focus proxy; otherwise its own layout is searched, so controls inside a container frame are
    // still found.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            tabStops(inner, out);
            continue;
        }
        QWidget* w = item->widget();
        if (!w)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            out << w;
        else if (w->layout())
            tabStops(w->layout(), out);
    }
}

}  // namespace

void PivotWidget::orderTabs() {
    QVector<QWidget*> stops;
    tabStops(ownControls_, stops);
    for (AxisBar* bar : {filters_, columns_, rows_}) tabStops(bar->buttons(), stops);
    stops << grid_ << measure_;
    tabStops(measureControls_, stops);
    // Chains consecutive stops, so Tab follows the order in which they were gathered.
    for (int i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void PivotWidget::rebuildBars() {
    // The old buttons go when control is back in the event loop: one of them may be
    // the one being dragged, or the owner of the menu being answered.
    for (DimensionButton* b : buttons_) {
        // The button is hidden and taken out of its bar now, so the bar lays out without it right
        // away even though deletion waits.
        b->hide();
        if (auto* bar = qobject_cast<AxisBar*>(b->parentWidget()))
            bar->buttons()->removeWidget(b);
        // The menu belongs to the widget (see menuFor), so deleting the button would not remove
        // it.
        if (b->menu())
            b->menu()->deleteLater();
        b->deleteLater();
    }
    buttons_.clear();
    for (AxisBar* bar : {rows_, columns_, filters_}) {
        // Buttons follow each area's order in the map. The order of buttons_ across bars does not
        // matter, because orderTabs sets the Tab order.
        for (int d : map_.area(bar->area())) {
            QString texto = dims_[d].displayName;
            // The " *" marks a dimension that has at least one hidden member.
            if (!map_.hidden.value(d).isEmpty())
                texto += QStringLiteral(" *");
            auto* b = new DimensionButton(d, texto, bar);
            b->setObjectName(QStringLiteral("dim_") + dims_[d].alias);
            b->setAccessibleName(dims_[d].displayName);
            b->setMenu(menuFor(d));
            connect(b, &QToolButton::clicked, this, [this, d] { editFilter(d); });
            bar->buttons()->addWidget(b);
            b->show();
            buttons_ << b;
        }
    }
    // The new buttons must be chained into the Tab order again.
    orderTabs();
}

bool PivotWidget::recompute() {
    Table table;
    bool ok = true;
    if (on_) {
        try {
            // Building the table throws std::length_error when the dimensions combined on one axis
            // would give more lines or columns than a table can have.
            table = Table(cube_, map_);
        } catch (const std::length_error&) {
            kit::messages().warning(
                QStringLiteral("Há itens demais para pôr estas dimensões juntas nas linhas ou "
                               "nas colunas."));
            ok = false;
        }
    }
    // The model is updated even after a failure, with a default Table, and mapChanged is emitted
    // on every call, successful or not.
    grid_->pivotModel()->setTable(&cube_, std::move(table), captions_);
    emit mapChanged();
    return ok;
}

}  // namespace kit::pivot
