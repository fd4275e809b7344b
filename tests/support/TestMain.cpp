// Runs the GoogleTest cases inside a Qt application, so tests can use the event loop, timers
// and coroutines.
#include "core/ErrorZone.h"
#include "platform/window/WaylandInput.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Says every failed check again after the summary: a long run's log is often read from its end,
// where the reason would otherwise be far above.
class FailuresAtTheEnd : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override { current_ = std::string(test.test_suite_name()) + "." + test.name(); }
    void OnTestEnd(const ::testing::TestInfo&) override { current_ = "(between tests)"; }

    // Called while GoogleTest holds its own lock: asking it anything here would wait forever.
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        failures_.push_back(current_ + " at " + (result.file_name() ? result.file_name() : "?") + ":"
                            + std::to_string(result.line_number()) + "\n" + result.message());
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (failures_.empty())
            return;
        std::printf("\nFailed checks, again:\n");
        for (const std::string& failure : failures_)
            std::printf("- %s\n", failure.c_str());
        std::fflush(stdout);
    }

private:
    std::string current_ = "(set-up)";
    std::vector<std::string> failures_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresAtTheEnd);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: on a Wayland display without a seat, no input methods.
    quorvel::WaylandInput::guardInputMethods();
    quorvel::GuardedGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
