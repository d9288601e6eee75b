#include "lookup/SortGrid.h"

#include "core/SecureWipe.h"
#include "lookup/TDynForm.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

// The grid's cells, one record per row so a row moves as a whole.
class SortGridModel : public QAbstractTableModel {
public:
    struct Row {
        QStringList cells;
        int tag = SortGrid::NoTag;
        bool sourced = false; // the texts come from source, by the tag
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // A hidden password is announced as hidden; other cells read as shown.
        if (role == Qt::AccessibleTextRole
            && Shown(index.row(), index.column())
                   == QCoreApplication::translate("TDynForm", TDynForm::InvisiblePassword))
            return QCoreApplication::translate("SortGrid", "hidden");
        if (role != Qt::DisplayRole)
            return {};
        return Shown(index.row(), index.column());
    }

    // The text the view shows: asked of the source once, then shared, so
    // painting makes no copies of it.
    QString Shown(int row, int column) const
    {
        const Row& r = rows[row];
        if (!r.sourced)
            return r.cells.value(column);
        if (column < 0 || column >= headers.size())
            return {};
        QString& text = shown[Key(r.tag, column)];
        if (text.isNull()) {
            text = source(r.tag, column);
            // A text the source still holds is the source's to keep.
            if (!text.isEmpty() && !text.isDetached())
                text = QString(text.constData(), text.size());
        }
        return text;
    }
    // A cell's text without keeping it: what was shown, else the source's
    // answer, which the caller wipes when it is a copy of its own.
    QString CellText(int row, int column) const
    {
        const Row& r = rows[row];
        if (!r.sourced)
            return r.cells.value(column);
        if (column < 0 || column >= headers.size())
            return {};
        const QString text = shown.value(Key(r.tag, column));
        return text.isNull() ? source(r.tag, column) : text;
    }
    void ForgetShownOf(const Row& row)
    {
        if (!row.sourced)
            return;
        for (int c = 0; c < headers.size(); ++c) {
            QString text = shown.take(Key(row.tag, c));
            ForgetShown(text);
        }
    }
    void ForgetAllShown()
    {
        for (const QString& text : std::as_const(shown))
            WipeInPlace(text);
        shown.clear();
    }
    // The row keeps its own copies from now on.
    void Materialise(Row& row)
    {
        if (!row.sourced)
            return;
        row.cells.clear();
        for (int c = 0; c < headers.size(); ++c) {
            // The cell holds the text shown from now on, and wipes it when it goes.
            const QString text = shown.take(Key(row.tag, c));
            row.cells.append(text.isNull() ? source(row.tag, c) : text);
        }
        row.sourced = false;
    }
    void MaterialiseAll()
    {
        for (Row& row : rows)
            Materialise(row);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return headers.value(section);
    }

    void Reset(const QStringList& newHeaders, QList<Row> newRows, SortGrid::CellSource newSource = {})
    {
        beginResetModel();
        ForgetAllShown();
        headers = newHeaders;
        rows = std::move(newRows);
        source = std::move(newSource);
        endResetModel();
    }

