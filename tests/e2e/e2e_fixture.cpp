// Writes and checks the documents the end-to-end test hands to the program.
//   e2e_fixture write PATH PASSWORD COUNT
//   e2e_fixture check PATH PASSWORD COUNT
#include "core/DocumentCodec.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

AccountDocument Make(int n)
{
    AccountDocument doc;
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i).rightJustified(3, '0');
        doc.AddEntry({"Account " + k, "user" + k, "pass" + k + "\xe9", "https://example.org/" + k, "note " + k});
    }
    return doc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: e2e_fixture write|check PATH PASSWORD COUNT\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QByteArray password = argv[3];
    const AccountDocument expected = Make(QByteArray(argv[4]).toInt());
    if (mode == "write") {
        const auto r = DocumentCodec::WriteDocumentFile(path, expected, password);
        if (!r.ok())
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return r.ok() ? 0 : 1;
    }
    const auto r = DocumentCodec::ReadDocumentFile(path, password);
    if (!r.ok()) {
        std::fprintf(stderr, "cannot read back: %s\n", qPrintable(r.message));
        return 1;
    }
    if (r.document.EntryCount() != expected.EntryCount()) {
        std::fprintf(stderr, "%d entries, expected %d\n", r.document.EntryCount(), expected.EntryCount());
        return 1;
    }
    for (int i = 0; i < expected.EntryCount(); ++i)
        if (!(r.document.GetEntry(i) == expected.GetEntry(i))) {
            std::fprintf(stderr, "entry %d differs\n", i);
            return 1;
        }
    return 0;
}
