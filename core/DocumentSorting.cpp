#include "core/DocumentSorting.h"

#include "core/AccountCollation.h"
#include "core/AccountDocument.h"
#include "core/CodePage.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <vector>

namespace DocumentSorting {

namespace {

// A stable sort on (collation key, exact bytes): the collation orders the
// groups, the bytes keep identical texts together, and stability keeps each
// group in its previous order. Sort keys make it O(n log n) with one collator
// call per entry.
void SortBy(AccountDocument& document, AccountField field)
{
    const QList<QByteArray>& texts = document.List(field);
    const QCollator& collator = AccountCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const auto& t : texts)
        keys.push_back(collator.sortKey(ToScreenText(t)));

    QList<int> order(texts.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        return texts.at(a) < texts.at(b);
    });
    document.Reorder(order);
}

} // namespace

void SortbyAccount(AccountDocument& document) { SortBy(document, AccountField::AccountName); }

void SortbyName(AccountDocument& document) { SortBy(document, AccountField::UserName); }

} // namespace DocumentSorting
