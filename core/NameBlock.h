#pragma once

#include "core/AccountCollation.h"

#include <QByteArray>
#include <QList>

// Names side by side in one block of memory, for walks over long lists: read
// in order, a walk runs at memory speed, where one heap block per name makes
// it wait on the memory for every name. Each name knows whether it is plain
// ASCII, so the walk compares letter case on the spot and skips a name of the
// wrong length without reading it. The answers are those of TextMatcher.
class NameBlock {
public:
    NameBlock() = default;
    NameBlock(const NameBlock&) = default;
    NameBlock& operator=(const NameBlock&) = default;
    ~NameBlock();

    void Build(const QList<QByteArray>& names);
    // Empties the block, overwriting the copies it held.
    void Drop();
    bool IsBuilt() const { return built_; }

    // First name equal to (or beginning with) the matcher's text; -1 when none.
    int FindEqual(const TextMatcher& matcher) const;
    int FindPrefix(const TextMatcher& matcher) const;

private:
    template <typename Test>
    int First(Test test) const;

    struct Name {
        qsizetype at;
        qint32 size;
        bool plainAscii;
    };
    QByteArray bytes_;
    QList<Name> names_;
    bool built_ = false;
};
