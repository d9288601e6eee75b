#pragma once

// The main window's controls as a test reaches them: by their design names,
// the way any outside tool finds them. The window keeps its widgets private.

#include "common/IncrementalSearchBox.h"
#include "documents/DocumentCommands.h"
#include "editing/EditCommands.h"
#include "frame/TMainForm.h"
#include "lookup/AccountLookup.h"
#include "options/OptionsCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <type_traits>

struct MainFormView {
    explicit MainFormView(TMainForm& f) : form(f) {}

    // Client-area controls are looked for in the client area only: a dialog
    // open over the window may have a control of the same name.
    template <class T>
    T* Find(const char* name) const
    {
        QObject* root = std::is_base_of_v<QWidget, T> ? static_cast<QObject*>(form.centralWidget()) : &form;
        T* found = root->findChild<T*>(QLatin1String(name));
        if (!found)
            found = form.findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!found)
            qFatal("the main window has no %s", name);
        return found;
    }

    TMainForm& form;
    QToolBar* ToolBar1 = Find<QToolBar>("ToolBar1");
    QToolButton *ToolButton1 = Find<QToolButton>("ToolButton1"), *ToolButton2 = Find<QToolButton>("ToolButton2"),
                *ToolButton3 = Find<QToolButton>("ToolButton3"), *ToolButton4 = Find<QToolButton>("ToolButton4"),
                *ToolButton5 = Find<QToolButton>("ToolButton5"), *ToolButton7 = Find<QToolButton>("ToolButton7"),
                *ToolButton8 = Find<QToolButton>("ToolButton8"), *ToolButton10 = Find<QToolButton>("ToolButton10"),
                *ToolButton11 = Find<QToolButton>("ToolButton11"), *ToolButton13 = Find<QToolButton>("ToolButton13"),
                *ToolButton14 = Find<QToolButton>("ToolButton14"), *ToolButton15 = Find<QToolButton>("ToolButton15");
    QLabel *Label1 = Find<QLabel>("Label1"), *Label2 = Find<QLabel>("Label2"), *Label3 = Find<QLabel>("Label3"),
           *Label4 = Find<QLabel>("Label4"), *Label5 = Find<QLabel>("Label5"), *Label6 = Find<QLabel>("Label6");
    IncrementalSearchBox* Account = Find<IncrementalSearchBox>("Account");
    QToolButton *SpeedButton1 = Find<QToolButton>("SpeedButton1"), *SpeedButton2 = Find<QToolButton>("SpeedButton2"),
                *SpeedButton3 = Find<QToolButton>("SpeedButton3"), *SpeedButton4 = Find<QToolButton>("SpeedButton4");
    QGroupBox* GroupBox1 = Find<QGroupBox>("GroupBox1");
    QLineEdit *edit2 = Find<QLineEdit>("edit2"), *edit3 = Find<QLineEdit>("edit3"), *Edit4 = Find<QLineEdit>("Edit4"),
              *Edit5 = Find<QLineEdit>("Edit5");
    QStatusBar* StatusBar1 = Find<QStatusBar>("StatusBar1");
    QMenu *PopupMenu1 = Find<QMenu>("PopupMenu1"), *PopupMenu2 = Find<QMenu>("PopupMenu2"),
          *PopupMenu3 = Find<QMenu>("PopupMenu3");
    QTimer* Timer1 = Find<QTimer>("Timer1");
    QAction *Always1 = Find<QAction>("Always1"), *Never1 = Find<QAction>("Never1"),
            *Userinput1 = Find<QAction>("Userinput1"), *Always2 = Find<QAction>("Always2"),
            *Never2 = Find<QAction>("Never2"), *Userinput2 = Find<QAction>("Userinput2");
    QAction *N5seconds1 = Find<QAction>("N5seconds1"), *N10seconds1 = Find<QAction>("N10seconds1"),
            *N15seconds1 = Find<QAction>("N15seconds1"), *Custom1 = Find<QAction>("Custom1"), *N5 = Find<QAction>("N5"),
            *N10 = Find<QAction>("N10"), *N15 = Find<QAction>("N15"), *Custom2 = Find<QAction>("Custom2");
    QAction* unused1 = Find<QAction>("unused1");
    QAction* Hide1 = Find<QAction>("HidemaskAccount1");
};

inline MainFormView Ui(TMainForm& f) { return MainFormView(f); }

// Every menu command in menu order: the menu bar's, then the tool bar's
// drop-down menus', each submenu at its place.
inline QList<QAction*> MenuActions(TMainForm& f)
{
    QList<QAction*> found;
    const std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu())
                walk(a->menu()->actions());
            else if (!a->isSeparator())
                found << a;
        }
    };
    walk(f.menuBar()->actions());
    for (const char* popup : {"PopupMenu1", "PopupMenu2", "PopupMenu3"})
        walk(Ui(f).Find<QMenu>(popup)->actions());
    return found;
}

// The window as the command families reach it.
inline KeeperWindow& AsKeeperWindow(TMainForm& f) { return f; }

// The menu command of a design name, run as a click on it runs it.
inline void Trigger(TMainForm& f, const char* action) { Ui(f).Find<QAction>(action)->trigger(); }
