#include "common/IncrementalSearchBox.h"

#include "common/FieldValidator.h"
#include "core/AccountCollation.h"
#include "core/CodePage.h"
#include "core/NameBlock.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// A character the box treats as typed text: one with a single-byte form of
// code 32 or above (the control codes and characters no document can hold
// go the ordinary way).
bool IsPrintable(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    if (text.size() != 1)
        return false;
    const auto bytes = FromScreenText(text);
    return bytes && bytes->size() == 1 && static_cast<unsigned char>(bytes->at(0)) >= 32;
}

} // namespace

// The box's list: the field texts as given, each turned into screen text only
// when asked for, so that a long list costs no conversion up front. An item
// added by text (addItem, setItemText) keeps that text as it was given.
class NameList : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // First row beginning with needle, or -1. An item no document could hold
    // has a byte no field holds, so it matches no search text.
    int FindPrefix(const QByteArray& needle) const
    {
        if (!block_.IsBuilt()) {
            QList<QByteArray> names;
            names.reserve(rows_.size());
            for (const Row& row : rows_)
                names.append(row.bytes);
            block_.Build(names);
        }
        return block_.FindPrefix(TextMatcher(needle));
    }

    void Replace(const QList<QByteArray>& names)
    {
        beginResetModel();
        rows_.clear();
        rows_.reserve(names.size());
        for (const QByteArray& name : names)
            rows_.append({name, QString()});
        block_.Drop();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Row& row = rows_[index.row()];
        return row.ownText.isNull() ? ToScreenText(row.bytes) : row.ownText;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        Row& row = rows_[index.row()];
        row.ownText = value.toString();
        if (row.ownText.isNull())
            row.ownText = QLatin1String("");
        row.bytes = FromScreenText(row.ownText).value_or(QByteArray(1, '\0'));
        block_.Drop();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    bool insertRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || row > rows_.size() || count < 1)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        rows_.insert(row, count, {QByteArray(), QString()});
        block_.Drop();
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > rows_.size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        rows_.remove(row, count);
        block_.Drop();
        endRemoveRows();
        return true;
    }

private:
    struct Row {
        QByteArray bytes;
        QString ownText; // null: the screen text of bytes
    };
    QList<Row> rows_;
    // The rows' bytes side by side, for the walk of a search; made at the first search after a change.
    mutable NameBlock block_;
};

IncrementalSearchBox::IncrementalSearchBox(QWidget* parent) : QComboBox(parent)
{
    // An editable box with its own line edit. setEditable(true) would also make
    // the drop-down list at once (the platform style asks for it while the box
    // is not yet editable), a cost at every start for a list most starts
    // never open. Made this way, the list is made at its first opening.
    setLineEdit(new QLineEdit(this));
    // The box completes by its own rules and never grows its list from typing.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    // A completed name is shown whole, however long.
    HoldWholeField(lineEdit());
    lineEdit()->installEventFilter(this);

    names_ = new NameList(this);
    setModel(names_);

    // Only a pick from the drop-down arrives here: the keys are handled below.
    connect(this, &QComboBox::activated, this, [this] { emit selected(); });
}

void IncrementalSearchBox::ClearAll()
{
    clear();
    clearEditText();
    search_.clear();
}

void IncrementalSearchBox::FillItems(const QList<QByteArray>& names)
{
    const QString shown = currentText();
    names_->Replace(names);
    setCurrentIndex(-1);
    setEditText(shown);
}

int IncrementalSearchBox::FindPrefix(const QString& text)
{
    const auto needle = FromScreenText(text);
    if (!needle || needle->isEmpty())
        return -1;
    return names_->FindPrefix(*needle);
}

void IncrementalSearchBox::Complete(int item)
{
    setCurrentIndex(item);
    const QString shown = itemText(item);
    setEditText(shown);
    emit selected();
    emit changed();
    // A handler may have changed the list or the text; select only what is still there.
    const int n = int(search_.size());
    const int length = int(lineEdit()->text().size());
    if (length >= n)
        lineEdit()->setSelection(length, n - length);
}

