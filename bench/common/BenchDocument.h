// The document of count accounts the start-up and sealed probes open:
//   PROBE --write-document PATH COUNT
#pragma once

#include "core/DocumentCodec.h"

#include <cstdlib>

namespace xprobe {

// 0 when the document was written, 1 when not; a path ending in .age is sealed.
inline int WriteBenchDocument(const char* path, const char* count, const QByteArray& password)
{
    AccountDocument doc;
    const int n = std::atoi(count);
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i).rightJustified(3, '0');
        doc.AddEntry({"Account " + k, "user" + k, "pw" + k + "xyz", "https://example.org/" + k,
                      "a description of account " + k});
    }
    return DocumentCodec::WriteDocumentFile(QString::fromLocal8Bit(path), doc, password).ok() ? 0 : 1;
}

} // namespace xprobe
