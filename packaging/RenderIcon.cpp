// Draws an SVG icon as PNG files for the icon theme's fixed sizes:
//   keymarsh_render_icon IN.svg OUT_FOLDER NAME SIZE...
// writes OUT_FOLDER/SIZExSIZE/NAME.png for each size (NAME may hold a folder,
// such as apps/keymarsh). Desktops that do not
// scale SVG icons themselves pick these.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fputs("usage: keymarsh_render_icon IN.svg OUT_FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    for (int i = 4; i < args.size(); ++i) {
        const int size = args[i].toInt();
        if (size <= 0) {
            std::fprintf(stderr, "keymarsh_render_icon: not a size: %s\n", qPrintable(args[i]));
            return 2;
        }
        QImageReader reader(args[1], "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "keymarsh_render_icon: cannot draw %s at %s: %s\n", qPrintable(args[1]),
                         qPrintable(args[i]), qPrintable(reader.errorString()));
            return 1;
        }
        const QString out = QStringLiteral("%1/%2x%2/%3.png").arg(args[2]).arg(size).arg(args[3]);
        if (!QDir().mkpath(QFileInfo(out).path()) || !image.save(out, "PNG")) {
            std::fprintf(stderr, "keymarsh_render_icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
