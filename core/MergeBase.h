#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The version of a document this machine last read from outside the program:
// what both sides of a later merge started from. Kept as the file's own bytes,
// enciphered as the document is, so it holds no secret the document does not.
namespace MergeBase {

// The kept version's file in folder for the document at documentPath: named by
// the SHA-256 of the document's real path (links resolved), so every path to
// one file finds one kept version.
QString PathFor(const QString& folder, const QString& documentPath);

// Replaces the kept version with bytes: a new file readable by its owner only,
// never written through a link. The folder must exist.
bool Write(const QString& folder, const QString& documentPath, const QByteArray& bytes);

// The kept version's bytes; none when nothing is kept or it cannot be read.
std::optional<QByteArray> Read(const QString& folder, const QString& documentPath);

// What tells this machine's own versions from the others' after a restart:
// the SHA-256 of the bytes of the program's own last save of the document
// (enciphered as they are, so the digest gives nothing of the document
// away), beside the kept version, named as it is with ".saved" for ".kmd".
QString OwnSavePathFor(const QString& folder, const QString& documentPath);
QByteArray OwnSaveDigest(const QByteArray& bytes);
// Replaces the digest kept with bytes': readable by its owner only.
bool WriteOwnSave(const QString& folder, const QString& documentPath, const QByteArray& bytes);
// Whether bytes are the program's own last save of the document; false when
// none is kept.
bool IsOwnSave(const QString& folder, const QString& documentPath, const QByteArray& bytes);

} // namespace MergeBase
