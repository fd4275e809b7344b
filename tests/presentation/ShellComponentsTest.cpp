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
#include <QDirIterator>
#include <QRegularExpression>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Fixture for the tests of the shared shell pieces. Each test gets its own data directory with the
// storage containers open and the interface set to English, so texts and screenshots don't depend
// on the language that init() picks. The tests then load a small QML snippet into a QuickScene and
// read the result back through object names and properties. Translations and Shell are singletons
// that outlive a test, so their state has to be set or put back around each one.
class ShellComponents : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        Translations::instance().init();
        Translations::instance().setLanguage(QStringLiteral("en"));
    }
    // The viewport lives in the Shell singleton. Without this reset, the 600 x 1000 portrait size
    // used by the header test would still be in force for whatever test runs next.
    void TearDown() override { Shell::instance().setViewport(1280, 720); }
    test::TempDataDir data_;
};

// The root records each searchChanged text in an array, so a test can check what was emitted and
// not just the final searchText. The push changes the array in place without a change signal,
// which is enough because the test reads the property directly. The second header leaves out
// searchable and serves as the counter-check.
const QByteArray kHeaderScene =
    "Item { id: scene\n"
    "  property var changes: []\n"
    "  AppScreenHeader { id: header; objectName: 'header'; width: parent.width; title: 'Movies'; searchable: true\n"
    "    onSearchChanged: (text) => scene.changes.push(text) }\n"
    "  AppScreenHeader { objectName: 'plainHeader'; y: 100; width: parent.width; title: 'Plain' }\n"
    "  function start() {} }";

}  // namespace

// One scene goes from landscape to portrait and back. The orientation is switched through
// Shell::setViewport, so the same header instance has to swap its search controls while it is
// running.
TEST_F(ShellComponents, HeaderSearchIsInlineInLandscapeAndFloatsInPortrait)
{
    test::QuickScene scene(QSize(1280, 720));
    ASSERT_TRUE(scene.load(kHeaderScene));
    Shell::instance().setViewport(1280, 720);
    ASSERT_TRUE(scene.shown("headerSearchField"));
    EXPECT_FALSE(scene.shown("headerSearchButton"));
    // The inline field takes 40 percent of the header width: 1280 * 0.4 = 512, with one pixel
    // allowed for rounding.
    EXPECT_NEAR(scene.item("headerSearchField")->width(), 1280 * 0.4, 1.0);

    // A header without search shows neither control, in either orientation.
    auto plainHas = [&](const char* name) {
        // The lookup is limited to the children of the plain header. A search of the whole scene
        // would find the controls of the searchable header, which carry the same object names.
        QQuickItem* plain = scene.item("plainHeader");
        QQuickItem* found = test::QuickScene::findVisual(plain, QString::fromLatin1(name));
        // A control that was never created and one that exists but is hidden both count as not
        // shown; the null test must come first.
        return found && found->isVisible();
    };
    EXPECT_FALSE(plainHas("headerSearchField"));
    EXPECT_FALSE(plainHas("headerSearchButton"));

    // Portrait: the magnifier opens the overlay; typing filters; closing clears the search.
    Shell::instance().setViewport(600, 1000);
    // The new layout is polled for, so the negative checks that follow read the portrait state and
    // not the landscape one from before the switch.
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("headerSearchButton"); }));
    EXPECT_FALSE(scene.shown("headerSearchField"));
    EXPECT_FALSE(plainHas("headerSearchButton"));
    // The focus is set directly because the way to the button by arrow keys is not the subject
    // here; Return then goes through normal key handling.
    scene.item("headerSearchButton")->forceActiveFocus();
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("overlaySearchFieldInput"); })) << "the field takes the focus at once";
    scene.type(QStringLiteral("abc"));
    EXPECT_EQ(scene.item("header")->property("searchText").toString(), QStringLiteral("abc"));
    scene.shoot(QStringLiteral("floating-search-en"));
    scene.click("overlayClose");
    // Closing has to remove the overlay's items, not just hide them, so the wait is for a null
    // lookup.
    ASSERT_TRUE(test::waitUntil([&] { return !scene.item("overlaySearchField"); }));
    EXPECT_EQ(scene.item("header")->property("searchText").toString(), QString());
    // An empty searchText alone would not prove that listeners were told. The last recorded
    // emission must be the empty text that follows "abc"; the list is checked first because last()
    // needs at least one entry.
    const QVariantList changes = scene.root()->property("changes").toList();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().toString(), QString()) << "the list returns to its unfiltered state";

    // A tap on the bar itself keeps the overlay; a tap on the dimmed area closes it.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("overlaySearchField") != nullptr; }));
    // The click at y 60 has to land on the search bar and the one at y 600 well below it. Both
    // points lie inside the portrait viewport as well as the 1280 x 720 window.
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    EXPECT_NE(scene.item("overlaySearchField"), nullptr);
    QTest::mouseClick(&scene.view(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 600));
    EXPECT_TRUE(test::waitUntil([&] { return !scene.item("overlaySearchField"); }));

    // Turning to landscape shows the inline field again.
    Shell::instance().setViewport(1280, 720);
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("headerSearchField"); }));
}

