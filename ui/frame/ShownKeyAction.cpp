/*
 * Gives each ShownKeyAction in a menu an accessible interface of its own, so that assistive tools
 * get its words and mnemonic without the key written after the tab. InstallAccessibility registers
 * MakeItem with Qt, which then asks it for interfaces by class name. The ShownKeyItem it returns
 * holds no state but a guarded pointer to the action; text, place and state are worked out anew at
 * each query. What depends on the menu goes through Menu(), so an item outside a menu reports
 * itself invalid.
 */
#include "frame/ShownKeyAction.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace {

// The item as Qt's own menu items present it, without the text after the tab.
class ShownKeyItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ShownKeyItem(ShownKeyAction* action) : action_(action) {}

    bool isValid() const override { return action_ && Menu(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override
    {
        QAccessibleInterface* menu = parent();
        return menu ? menu->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        QMenu* menu = Menu();
        return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!action_)
            return {};
        // Cuts the shown key off first, so neither the name nor the mnemonic below can pick it up:
        // "&Close\tCtrl+W" leaves "&Close".
        QString words = action_->text().section(QLatin1Char('\t'), 0, 0);
        const qsizetype mark = words.indexOf(QLatin1Char('&'));
        if (t == QAccessible::Accelerator) {
            // The letter after the mark is the mnemonic: "&Close" has its mark at 0 and gives Alt
            // plus "C". No mark, or a mark as the last character, gives none.
            if (mark < 0 || mark + 1 >= words.size())
                return {};
            return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + words.at(mark + 1).toUpper();
        }
        if (t != QAccessible::Name)
            return {};
        // The doubled marks are parked as \x01 before the single ones go, otherwise a literal
        // ampersand would vanish too: "Save && &Close" becomes "Save & Close".
        words.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        words.remove(QLatin1Char('&'));
        words.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        return words;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu)
            return {};
        const QRect at = menu->actionGeometry(action_);
        return QRect(menu->mapToGlobal(at.topLeft()), at.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* menu = Menu();
        if (!action_ || !menu) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.disabled = !action_->isEnabled();
        s.invisible = !action_->isVisible() || !menu->isVisible();
        s.focused = menu->activeAction() == action_;
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Callers get a bare void*, so the cast must pick the action base here; it lies at another
        // address than the first base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return action_ && action_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && action_ && action_->isEnabled())
            action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* Menu() const
    {
        if (!action_)
            return nullptr;
        // An action can sit in several holders, a tool bar among them; the first one that is a
        // menu counts.
        const QList<QObject*> holders = action_->associatedObjects();
        for (QObject* holder : holders)
            if (auto* menu = qobject_cast<QMenu*>(holder))
                return menu;
        return nullptr;
    }

    // Turns null when the action is destroyed, as Qt may keep the interface longer; hence the null
    // checks in the methods.
    QPointer<ShownKeyAction> action_;
};

QAccessibleInterface* MakeItem(const QString& className, QObject* object)
{
    if (className == QLatin1String("ShownKeyAction"))
        if (auto* action = qobject_cast<ShownKeyAction*>(object))
            return new ShownKeyItem(action);
    return nullptr;
}

} // namespace

void ShownKeyAction::InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&MakeItem);
        return true;
    }();
    (void)installed;
}