    // Puts row order[j] at position j; the selection follows its row.
    void Permute(const QList<int>& order)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<int> newPosition(order.size());
        for (int j = 0; j < order.size(); ++j)
            newPosition[order[j]] = j;
        QList<Row> moved;
        moved.reserve(rows.size());
        for (int from : order)
            moved.append(std::move(rows[from]));
        rows = std::move(moved);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.append(index(newPosition[i.row()], i.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    void InsertRowAt(int at)
    {
        beginInsertRows({}, at, at);
        Row row;
        row.cells = QStringList(headers.size(), QString());
        rows.insert(at, row);
        endInsertRows();
    }
    void RemoveRowAt(int at)
    {
        beginRemoveRows({}, at, at);
        ForgetShownOf(rows[at]);
        ForgetShown(rows[at].cells);
        rows.remove(at);
        endRemoveRows();
    }
    void InsertColumnAt(int at)
    {
        // The source knows the columns as they were.
        MaterialiseAll();
        beginInsertColumns({}, at, at);
        headers.insert(at, QString());
        for (Row& row : rows)
            row.cells.insert(at, QString());
        endInsertColumns();
    }
    void RemoveColumnAt(int at)
    {
        MaterialiseAll();
        beginRemoveColumns({}, at, at);
        headers.remove(at);
        for (Row& row : rows) {
            WipeInPlace(row.cells.value(at));
            row.cells.remove(at);
        }
        endRemoveColumns();
    }
    void SetCell(int row, int column, const QString& text)
    {
        Materialise(rows[row]);
        if (!rows[row].cells[column].isSharedWith(text))
            WipeInPlace(rows[row].cells[column]);
        rows[row].cells[column] = text;
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }

    // Overwrites every cell, then empties the grid.
    void Forget()
    {
        beginResetModel();
        ForgetAllShown();
        for (Row& row : rows)
            ForgetShown(row.cells);
        rows.clear();
        source = {};
        endResetModel();
    }

    QStringList headers;
    QList<Row> rows;
    SortGrid::CellSource source;

private:
    static qint64 Key(int tag, int column) { return (qint64(tag) << 32) | quint32(column); }

    // The sourced cells' texts as first shown, by tag and column, each in a
    // buffer of the grid's own: the view's copies share it, and it is wiped
    // when the grid lets it go. Only the cells shown cost memory.
    mutable QHash<qint64, QString> shown;
};

namespace {

constexpr int kRowHeight = 18;
constexpr int kColumnWidth = 110;

// Text compares with a to z as capitals, then by character code.
QString TextKey(const QString& cell)
{
    QString key = cell;
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return key;
}

QString WithoutLeadingBlanks(const QString& cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u' ')
        ++i;
    return cell.mid(i);
}

} // namespace

bool SortGrid::ReadsAsNumber(const QString& cell, double* value)
{
    const QString text = WithoutLeadingBlanks(cell);
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::system().toDouble(text, &ok);
    // "inf" and "nan" are names, not numbers; NaN would also break the order.
    ok = ok && std::isfinite(v);
    if (ok && value)
        *value = v;
    return ok;
}

bool SortGrid::ReadsAsDateTime(const QString& cell, double* value)
{
    const QString text = WithoutLeadingBlanks(cell);
    if (text.isEmpty())
        return false;
    const QLocale locale = QLocale::system();
    QDateTime when;
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        when = locale.toDateTime(text, format);
        if (when.isValid())
            break;
        // A date alone is a date and time at midnight.
        const QDate date = locale.toDate(text, format);
        if (date.isValid()) {
            when = date.startOfDay();
            break;
        }
    }
    if (!when.isValid())
        return false;
    if (value)
        *value = double(when.toMSecsSinceEpoch());
    return true;
}

bool SortGrid::ReadsAsTime(const QString& cell, double* value)
{
    const QString text = WithoutLeadingBlanks(cell);
    if (text.isEmpty())
        return false;
    const QLocale locale = QLocale::system();
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QTime time = locale.toTime(text, format);
        if (time.isValid()) {
            if (value)
                *value = time.msecsSinceStartOfDay();
            return true;
        }
    }
    return false;
}

SortGrid::SortGrid(QWidget* parent) : QTableView(parent), model_(new SortGridModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::CustomContextMenu);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setDefaultSectionSize(kColumnWidth);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // The header sorts by our own rules; it never selects a column.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this] { resizedSincePress_ = true; });
}

void SortGrid::SetContent(const QStringList& headers, const QList<QStringList>& rows, const QList<int>& tags)
{
    QList<SortGridModel::Row> content;
    content.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SortGridModel::Row row;
        row.cells = rows[i];
        row.cells.resize(headers.size());
        row.tag = tags.value(i, NoTag);
        content.append(std::move(row));
    }
    quiet_ = true;
    model_->Reset(headers, std::move(content));
    // The bar stands on the first row, though nothing is selected yet.
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
    quiet_ = false;
}

