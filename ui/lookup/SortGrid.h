#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

class SortGridModel;

// A read-only text grid whose rows the user sorts by clicking a column's
// header: left ascending, right descending (then the context menu). Rows move
// whole, each with a tag of its own (the caller's record index, -1 for none),
// and the selection bar moves with its row. Ctrl+Insert / Ctrl+Delete insert
// and delete a row, with Shift a column; they change the grid only. The
// context-menu keys (Menu, Shift+F10) ask for the menu at the bar's cell.
class SortGrid : public QTableView {
    Q_OBJECT

public:
    enum class ColumnKind { Number, DateTime, Time, Text };
    static constexpr int NoTag = -1;

    // A cell's text by its row's tag and its column.
    using CellSource = std::function<QString(int tag, int column)>;

    explicit SortGrid(QWidget* parent = nullptr);

    // Replaces the whole content: header texts give the column count.
    void SetContent(const QStringList& headers, const QList<QStringList>& rows, const QList<int>& tags);
    // The same, with rows tagged 0 to rows - 1 whose texts are asked of
    // source when shown or sorted, so the grid holds no copies of them. A row
    // given a text of its own (SetCell, a column inserted or deleted) keeps
    // its own copies from then on.
    void SetSourcedContent(const QStringList& headers, int rows, CellSource source);
    // Whether the row's texts still come from the source.
    bool RowIsSourced(int row) const;
    // The source gives other texts now: the grid shows them.
    void SourceChanged();
    // Overwrites the cells' texts, then empties the grid of rows.
    void ForgetContent();
    int RowCount() const;
    int ColumnCount() const;
    QString HeaderText(int column) const;
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    int RowTag(int row) const;
    // The row of the given tag, or -1.
    int RowOfTag(int tag) const;

    // The row under the selection bar, or -1.
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // What every cell of the column reads as; an empty column reads as text.
    ColumnKind KindOfColumn(int column) const;
    static bool ReadsAsNumber(const QString& cell, double* value = nullptr);
    static bool ReadsAsDateTime(const QString& cell, double* value = nullptr);
    static bool ReadsAsTime(const QString& cell, double* value = nullptr);
    // Stable in both directions; fewer than two rows are left alone.
    void SortByColumn(int column, bool ascending);

    void InsertRow(int at);
    bool DeleteRow(int at);
    void InsertColumn(int at);
    bool DeleteColumn(int at);

signals:
    // The selection bar moved to (row, column): by the user or by a sort.
    void cellSelected(int row, int column);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void HeaderReleased(QMouseEvent* e);
    void MenuAtCurrentCell();
    bool ReadCell(int row, int column, bool (*reads)(const QString&, double*), double* value) const;

    SortGridModel* model_;
    bool quiet_ = false; // programmatic moves of the bar are no selection
    bool reported_ = false;
    int pressedSection_ = -1;
    bool resizedSincePress_ = false;
};