void IncrementalSearchBox::SelectNothing()
{
    setCurrentIndex(-1);
    setEditText(QString());
    emit selected();
    emit changed();
}

int IncrementalSearchBox::CaretPosition() const
{
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void IncrementalSearchBox::MoveBy(int delta)
{
    if (count() == 0)
        return;
    const int from = currentIndex();
    int to = from < 0 ? 0 : from + delta;
    to = std::clamp(to, 0, count() - 1);
    if (to == from)
        return;
    setCurrentIndex(to);
    lineEdit()->selectAll();
    emit selected();
}

bool IncrementalSearchBox::event(QEvent* e)
{
    // The window's shortcuts (Ctrl+C copies the password, Ctrl+A sorts) win
    // over the box's own editing keys; only the cut stays with the box.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && key->key() != Qt::Key_X) {
            e->ignore();
            return true;
        }
    }
    return QComboBox::event(e);
}

void IncrementalSearchBox::keyPressEvent(QKeyEvent* e)
{
    QLineEdit* edit = lineEdit();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;

    if (IsPrintable(e)) {
        const int at = std::clamp(CaretPosition(), 0, int(search_.size()));
        search_.insert(at, e->text());
        const int item = FindPrefix(search_);
        if (item >= 0)
            Complete(item);
        else
            QComboBox::keyPressEvent(e);
        return;
    }

    switch (e->key()) {
    case Qt::Key_Backspace:
        if (search_.isEmpty()) {
            QApplication::beep();
            QComboBox::keyPressEvent(e);
            return;
        }
        {
            const int at = std::clamp(CaretPosition(), 0, int(search_.size()));
            if (at > 0)
                search_.remove(at - 1, 1);
        }
        if (search_.isEmpty()) {
            SelectNothing();
            return;
        }
        if (const int item = FindPrefix(search_); item >= 0)
            Complete(item);
        else
            QComboBox::keyPressEvent(e);
        return;

    case Qt::Key_Escape:
        if (mods != Qt::NoModifier)
            break;
        // Nothing to clear: the key is the window's (a dialog closes).
        if (search_.isEmpty() && edit->text().isEmpty() && currentIndex() < 0) {
            e->ignore();
            return;
        }
        search_.clear();
        SelectNothing();
        return;

    case Qt::Key_Delete: {
        if (mods != Qt::NoModifier)
            break;
        // What the box will show after the Delete: the selection removed, or
        // else the character after the caret.
        QString after = edit->text();
        if (edit->hasSelectedText())
            after.remove(edit->selectionStart(), edit->selectedText().size());
        else
            after.remove(edit->cursorPosition(), 1);
        search_ = after;
        if (const int item = FindPrefix(search_); item >= 0)
            Complete(item);
        else
            QComboBox::keyPressEvent(e);
        return;
    }

    case Qt::Key_X:
        if (mods == Qt::ControlModifier) {
            QComboBox::keyPressEvent(e);
            search_ = edit->text();
            if (const int item = FindPrefix(search_); item >= 0)
                Complete(item);
            return;
        }
        break;

    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (mods & (Qt::ControlModifier | Qt::AltModifier))
            break; // Alt+Down opens the list, as in any combo box
        search_.clear();
        const int page = std::max(1, maxVisibleItems() - 1);
        const int key = e->key();
        MoveBy(key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : key == Qt::Key_PageUp ? -page : page);
        return;
    }

    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        QComboBox::keyPressEvent(e);
        search_ = edit->text();
        return;

    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Not a selection: leave it to the window (a dialog's default button).
        e->ignore();
        return;

    default: break;
    }
    QComboBox::keyPressEvent(e);
}

void IncrementalSearchBox::focusOutEvent(QFocusEvent* e)
{
    search_.clear();
    QComboBox::focusOutEvent(e);
}

bool IncrementalSearchBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        search_ = lineEdit()->text();
    return QComboBox::eventFilter(watched, e);
}
