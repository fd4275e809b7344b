#pragma once

#include "support/DemoPanel.h"
#include "support/QuickScene.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorvel::test {

// The real shell in a test window, with a fresh data folder, the demo panel as the server
// directory, the desktop layout and the given language; everything is put back afterwards.
class ShellFixture : public ::testing::Test {
protected:
    explicit ShellFixture(const char* language = "en") : language_(language) {}
    void SetUp() override;
    void TearDown() override;
    QuickScene& startShell(QSize size = QSize(1280, 720));

    TempDataDir data_;
    DemoPanel panel_;
    std::unique_ptr<QuickScene> scene_;

private:
    const char* language_;
};

}  // namespace quorvel::test
