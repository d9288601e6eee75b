#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QString>

// An editable drop-down list that completes the first item, in list order,
// beginning with what the user typed (letter case ignored by the user's
// locale). It keeps the typed search text apart from the text it shows, so
// that the completed tail can be replaced by the next keystroke.
//
// selected() is the box's selection event (a completion, a move through the
// list, a pick from the drop-down, an emptying); changed() its change event,
// fired together with selected() where the box completes or empties itself.
class IncrementalSearchBox : public QComboBox {
    Q_OBJECT

public:
    explicit IncrementalSearchBox(QWidget* parent = nullptr);

    QString SearchText() const { return search_; }

    // Empties the list, the shown text and the search text.
    void ClearAll();
    // Replaces the list with the given field texts, in their order.
    void FillItems(const QList<QByteArray>& names);

signals:
    void selected();
    void changed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // First item beginning with text, or -1.
    int FindPrefix(const QString& text);
    // Selects item, shows it whole with the part after the search text
    // selected, and fires both events.
    void Complete(int item);
    void SelectNothing();
    void MoveBy(int delta);
    int CaretPosition() const;
    const QList<QByteArray>& ItemBytes();

    QString search_;
    QList<QByteArray> itemBytes_;
    bool itemBytesValid_ = false;
};
