/*
 * Hooks a factory into Qt's accessibility framework that turns a widget's class name into an
 * interface with a fitting role. Qt calls it when an interface is first asked for, with the
 * object's class name and then those of its base classes, until one answers. The tab bar's
 * interface makes child interfaces on demand, keeps their ids and destroys them with itself. A tab
 * holds just a guarded pointer and an index, so it reports itself invalid once its bar or its
 * label is gone. Actions go back to the widgets through press() and open().
 */
#include "app/screens/accessibility.h"

#include "app/screens/footer.h"
#include "app/screens/tabs.h"
#include "app/screens/usagebar.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zoradoza {

namespace {

// One tab of the bar. Tabs are painted, not widgets, so each has an interface of its own,
// made and owned by the bar's interface.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(Tabs *tabs, int index)
        : m_tabs(tabs)
        , m_index(index)
    {
    }

    int index() const { return m_index; }

    // The guarded pointer turns null when the bar is destroyed, and the bar may come to have fewer
    // labels: with 3 labels, index 3 is already invalid. The methods that read the bar's contents
    // check this first.
    bool isValid() const override { return m_tabs && m_index < m_tabs->labels().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tabs.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && isValid())
            return m_tabs->labels().at(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounds outwards to whole pixels, so no painted part is cut off: x from 10.4 to 60.7
        // becomes 10 to 61. Only the corner is mapped to the screen; the size stays.
        const QRect local = m_tabs->tabRect(m_index).toAlignedRect();
        return {m_tabs->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool chosen = m_tabs->selected() == m_index;
        state.selectable = true;
        state.selected = chosen;
        state.focusable = m_tabs->focusPolicy() != Qt::NoFocus;
        // The bar holds the keyboard focus for its tabs, so the selected one stands in as the
        // focused tab.
        state.focused = chosen && m_tabs->hasFocus();
        state.invisible = !m_tabs->isVisible();
        state.disabled = !m_tabs->isEnabled();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: with two base classes the action part
        // has another address than the object, and the caller reads the pointer as that part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_tabs->press(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<Tabs> m_tabs;
    int m_index;
};

class TabsAccessible final : public QAccessibleWidget
{
public:
    explicit TabsAccessible(Tabs *tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList)
    {
    }

    ~TabsAccessible() override
    {
        // The tabs belong to no QObject whose end would make Qt remove them, so they are
        // unregistered and deleted here.
        for (const QAccessible::Id id : std::as_const(m_tabIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(tabs()->labels().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface per index, made at the first request and found by its id afterwards, so a
        // client meets the same tab again. An entry stays when the labels shrink and serves again
        // if they grow back.
        if (const auto found = m_tabIds.constFind(index); found != m_tabIds.cend())
            return QAccessible::accessibleInterface(*found);
        auto *tab = new TabAccessible(tabs(), index);
        m_tabIds.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The role and parent tests come before the cast, which is valid only for a tab made by
        // child() of this very interface.
        if (child && child->role() == QAccessible::PageTab && child->parent() == this)
            return static_cast<const TabAccessible *>(child)->index();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Clients pass screen coordinates, while tabRect() works in the bar's own.
        const QPoint local = tabs()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (tabs()->tabRect(i).contains(local))
                return child(i);
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        return tabs()->hasFocus() ? child(tabs()->selected()) : nullptr;
    }

private:
    Tabs *tabs() const { return static_cast<Tabs *>(widget()); }

    // Filled on demand by child(), which is const, hence mutable.
    mutable QHash<int, QAccessible::Id> m_tabIds;
};

// The usage bar reads as a progress bar from 0 to 100 (percent used).
class UsageBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit UsageBarAccessible(UsageBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        const double share = static_cast<UsageBar *>(widget())->fraction();
        // A share of 0.456 gives 46 and 1.3 is held at 100. NaN would pass through clamp()
        // unchanged, so values that are not finite are sorted out first and read as 0, infinity
        // included.
        return std::isfinite(share) ? std::round(std::clamp(share, 0.0, 1.0) * 100) : 0.0;
    }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }
};

// The maker's mark opens the maker's site, as a link does.
class LinkAccessible final : public QAccessibleWidget
{
public:
    explicit LinkAccessible(BrenvaldFooter *footer)
        : QAccessibleWidget(footer, QAccessible::Link)
    {
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<BrenvaldFooter *>(widget())->open();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Painted widgets and the role they play; their names come from their accessible names.
struct PaintedRole
{
    const char *className;
    QAccessible::Role role;
};

constexpr PaintedRole paintedRoles[] = {
    {"zoradoza::Dot", QAccessible::Graphic},
    {"zoradoza::Spark", QAccessible::Chart},
    {"zoradoza::LiveDot", QAccessible::StaticText},
    {"zoradoza::Tile", QAccessible::Grouping},
};

QAccessibleInterface *paintedWidgets(const QString &className, QObject *object)
{
    // The casts below rest on the class name alone, so an object that is no widget is turned away
    // first. Null lets Qt go on with other factories and base classes.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == u"zoradoza::Tabs")
        return new TabsAccessible(static_cast<Tabs *>(object));
    if (className == u"zoradoza::UsageBar")
        return new UsageBarAccessible(static_cast<UsageBar *>(object));
    if (className == u"zoradoza::BrenvaldFooter")
        return new LinkAccessible(static_cast<BrenvaldFooter *>(object));
    for (const PaintedRole &painted : paintedRoles) {
        if (className == QLatin1String(painted.className))
            return new QAccessibleWidget(static_cast<QWidget *>(object), painted.role);
    }
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Qt keeps a list of factories: one entry is enough for the life of the program.
    static const bool installed = [] {
        QAccessible::installFactory(paintedWidgets);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zoradoza
