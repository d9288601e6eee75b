#pragma once

#include <QAction>

// A menu item that shows a key after a tab in its text but does not own it
// (another item does). On the accessibility bus its name is the item's words
// alone and its key the mnemonic: a screen reader must not offer a key that
// does something else.
class ShownKeyAction : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;

    // Makes the accessibility bus ask this class for the items' interfaces;
    // once per program is enough, more do no harm.
    static void InstallAccessibility();
};