void SortGrid::SetSourcedContent(const QStringList& headers, int rows, CellSource source)
{
    QList<SortGridModel::Row> content(rows);
    for (int i = 0; i < rows; ++i) {
        content[i].tag = i;
        content[i].sourced = true;
    }
    quiet_ = true;
    model_->Reset(headers, std::move(content), std::move(source));
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
    quiet_ = false;
}

bool SortGrid::RowIsSourced(int row) const { return row >= 0 && row < RowCount() && model_->rows[row].sourced; }

void SortGrid::SourceChanged()
{
    // What was shown is no longer what the source gives.
    model_->ForgetAllShown();
    if (RowCount() > 0 && ColumnCount() > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(RowCount() - 1, ColumnCount() - 1),
                                 {Qt::DisplayRole});
}

void SortGrid::ForgetContent() { model_->Forget(); }

int SortGrid::RowCount() const { return model_->rowCount(); }
int SortGrid::ColumnCount() const { return model_->columnCount(); }
QString SortGrid::HeaderText(int column) const { return model_->headers.value(column); }

QString SortGrid::Cell(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    // A buffer of its own: the grid overwrites its cells when it goes.
    const QString cell = model_->CellText(row, column);
    return cell.isDetached() ? cell : QString(cell.constData(), cell.size());
}

void SortGrid::SetCell(int row, int column, const QString& text)
{
    if (row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount())
        model_->SetCell(row, column, text);
}

int SortGrid::RowTag(int row) const { return row >= 0 && row < RowCount() ? model_->rows[row].tag : NoTag; }

int SortGrid::RowOfTag(int tag) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (model_->rows[i].tag == tag)
            return i;
    return -1;
}

int SortGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SortGrid::SetCurrentRow(int row)
{
    if (row >= 0 && row < RowCount())
        setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
}

// Reads a cell with reads; a copy made for it by the source is wiped after
// (a text the source still holds elsewhere is its own to keep).
bool SortGrid::ReadCell(int row, int column, bool (*reads)(const QString&, double*), double* value) const
{
    const QString cell = model_->CellText(row, column);
    const bool ok = reads(cell, value);
    if (model_->rows[row].sourced && cell.isDetached())
        WipeInPlace(cell);
    return ok;
}

SortGrid::ColumnKind SortGrid::KindOfColumn(int column) const
{
    const int count = RowCount();
    if (count == 0)
        return ColumnKind::Text;
    auto all = [&](bool (*reads)(const QString&, double*)) {
        for (int i = 0; i < count; ++i)
            if (!ReadCell(i, column, reads, nullptr))
                return false;
        return true;
    };
    if (all(&ReadsAsNumber))
        return ColumnKind::Number;
    if (all(&ReadsAsDateTime))
        return ColumnKind::DateTime;
    if (all(&ReadsAsTime))
        return ColumnKind::Time;
    return ColumnKind::Text;
}

void SortGrid::SortByColumn(int column, bool ascending)
{
    const int count = RowCount();
    if (count < 2 || column < 0 || column >= ColumnCount())
        return;
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);

    // The kind test reads every cell once; the values it read are the keys.
    QList<double> values(count);
    auto readAll = [&](bool (*reads)(const QString&, double*)) {
        for (int i = 0; i < count; ++i)
            if (!ReadCell(i, column, reads, &values[i]))
                return false;
        return true;
    };
    if (readAll(&ReadsAsNumber) || readAll(&ReadsAsDateTime) || readAll(&ReadsAsTime)) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return ascending ? values[a] < values[b] : values[b] < values[a]; });
    } else {
        QStringList keys;
        keys.reserve(count);
        for (int i = 0; i < count; ++i) {
            QString cell = model_->CellText(i, column);
            keys.append(TextKey(cell));
            if (model_->rows[i].sourced && cell.isDetached())
                ForgetShown(cell);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            // Character codes, not the locale: QString's operator< compares UTF-16 units.
            return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
        });
        // Each key is a copy of its cell.
        ForgetShown(keys);
    }
    model_->Permute(order);
    // A sort moves the bar with its row, and counts as a selection.
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        scrollTo(current);
        emit cellSelected(current.row(), current.column());
    }
}

