#include "PrintCommands.h"

#include <QtGlobal>

#include <cstring>

// The printing module's one door (see PrintFamily.h): its entries, for a
// program of the same build only.
extern "C" Q_DECL_EXPORT const PrintEntries* keymarsh_print_entries(const char* version, std::size_t layout)
{
    if (!version || std::strcmp(version, KEYMARSH_VERSION) != 0 || layout != PrintBoundaryLayout)
        return nullptr;
    return &LinkedPrintEntries();
}