// Four images cover the cases: two placeholder texts that must never become a request, one address
// that fails and one that loads.
TEST_F(ShellComponents, ImagesLoadThroughTheCacheButNeverForNullOrNA)
{
    test::DemoPanel panel;
    test::QuickScene scene;
    // The engine does not take ownership of the factory. A plain local declared after the scene
    // would be destroyed before the scene and its engine, so it is static.
    static ImageCacheFactory factory;
    // This has to come before load(), since the engine asks the factory when it first needs a
    // network manager, and the images start loading with the scene.
    scene.view().engine()->setNetworkAccessManagerFactory(&factory);
    const QByteArray logo = (panel.base() + QStringLiteral("/media/logo.png")).toUtf8();
    ASSERT_TRUE(scene.load("Row { function start() {}\n"
                           "  CustomCachedNetworkImage { objectName: 'na'; width: 100; height: 100; source: 'N/A' }\n"
                           "  CustomCachedNetworkImage { objectName: 'null'; width: 100; height: 100; source: 'null' }\n"
                           "  CustomCachedNetworkImage { objectName: 'missing'; width: 100; height: 100; source: '" +
                           panel.base().toUtf8() + "/fault/status=404/media/none.png' }\n"
                           "  CustomCachedNetworkImage { objectName: 'logo'; width: 100; height: 100; source: '" + logo + "' } }"));
    // Both real transfers are awaited before anything else is checked. The request log further
    // down only means something once the images have had their chance to load.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("logo")->property("status").toInt() == 1; })) << "Image.Ready";
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("missing")->property("status").toInt() == 3; })) << "Image.Error";
    EXPECT_FALSE(scene.item("na")->property("valid").toBool());
    EXPECT_FALSE(scene.item("null")->property("valid").toBool());
    // The two ways of having no picture look different: a failed transfer shows the error icon,
    // while a placeholder source keeps the icon hidden. The icon item exists in both cases, so its
    // visibility can be read.
    EXPECT_TRUE(test::QuickScene::findVisual(scene.item("missing"), QStringLiteral("imageErrorIcon"))->isVisible());
    EXPECT_FALSE(test::QuickScene::findVisual(scene.item("na"), QStringLiteral("imageErrorIcon"))->isVisible());
    // The panel's log is the proof that no placeholder was fetched. Resolved as a relative
    // address, "null" would show up as a target ending in "/null".
    for (const auto& request : panel.requests()) {
        const QString target = request.toObject().value(QStringLiteral("target")).toString();
        EXPECT_FALSE(target.contains(QLatin1String("N/A")) || target.endsWith(QLatin1String("/null"))) << target.toStdString();
    }
    EXPECT_TRUE(QDir(ImageCacheFactory::directory()).exists()) << "the disk cache is in the data folder";
    scene.shoot(QStringLiteral("images-en"));
}

// The view emits retry and leaves the action to its user; here the handler raises a counter on the
// root, which the test reads back.
TEST_F(ShellComponents, ErrorViewVariantsRetryWithOk)
{
    test::QuickScene scene;
    ASSERT_TRUE(scene.load("Item { property int retries: 0; function start() {}\n"
                           "  ErrorView { objectName: 'view'; anchors.fill: parent; variant: 'serverDown'; onRetry: parent.retries++ } }"));
    QQuickItem* retry = scene.item("retryButton");
    ASSERT_NE(retry, nullptr);
    retry->forceActiveFocus();
    // Return and Select (the OK key of a remote) must each trigger exactly one retry, hence the
    // count of 2.
    scene.key(Qt::Key_Return);
    scene.key(Qt::Key_Select);
    EXPECT_EQ(scene.root()->property("retries").toInt(), 2);
    EXPECT_EQ(scene.item("view")->property("titleKey").toString(), QStringLiteral("server_down"));
    EXPECT_EQ(scene.item("view")->property("hintKey").toString(), QStringLiteral("server_down_hint"));
    // The variant is changed on the living view, so the title key has to follow through its
    // binding without the scene being loaded again.
    scene.item("view")->setProperty("variant", QStringLiteral("streamUnavailable"));
    EXPECT_EQ(scene.item("view")->property("titleKey").toString(), QStringLiteral("stream_unavailable"));
    scene.shoot(QStringLiteral("error-view-en"));
}

