#pragma once

// Fixtures of the core's kind only (Qt Core, the codec): the core and kmtool
// tests use them as well as the windows'.

#include "CorePrinters.h"
#include "core/AccountDocument.h"
#include "core/DocumentCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// n accounts "Account 01".. with user "user01", password "pass01", ...
inline AccountDocument MakeDocument(int n)
{
    AccountDocument doc;
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i).rightJustified(2, '0');
        doc.AddEntry({"Account " + k, "user" + k, "pass" + k, "https://example.org/" + k, "note " + k});
    }
    return doc;
}

// A document of these entries, in this order.
inline AccountDocument DocumentOf(const QList<AccountEntry>& entries)
{
    AccountDocument d;
    d.ReplaceEntries(entries);
    return d;
}

inline QList<AccountEntry> EntriesOf(const AccountDocument& document)
{
    QList<AccountEntry> out;
    for (int i = 0; i < document.EntryCount(); ++i)
        out << document.GetEntry(i);
    return out;
}

// The entries of a .kmd file; fails the test when it does not read.
inline QList<AccountEntry> ReadEntries(const QString& path, const QByteArray& password)
{
    const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, password);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return EntriesOf(r.document);
}

// Writes a .kmd fixture; fails the test when the codec refuses.
inline void WriteDocument(const QString& path, const AccountDocument& document, const QByteArray& password)
{
    const DocumentCodec::Result r = DocumentCodec::WriteDocumentFile(path, document, password);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
