#pragma once

class AccountDocument;

// Lasting reorders of the document. An account always moves with its five
// fields; neither touches the document's file name, password or Modified flag.
namespace DocumentSorting {

// By account name in the collation (case ignored).
void SortbyAccount(AccountDocument& document);
// By user name in the collation, empty names first; accounts with identical
// user names stand together in their previous order.
void SortbyName(AccountDocument& document);

} // namespace DocumentSorting
