#include "support/QuickScene.h"

#include "support/Wait.h"

#include "main/MyApp.h"
#include "presentation/player/PlayerControls.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QtTest/QTest>

namespace quorvel::test {

QuickScene::QuickScene(QSize size)
{
    view_.resize(size);
    PlayerControls::setAutoHideTimers(&autoHide_);
}

QuickScene::~QuickScene()
{
    // Objects still being made asynchronously (rows a screen was filling) are finished first: an
    // engine destroyed under them leaves their incubation to run against what is gone.
    if (QQmlEngine* engine = view_.engine())
        if (QQmlIncubationController* incubation = engine->incubationController())
            for (int i = 0; i < 300 && incubation->incubatingObjectCount() > 0; ++i) {
                incubation->incubateFor(10);
                QCoreApplication::processEvents();
            }
    PlayerControls::setAutoHideTimers(nullptr);
}

QQuickItem* QuickScene::item(const QString& name) const
{
    if (QQuickItem* r = root())
        if (auto* found = r->findChild<QQuickItem*>(name))
            return found;
    return findVisual(view_.contentItem(), name);
}

QQuickItem* QuickScene::findVisual(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (auto* found = findVisual(child, objectName))
            return found;
    return nullptr;
}

bool QuickScene::focused(const char* name) const
{
    QQuickItem* i = item(name);
    return i && i->hasActiveFocus();
}

bool QuickScene::shown(const char* name) const
{
    QQuickItem* i = item(name);
    if (!i)
        return false;
    for (QQuickItem* p = i; p; p = p->parentItem())
        if (!p->isVisible())
            return false;
    return true;
}

void QuickScene::type(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(&view_, c.toLatin1());
        } else {
            // Letters beyond ASCII arrive as a keyboard layout sends them: the text, no key code.
            QTest::sendKeyEvent(QTest::Press, &view_, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &view_, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void QuickScene::key(Qt::Key key) { QTest::keyClick(&view_, key); }

void QuickScene::click(const char* name)
{
    QQuickItem* i = item(name);
    if (!i)
        return;
    // A screen that is still sliding in takes no clicks: wait until the stack stands still.
    if (QQuickItem* stack = item("screenStack"))
        for (int tries = 0; tries < 100 && stack->property("busy").toBool(); ++tries)
            QTest::qWait(20);
    // Rows just made may not be laid out yet: the click goes where they will be drawn.
    QList<QQuickItem*> chain;
    for (QQuickItem* p = i; p; p = p->parentItem())
        chain.prepend(p);
    for (QQuickItem* p : std::as_const(chain))
        p->ensurePolished();
    const QPointF center = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
    QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, center.toPoint());
}

void QuickScene::shoot(const QString& name)
{
    const QString dir = qEnvironmentVariable("QUORVEL_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Let screen transitions and animations settle.
    if (QQuickItem* stack = item("screenStack"))
        waitUntil([&] { return !stack->property("busy").toBool(); }, 3000);
    QTest::qWait(400);
    view_.grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

bool QuickScene::load(const QByteArray& body)
{
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view_.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Quorvel\n" + body,
                      QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/components/Scene.qml")));
    loaded_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!loaded_) {
        qWarning("scene did not load: %s", qPrintable(component.errorString()));
        return false;
    }
    if (!view_.rootObject())
        extraRoot_ = loaded_.get();
    loaded_->setParentItem(view_.contentItem());
    loaded_->setSize(view_.size());
    return showAndWait();
}

bool QuickScene::showAndWait()
{
    view_.show();
    view_.requestActivate();
    return waitUntil([&] { return view_.isExposed(); }, 5000);
}

}  // namespace quorvel::test