void SortGrid::InsertRow(int at)
{
    at = std::clamp(at, 0, RowCount());
    model_->InsertRowAt(at);
}

bool SortGrid::DeleteRow(int at)
{
    if (RowCount() <= 1 || at < 0 || at >= RowCount())
        return false;
    model_->RemoveRowAt(at);
    return true;
}

void SortGrid::InsertColumn(int at)
{
    at = std::clamp(at, 0, ColumnCount());
    model_->InsertColumnAt(at);
}

bool SortGrid::DeleteColumn(int at)
{
    if (ColumnCount() <= 1 || at < 0 || at >= ColumnCount())
        return false;
    model_->RemoveColumnAt(at);
    return true;
}

void SortGrid::MenuAtCurrentCell()
{
    // A menu opened already took the key; the platform may send it twice.
    if (QApplication::activePopupWidget())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current);
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    emit customContextMenuRequested(cell.isValid() ? cell.center() : QPoint(0, 0));
}

bool SortGrid::event(QEvent* e)
{
    // The platform's context-menu key and an assistive tool's "show menu"
    // come at no pointer: the menu opens at the bar's cell.
    if (e->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
        MenuAtCurrentCell();
        e->accept();
        return true;
    }
    return QTableView::event(e);
}

void SortGrid::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        MenuAtCurrentCell();
        return;
    }
    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    if ((ctrl || ctrlShift) && (e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete)) {
        if (ctrl && e->key() == Qt::Key_Insert)
            InsertRow(row);
        else if (ctrl)
            DeleteRow(row);
        else if (e->key() == Qt::Key_Insert)
            InsertColumn(column);
        else
            DeleteColumn(column);
        // The bar keeps its place, so it now stands on the new row or column.
        if (RowCount() > 0 && ColumnCount() > 0) {
            quiet_ = true;
            setCurrentIndex(model_->index(std::min(row, RowCount() - 1), std::min(column, ColumnCount() - 1)));
            quiet_ = false;
        }
        return;
    }
    QTableView::keyPressEvent(e);
}

void SortGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!quiet_ && current.isValid()) {
        reported_ = true;
        emit cellSelected(current.row(), current.column());
    }
}

void SortGrid::mousePressEvent(QMouseEvent* e)
{
    reported_ = false;
    QTableView::mousePressEvent(e);
    // A click on the cell the bar already stands on selects it all the same.
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!reported_ && at.isValid() && e->button() == Qt::LeftButton)
        emit cellSelected(at.row(), at.column());
}

bool SortGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == horizontalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(e);
            pressedSection_ = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            resizedSincePress_ = false;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            HeaderReleased(static_cast<QMouseEvent*>(e));
        } else if (e->type() == QEvent::ContextMenu) {
            return true; // the release already opened it
        }
    }
    return QTableView::eventFilter(watched, e);
}

void SortGrid::HeaderReleased(QMouseEvent* e)
{
    const int section = horizontalHeader()->logicalIndexAt(e->position().toPoint());
    const bool dragged = resizedSincePress_;
    const bool sameSection = section >= 0 && section == pressedSection_;
    pressedSection_ = -1;
    resizedSincePress_ = false;
    const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (e->button() == Qt::LeftButton) {
        if (plain && sameSection && !dragged)
            SortByColumn(section, true);
    } else if (e->button() == Qt::RightButton) {
        if (plain && sameSection && !dragged)
            SortByColumn(section, false);
        const QPoint global = horizontalHeader()->viewport()->mapToGlobal(e->position().toPoint());
        emit customContextMenuRequested(viewport()->mapFromGlobal(global));
    }
}
