// The floor for interact_probe: plain Qt doing what the keeper's window does
// with a document of COUNT accounts, named as the probe's document names
// them. An editable combo box over the names with Qt's own inline completion
// (the first name beginning with the typed text) fills four fields with the
// account's texts and starts a one-second timer, as the keeper's countdown;
// Escape empties the box, as in the keeper, so that every "z" the probe types
// completes again. Ctrl+V opens a maximised dialog with a table view over a
// model of COUNT rows.
//   floor_window COUNT
#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Number(int i) { return QString::number(i).rightJustified(6, '0'); }

QString Name(int i, int n) { return QString(i == n - 1 ? "zulu " : "account ") + Number(i); }

class Table : public QAbstractTableModel {
public:
    explicit Table(int n) : n_(n) {}
    int rowCount(const QModelIndex& = {}) const override { return n_; }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int i = index.row();
        switch (index.column()) {
        case 0: return "  " + Name(i, n_);
        case 1: return "  user" + QString::number(i % 997);
        case 2: return "  pw" + Number(i);
        case 3: return "  https://example.org/" + Number(i);
        default: return "  note " + QString::number(i % 1000);
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* heads[] = {"Account", "User Name", "Password", "Web Site Address", "Description"};
        return QString("          ") + heads[section];
    }

private:
    int n_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.append(Name(i, n));

    QMainWindow window;
    window.setWindowTitle("Floor Window");
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setModel(new QStringListModel(names, box));
    box->setCurrentIndex(-1);
    layout->addWidget(box);
    QLineEdit* fields[4];
    for (QLineEdit*& field : fields) {
        field = new QLineEdit;
        field->setReadOnly(true);
        layout->addWidget(field);
    }
    QTimer countdown;
    countdown.setInterval(1000);
    QObject::connect(
        box->completer(), qOverload<const QModelIndex&>(&QCompleter::highlighted), box, [&](const QModelIndex& index) {
            const int i =
                static_cast<QAbstractProxyModel*>(box->completer()->completionModel())->mapToSource(index).row();
            fields[0]->setText("user" + QString::number(i % 997));
            fields[1]->setText("pw" + Number(i));
            fields[2]->setText("https://example.org/" + Number(i));
            fields[3]->setText("note " + QString::number(i % 1000));
            countdown.start();
        });
    QObject::connect(box->lineEdit(), &QLineEdit::textChanged, box, [&](const QString& text) {
        if (text.isEmpty())
            for (QLineEdit* field : fields)
                field->clear();
    });
    // Ctrl+V opens the view, as in the keeper, instead of pasting.
    struct YieldPaste : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::ShortcutOverride)
                return false;
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() != Qt::Key_V || key->modifiers() != Qt::ControlModifier)
                return false;
            e->ignore();
            return true;
        }
    } yieldPaste;
    box->installEventFilter(&yieldPaste);
    // Escape empties the box: its line edit keeps its text, and the next "z"
    // would be typed after it and complete nothing. (The box has the focus
    // and hands its keys to the line edit itself.)
    struct EmptyOnEscape : QObject {
        QComboBox* box;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
                return false;
            box->setCurrentIndex(-1);
            box->clearEditText();
            return true;
        }
    } emptyOnEscape;
    emptyOnEscape.box = box;
    box->installEventFilter(&emptyOnEscape);
    window.setCentralWidget(client);
    window.resize(314, 380);

    Table table(n);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_V), &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&] {
        QDialog dialog(&window);
        dialog.setWindowTitle("Floor View");
        auto* view = new QTableView(&dialog);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(18);
        view->setModel(&table);
        auto* l = new QVBoxLayout(&dialog);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(view);
        dialog.setGeometry(window.screen()->availableGeometry());
        dialog.setWindowState(Qt::WindowMaximized);
        dialog.exec();
    });
    window.show();
    box->setFocus();
    return app.exec();
}
