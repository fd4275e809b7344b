// The shared pieces of the shell: the screen header with its search (inline or floating), the
// image helper and the error view, in a real offscreen window with real key events.
#include "main/Translations.h"
#include "presentation/shell/Shell.h"
#include "presentation/components/ImageCache.h"
#include "support/DemoPanel.h"
#include "support/QuickScene.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QJsonObject>
#include <QQmlEngine>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class ShellComponents : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        Translations::instance().init();
        Translations::instance().setLanguage(QStringLiteral("en"));
    }
    void TearDown() override { Shell::instance().setViewport(1280, 720); }
    test::TempDataDir data_;
};

const QByteArray kHeaderScene =
    "Item { id: scene\n"
    "  property var changes: []\n"
    "  AppScreenHeader { id: header; objectName: 'header'; width: parent.width; title: 'Movies'; searchable: true\n"
    "    onSearchChanged: (text) => scene.changes.push(text) }\n"
    "  AppScreenHeader { objectName: 'plainHeader'; y: 100; width: parent.width; title: 'Plain' }\n"
    "  function start() {} }";

}  // namespace

TEST_F(ShellComponents, HeaderSearchIsInlineInLandscapeAndFloatsInPortrait)
{
    test::QuickScene scene(QSize(1280, 720));
    ASSERT_TRUE(scene.load(kHeaderScene));
    Shell::instance().setViewport(1280, 720);
    ASSERT_TRUE(scene.shown("headerSearchField"));
    EXPECT_FALSE(scene.shown("headerSearchButton"));
    EXPECT_NEAR(scene.item("headerSearchField")->width(), 1280 * 0.4, 1.0);

    // A header without search shows neither control, in either orientation.
    auto plainHas = [&](const char* name) {
        QQuickItem* plain = scene.item("plainHeader");
        QQuickItem* found = test::QuickScene::findVisual(plain, QString::fromLatin1(name));
        return found && found->isVisible();
    };
    EXPECT_FALSE(plainHas("headerSearchField"));
    EXPECT_FALSE(plainHas("headerSearchButton"));

    // Portrait: the magnifier opens the overlay; typing filters; closing clears the search.
    Shell::instance().setViewport(600, 1000);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("headerSearchButton"); }));
    EXPECT_FALSE(scene.shown("headerSearchField"));
    EXPECT_FALSE(plainHas("headerSearchButton"));
    scene.item("headerSearchButton")->forceActiveFocus();
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("overlaySearchFieldInput"); })) << "the field takes the focus at once";
    scene.type(QStringLiteral("abc"));
    EXPECT_EQ(scene.item("header")->property("searchText").toString(), QStringLiteral("abc"));
    scene.shoot(QStringLiteral("floating-search-en"));
    scene.click("overlayClose");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.item("overlaySearchField"); }));
    EXPECT_EQ(scene.item("header")->property("searchText").toString(), QString());
    const QVariantList changes = scene.root()->property("changes").toList();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().toString(), QString()) << "the list returns to its unfiltered state";

    // A tap on the bar itself keeps the overlay; a tap on the dimmed area closes it.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("overlaySearchField") != nullptr; }));
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    EXPECT_NE(scene.item("overlaySearchField"), nullptr);
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 600));
    EXPECT_TRUE(test::waitUntil([&] { return !scene.item("overlaySearchField"); }));

    // Turning to landscape shows the inline field again.
    Shell::instance().setViewport(1280, 720);
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("headerSearchField"); }));
}

TEST_F(ShellComponents, ImagesLoadThroughTheCacheButNeverForNullOrNA)
{
    test::DemoPanel panel;
    test::QuickScene scene;
    static ImageCacheFactory factory;
    scene.view().engine()->setNetworkAccessManagerFactory(&factory);
    const QByteArray logo = (panel.base() + QStringLiteral("/media/logo.png")).toUtf8();
    ASSERT_TRUE(scene.load("Row { function start() {}\n"
                           "  CustomCachedNetworkImage { objectName: 'na'; width: 100; height: 100; source: 'N/A' }\n"
                           "  CustomCachedNetworkImage { objectName: 'null'; width: 100; height: 100; source: 'null' }\n"
                           "  CustomCachedNetworkImage { objectName: 'missing'; width: 100; height: 100; source: '" +
                           panel.base().toUtf8() + "/fault/status=404/media/none.png' }\n"
                           "  CustomCachedNetworkImage { objectName: 'logo'; width: 100; height: 100; source: '" + logo + "' } }"));
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("logo")->property("status").toInt() == 1; })) << "Image.Ready";
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("missing")->property("status").toInt() == 3; })) << "Image.Error";
    EXPECT_FALSE(scene.item("na")->property("valid").toBool());
    EXPECT_FALSE(scene.item("null")->property("valid").toBool());
    EXPECT_TRUE(test::QuickScene::findVisual(scene.item("missing"), QStringLiteral("imageErrorIcon"))->isVisible());
    EXPECT_FALSE(test::QuickScene::findVisual(scene.item("na"), QStringLiteral("imageErrorIcon"))->isVisible());
    for (const auto& request : panel.requests()) {
        const QString target = request.toObject().value(QStringLiteral("target")).toString();
        EXPECT_FALSE(target.contains(QLatin1String("N/A")) || target.endsWith(QLatin1String("/null"))) << target.toStdString();
    }
    EXPECT_TRUE(QDir(ImageCacheFactory::directory()).exists()) << "the disk cache is in the data folder";
    scene.shoot(QStringLiteral("images-en"));
}

TEST_F(ShellComponents, ErrorViewVariantsRetryWithOk)
{
    test::QuickScene scene;
    ASSERT_TRUE(scene.load("Item { property int retries: 0; function start() {}\n"
                           "  ErrorView { objectName: 'view'; anchors.fill: parent; variant: 'serverDown'; onRetry: parent.retries++ } }"));
    QQuickItem* retry = scene.item("retryButton");
    ASSERT_NE(retry, nullptr);
    retry->forceActiveFocus();
    scene.key(Qt::Key_Return);
    scene.key(Qt::Key_Select);
    EXPECT_EQ(scene.root()->property("retries").toInt(), 2);
    EXPECT_EQ(scene.item("view")->property("titleKey").toString(), QStringLiteral("server_down"));
    EXPECT_EQ(scene.item("view")->property("hintKey").toString(), QStringLiteral("server_down_hint"));
    scene.item("view")->setProperty("variant", QStringLiteral("streamUnavailable"));
    EXPECT_EQ(scene.item("view")->property("titleKey").toString(), QStringLiteral("stream_unavailable"));
    scene.shoot(QStringLiteral("error-view-en"));
}
