#pragma once

// The route table and the navigation stack. QML's StackView shows what this stack says: each
// operation here emits one `request` that the shell's StackView carries out.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quorvel {

struct RouteEntry {
    QString route;
    QVariantMap arguments;
    QUrl screen;
};

class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell's navigator")
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
public:
    static Navigator& instance();

    // Every route of the program; a route whose screen is not part of this build maps to the
    // "not built yet" screen, which says so.
    static const QStringList& routes();
    static bool isBuilt(const QString& route);
    static QUrl screenFor(const QString& route);

    QString currentRoute() const { return stack_.empty() ? QString() : stack_.back().route; }
    QVariantMap currentArguments() const { return stack_.empty() ? QVariantMap() : stack_.back().arguments; }
    int depth() const { return int(stack_.size()); }
    bool canPop() const { return stack_.size() > 1; }
    const std::vector<RouteEntry>& stack() const { return stack_; }

    // The whole stack, bottom first: [{screen, route, arguments}].
    Q_INVOKABLE QVariantList entries() const;

    Q_INVOKABLE void push(const QString& route, const QVariantMap& arguments = {});
    Q_INVOKABLE void replace(const QString& route, const QVariantMap& arguments = {});
    // Replaces the whole stack by one route.
    Q_INVOKABLE void replaceAll(const QString& route, const QVariantMap& arguments = {});
    // Pushes a screen that is not a route (the players): `name` identifies it in the stack.
    void pushScreen(const QString& name, const QUrl& screen, const QVariantMap& arguments);
    // Pops the top route when one can be popped; false otherwise.
    Q_INVOKABLE bool pop();
    // Builds every screen of the stack again (after a theme or language change).
    Q_INVOKABLE void rebuild();
    // Forgets the stack without a request (the shell is being torn down, or a test restarts it).
    void reset();

signals:
    // op: "push", "replace", "replaceAll", "pop", "rebuild"
    void request(const QString& op, const QUrl& screen, const QString& route, const QVariantMap& arguments);
    void changed();

private:
    void checkRoute(const QString& route) const;
    std::vector<RouteEntry> stack_;
};

}  // namespace quorvel
