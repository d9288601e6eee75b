// The main window's widgets and nothing of the program: the same kinds and
// numbers of Qt widgets, fonts and icons, built the plain way, so that a run
// shows how much of the keeper's start is Qt's price for its design.
//   widgets_window ICON_FOLDER   (ui/common/pictures/program, the program's PNG pictures)
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

QIcon Disc(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    // A new pixmap starts with undefined pixels; the clearing keeps the corners around the circle
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

// Six menus of the bar, three drop-down menus and three submenus: 42 items
// (the keeper has 41), 14 of them with a shortcut, as the keeper's.
void AddMenus(QMainWindow& window)
{
    // 30 items in all; the submenus of four, added for m 0, 4 and 8, bring the other 12. The
    // loop's bound of 9 must match the length of this array.
    const int items[] = {11, 3, 2, 4, 1, 3, 3, 2, 1};
    int shortcut = 0;
    for (int m = 0; m < 9; ++m) {
        // The bar owns the first six menus; the last three belong to the window, and nothing here
        // pops them up.
        QMenu* menu = m < 6 ? window.menuBar()->addMenu(QStringLiteral("&Menu %1").arg(m)) : new QMenu(&window);
        for (int i = 0; i < items[m]; ++i) {
            QAction* action = menu->addAction(QStringLiteral("&Item %1").arg(i));
            // The count runs on across the menus: the 11 items of menu 0 take Ctrl+A to Ctrl+K,
            // the 3 of menu 1 Ctrl+L to Ctrl+N, and later items get none.
            if (shortcut < 14)
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + shortcut++)));
            QObject::connect(action, &QAction::triggered, &window, [] {});
        }
        if (m == 0 || m == 4 || m == 8) {
            QMenu* sub = menu->addMenu(QStringLiteral("Submenu"));
            for (int i = 0; i < 4; ++i)
                sub->addAction(QStringLiteral("Choice %1").arg(i))->setCheckable(true);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // QApplication has already taken Qt's own options out of argc and argv, so after "-platform
    // offscreen FOLDER" argv[1] is FOLDER.
    const QString icons = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Widget Window"));
    window.setFont(font);
    AddMenus(window);

    auto* client = new QWidget(&window);
    // No layout is used: the children sit at fixed pixels, down to the status bar, whose 310 + 19
    // ends at 329. The tool bar and status bar are plain children, so the main window does not
    // place them.
    client->setFixedSize(314, 329);
    window.setCentralWidget(client);
    auto* tools = new QToolBar(client);
    tools->setGeometry(0, 0, 314, 26);
    tools->setIconSize(QSize(16, 16));
    for (int i = 0; i < 13; ++i) {
        auto* button = new QToolButton(tools);
        // The last hue, 12 * 27 = 324, stays under 360, the bound of fromHsv.
        button->setIcon(Disc(QColor::fromHsv(i * 27, 200, 200)));
        button->setAutoRaise(true);
        button->setFixedSize(23, 22);
        tools->addWidget(button);
        if (i == 4 || i == 6 || i == 8)
            tools->addSeparator();
    }
    (new QLabel(QStringLiteral("Search account :"), client))->move(8, 32);
    (new QLabel(QStringLiteral("[Type the first few letters of account that you are looking for]"), client))
        ->move(8, 48);
    auto* search = new QComboBox(client);
    // The line edit makes the combo box editable; without it setEditText would do nothing.
    search->setLineEdit(new QLineEdit(search));
    search->setGeometry(8, 64, 265, 21);
    search->setEditText(QStringLiteral("no selection"));
    auto* all = new QToolButton(client);
    all->setIcon(Disc(Qt::darkGray));
    all->setGeometry(280, 62, 23, 22);

    auto* result = new QGroupBox(QStringLiteral("Result"), client);
    result->setGeometry(8, 88, 297, 217);
    for (int i = 0; i < 4; ++i) {
        (new QLabel(QStringLiteral("Field %1").arg(i), result))->move(8, 24 + 48 * i);
        auto* box = new QLineEdit(result);
        box->setReadOnly(true);
        // Rows are 48 pixels apart: the boxes start at 40, 88, 136 and 184, and the last ends at
        // 205, inside the group's height of 217.
        box->setGeometry(8, 40 + 48 * i, 257, 21);
        if (i > 0) {
            auto* button = new QToolButton(result);
            button->setIcon(Disc(Qt::blue));
            button->setGeometry(264, 40 + 48 * i, 25, 25);
        }
    }
    auto* status = new QStatusBar(client);
    status->setSizeGripEnabled(false);
    status->setGeometry(0, 310, 314, 19);
    // Nothing is connected to this timer; it only wakes the event loop once a second.
    auto* timer = new QTimer(&window);
    timer->start(1000);

    window.show();
    // The window icon from the same PNG files, after the first picture.
    QTimer::singleShot(0, &window, [icons] {
        QIcon icon;
        for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
            QImageReader reader(QStringLiteral("%1/keymarsh-%2.png").arg(icons).arg(size), "png");
            // With detection off, only the handler for the named format is tried.
            reader.setAutoDetectImageFormat(false);
            // A file that cannot be read gives a null image, and addPixmap ignores a null pixmap,
            // so that size is just left out.
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        QApplication::setWindowIcon(icon);
    });
    return app.exec();
}