// Provider text (titles, plots, guide texts, renderer names) is drawn as the characters it holds:
// markup in it is never styled, and an image tag never fetches anything.
TEST_F(ShellComponents, ProviderTextIsDrawnAsPlainText)
{
    test::QuickScene scene;
    // The sample holds a styled run and an image tag with a local file as its source, which covers
    // both styling and fetching.
    const QByteArray hostile = "<b>Bold</b><img src=\"file:///etc/hostname\" width=4 height=4>";
    // The quotes are escaped for the QML string literal, which turns them back into plain quotes,
    // so the title property equals the sample byte for byte. replace() works in place, hence the
    // copy of the constant.
    ASSERT_TRUE(scene.load("Item { function start() {}\n"
                           "  AppScreenHeader { objectName: 'header'; width: 1200; title: '" + QByteArray(hostile).replace('"', "\\\"") + "' }\n"
                           "  Text { objectName: 'reference'; y: 200; textFormat: Text.PlainText; font.family: Shell.theme.fontFamily\n"
                           "         font.pixelSize: 22 * Shell.scale; font.bold: true; text: '" + QByteArray(hostile).replace('"', "\\\"") + "' } }"));
    QQuickItem* title = test::QuickScene::findVisual(scene.item("header"), QStringLiteral("headerTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toByteArray(), hostile);
    EXPECT_EQ(title->property("textFormat").toInt(), 0) << "Text.PlainText";
    // Drawn as its characters: as wide as the same characters drawn plainly, far wider than "Bold".
    const double drawn = title->property("contentWidth").toDouble();
    // Styled, the sample would shrink to the four letters of "Bold"; a width over 400 is only
    // reached when the tags themselves are drawn.
    EXPECT_GT(drawn, 400.0);
    // The tolerance is a quarter of the measured width: a title 800 wide accepts a reference from
    // 600 to 1000.
    EXPECT_NEAR(drawn, scene.item("reference")->property("contentWidth").toDouble(), drawn * 0.25);
    scene.shoot(QStringLiteral("plain-text-title"));
}

// Every text element of the screens says so itself: a new one that forgets would style provider
// text again.
TEST_F(ShellComponents, EveryTextElementOfTheScreensIsPlainText)
{
    const QString root = QStringLiteral(QUORVEL_TESTS_DIR "/../src/presentation/qml");
    QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    // The look-behind rejects a name that follows a word character or a dot, so neither "RichText
    // {" nor "Controls.Label {" matches. "TextField {" doesn't match either, because a space and
    // the brace must follow the name directly.
    const QRegularExpression opening(QStringLiteral("(?<![\\w.])(Text|Label) \\{"));
    int checked = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString source = QString::fromUtf8(test::readFile(path));
        for (auto match = opening.globalMatch(source); match.hasNext();) {
            const auto found = match.next();
            // The element's block, up to its matching brace.
            int depth = 0;
            // The match ends with the opening brace, so starting one character earlier lets the
            // loop count that brace itself. For "Text { a: { } }" the depth goes 1, 2, 1, 0 and
            // the loop stops at the last brace. The && makes sure that only a closing brace lowers
            // the depth.
            qsizetype end = found.capturedEnd() - 1;
            for (; end < source.size(); ++end) {
                if (source[end] == QLatin1Char('{'))
                    ++depth;
                else if (source[end] == QLatin1Char('}') && --depth == 0)
                    break;
            }
            const QString block = source.mid(found.capturedStart(), end - found.capturedStart() + 1);
            // The property must be written exactly like this, with one space after the colon. A
            // failure prints the relative path and the first 120 characters of the block.
            EXPECT_TRUE(block.contains(QLatin1String("textFormat: Text.PlainText")))
                << QDir(root).relativeFilePath(path).toStdString() << ": " << block.left(120).toStdString();
            ++checked;
        }
    }
    // With a wrong source directory the loop would find nothing and the test would pass without
    // having checked anything.
    EXPECT_GT(checked, 0) << "no QML sources under " << root.toStdString();
}

// A "poster" of 40 MB is no poster: the picture transfer ends at its bound instead of reading it.
TEST_F(ShellComponents, APictureLargerThanItsBoundIsNotRead)
{
    test::DemoPanel panel;
    ImageCacheFactory factory;
    // Created without a parent, so the unique_ptr is the sole owner; declared after the factory,
    // it is destroyed before it.
    std::unique_ptr<QNetworkAccessManager> network(factory.create(nullptr));
    qint64 received = 0;
    // Runs one transfer to its end and returns the error, which is read before the reply is
    // scheduled for deletion. Each progress signal overwrites the byte count with the running
    // total, so the count belongs to the latest fetch and has to be checked before the next one.
    auto fetch = [&](const QString& path) {
        QNetworkReply* reply = network->get(QNetworkRequest(QUrl(panel.base() + path)));
        QObject::connect(reply, &QNetworkReply::downloadProgress, [&received](qint64 bytes, qint64) { received = bytes; });
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 60000));
        const QNetworkReply::NetworkError error = reply->error();
        reply->deleteLater();
        return error;
    };
    EXPECT_NE(fetch(QStringLiteral("/blob/40000000.bin")), QNetworkReply::NoError);
    // The transfer is stopped after the bound has been passed, so some data may already have
    // arrived. The allowance is 4 MiB, or 4194304 bytes, on top of the bound.
    EXPECT_LE(received, ImageCacheFactory::kMaxPictureBytes + 4 * 1024 * 1024);
    EXPECT_EQ(fetch(QStringLiteral("/media/logo.png")), QNetworkReply::NoError) << "a real picture still loads";
}
