/*
 * Packs names end to end in one byte array, with a list of offset, size and an ASCII flag beside
 * it. Build fills both, and the two searches walk them through First, choosing the matcher's
 * cheaper test for plain ASCII names.
 */
#include "core/NameBlock.h"

#include "core/SecureWipe.h"

NameBlock::~NameBlock() { Drop(); }

void NameBlock::Build(const QList<QByteArray>& names)
{
    Drop();
    qsizetype total = 0;
    for (const QByteArray& name : names)
        total += name.size();
    // The full size is reserved first: growing during the appends could free old buffers with
    // copies of names that Drop can no longer reach.
    bytes_.reserve(total);
    names_.reserve(names.size());
    for (const QByteArray& name : names) {
        // The offset is taken before the append, so "ab" and "cde" start at 0 and 2.
        names_.append({bytes_.size(), qint32(name.size()), IsPlainAscii(name)});
        bytes_.append(name);
    }
    built_ = true;
}

void NameBlock::Drop()
{
    WipeBytes(bytes_);
    bytes_ = QByteArray();
    names_ = QList<Name>();
    built_ = false;
}

template <typename Test>
int NameBlock::First(Test test) const
{
    const char* bytes = bytes_.constData();
    for (qsizetype i = 0; i < names_.size(); ++i) {
        const Name& name = names_[i];
        if (test(QByteArrayView(bytes + name.at, name.size), name.plainAscii))
            return int(i);
    }
    return -1;
}

int NameBlock::FindEqual(const TextMatcher& matcher) const
{
    return First([&](QByteArrayView text, bool plainAscii) {
        return plainAscii ? matcher.EqualsPlainAscii(text) : matcher.Equals(text);
    });
}

int NameBlock::FindPrefix(const TextMatcher& matcher) const
{
    return First([&](QByteArrayView text, bool plainAscii) {
        return plainAscii ? matcher.IsPrefixOfPlainAscii(text) : matcher.IsPrefixOf(text);
    });
}
