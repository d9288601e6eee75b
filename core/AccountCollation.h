#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCollator>
#include <QString>

// The collation for finding and ordering accounts: the user's locale with
// letter case ignored. A C or POSIX locale gets a real language order so
// accented letters sort beside their base letters.
const QCollator& AccountCollator();
int CollateCompare(const QByteArray& a, const QByteArray& b);
bool EqualsIgnoringCase(const QByteArray& a, const QByteArray& b);
bool StartsWithIgnoringCase(const QByteArray& text, const QByteArray& prefix);
// Printable ASCII only: letter case can be compared without the collator.
bool IsPlainAscii(QByteArrayView s);

// Compares many texts against one, converting the fixed side once. Plain
// printable ASCII on both sides skips the collator: it gives the same answer.
class TextMatcher {
public:
    explicit TextMatcher(const QByteArray& needle);
    bool Equals(QByteArrayView text) const;
    bool IsPrefixOf(QByteArrayView text) const;
    // The same answers for a text already known to be plain ASCII.
    bool EqualsPlainAscii(QByteArrayView text) const;
    bool IsPrefixOfPlainAscii(QByteArrayView text) const;

private:
    QByteArray needle_;
    QString needleText_;
    bool needleAscii_;
};
