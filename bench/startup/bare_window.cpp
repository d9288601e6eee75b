// The floor: the fewest lines that put a Qt window on the screen. With
// "--label" it shows one line of text, so it pays for fonts as every real
// window does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.resize(314, 329);
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("Search account :"), &window))->move(8, 32);
    window.show();
    return app.exec();
}
