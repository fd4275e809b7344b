/*
 * Prepares the process-wide state a shell test depends on, then drives and searches the shell's
 * window. SetUp makes no window: scene_ stays empty until startShell, which has to run before the
 * helpers that press keys or look up items. TearDown destroys the window before it resets the
 * navigator, and the singletons outlive each test, which is why they are set again for every one.
 */
#include "support/ShellFixture.h"

#include "logic/guide/GuideService.h"
#include "support/Wait.h"

#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/Toaster.h"
#include "repository/api/AuthApi.h"
#include "repository/api/BaseApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

#include <QCoro/QCoroTask>
#include <QQuickWindow>
#include <functional>
#include <QDateTime>

namespace quorvel::test {

void ShellFixture::SetUp()
{
    data_.openContainers();
    Translations::instance().init();
    Translations::instance().setLanguage(QString::fromLatin1(language_));
    BaseApi::setDirectoryBase(panel_.base());
    PlatformState::setTV(tv_);
    ServerSession::instance().clear();
    AppTheme::instance().reapplyDefault();
    Toaster::instance().hide();
}

void ShellFixture::TearDown()
{
    GuideService::instance().stop();
    scene_.reset();
    Navigator::instance().reset();
    // Fixed defaults, not the values found before SetUp: desktop layout and English, whatever the
    // test chose.
    PlatformState::setTV(false);
    Translations::instance().setLanguage(QStringLiteral("en"));
}

void ShellFixture::signInToDemo()
{
    QString username = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    QString url = panel_.base();
    QString serverId = QStringLiteral("1");
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_TRUE(QCoro::waitFor(AuthApi::registerUser(std::move(username), std::move(password), std::move(url), std::move(serverId))));
    QDateTime time = QDateTime::currentDateTime();
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(time))));
    QString id = QStringLiteral("1");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServerID(std::move(id))));
}

void ShellFixture::chooseInManageSheet(const char* choice)
{
    scene_->key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return scene_->focused("choice_move"); }));
    ASSERT_TRUE(waitUntil([&] {
        // Down is pressed only while the choice lacks the focus, so "choice_move" itself needs no
        // press and the selection does not run past its target.
        if (!scene_->focused(choice))
            scene_->key(Qt::Key_Down);
        return scene_->focused(choice);
    }, 3000));
    scene_->key(Qt::Key_Return);
}

QStringList ShellFixture::groupNames(const QObject* grid)
{
    QStringList names;
    // A card without a "shortcut" entry reads as false and is kept as a group.
    for (const QVariant& card : grid->property("cards").toList())
        if (!card.toMap().value(QStringLiteral("shortcut")).toBool())
            names << card.toMap().value(QStringLiteral("name")).toString();
    return names;
}

QQuickItem* ShellFixture::top(const char* name) const
{
    QQuickItem* stack = scene_->item("screenStack");
    auto* current = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return current ? QuickScene::findVisual(current, QString::fromLatin1(name)) : nullptr;
}

void ShellFixture::focusTop(const char* name)
{
    QQuickItem* item = top(name);
    ASSERT_NE(item, nullptr) << name;
    QMetaObject::invokeMethod(item, "forceActiveFocus");
    // Active focus also needs the window to be active, so it may come later than the request.
    ASSERT_TRUE(waitUntil([&] { return item->hasActiveFocus(); })) << name;
}

QQuickItem* ShellFixture::shownNamed(const char* name) const
{
    // An item found by both searches is listed twice, which changes nothing, as the first shown
    // match is returned.
    QList<QQuickItem*> all = scene_->root()->findChildren<QQuickItem*>(QString::fromLatin1(name));
    // Delegates of views have no object parent: they are found along the visual tree.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String(name))
            all.append(item);
        for (QQuickItem* child : item->childItems())
            collect(child);
    };
    if (QQuickWindow* window = scene_->root()->window())
        collect(window->contentItem());
    for (QQuickItem* candidate : all) {
        bool visible = true;
        for (QQuickItem* p = candidate; p && visible; p = p->parentItem())
            visible = p->isVisible();
        if (visible)
            return candidate;
    }
    return nullptr;
}

bool ShellFixture::focusedNamed(const char* name) const
{
    // Looks at the first shown match only: if a second shown item of that name holds the focus,
    // the answer is false.
    QQuickItem* item = shownNamed(name);
    return item && item->hasActiveFocus();
}

QuickScene& ShellFixture::startShell(QSize size)
{
    scene_ = std::make_unique<QuickScene>(size);
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the scene is handed
    // back even after a failure. The reference holds until TearDown resets scene_.
    EXPECT_TRUE(MyApp::instance().start(scene_->view()));
    EXPECT_TRUE(scene_->showAndWait());
    return *scene_;
}

}  // namespace quorvel::test
