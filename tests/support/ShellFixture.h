#pragma once

#include "support/DemoPanel.h"
#include "support/QuickScene.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {

// The real shell in a test window, with a fresh data folder, the demo panel as the server
// directory, the desktop or TV layout and the given language; everything is put back afterwards.
class ShellFixture : public ::testing::Test {
protected:
    // `panelArguments`: how the demo panel is started (say "--no-xmltv" for a panel without a
    // full guide).
    explicit ShellFixture(const char* language = "en", bool tv = false, const QStringList& panelArguments = {})
        : panel_(panelArguments), language_(language), tv_(tv)
    {
    }
    void SetUp() override;
    void TearDown() override;
    QuickScene& startShell(QSize size = QSize(1280, 720));
    // A control of the screen on top (screens below keep their items, with the same names).
    QQuickItem* top(const char* name) const;
    // Gives it the keyboard focus (and fails the test when it is not there).
    void focusTop(const char* name);
    // The shown one of the controls with this name, anywhere in the window (each screen in the
    // stack may have its own; dialogs and sheets draw above the screens).
    QQuickItem* shownNamed(const char* name) const;
    bool focusedNamed(const char* name) const;
    // A profile signed in to the demo panel (user demo, server 1), refreshed just now.
    void signInToDemo();
    // In a manage mode: OK on the focused card opens its sheet (with "Move" focused) and `choice`
    // is taken, Down pressed again while the sheet still slides in.
    void chooseInManageSheet(const char* choice);
    // The names of a category grid's groups, without the shortcut cards ("all", favourites...).
    static QStringList groupNames(const QObject* grid);

    TempDataDir data_;
    DemoPanel panel_;
    std::unique_ptr<QuickScene> scene_;

private:
    const char* language_;
    bool tv_;
};

}  // namespace quorvel::test
