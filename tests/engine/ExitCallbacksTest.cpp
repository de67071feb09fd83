// The exit-callback table and the exact output of a fatal error.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"

namespace {

class ExitCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override { ResetExitCallbacksForTests(); }
    void TearDown() override { ResetExitCallbacksForTests(); }
};

std::string g_trace;

template <int kId> void Trace(int32_t arg) {
    g_trace += std::to_string(kId) + "(" + std::to_string(arg) + ")";
}

void PrintingCallback0(int32_t arg) {
    std::printf("slot0(%d)", int(arg));
}
void PrintingCallback1(int32_t arg) {
    std::printf("slot1(%d)", int(arg));
}
void PrintingCallback2(int32_t arg) {
    std::printf("slot2(%d)", int(arg));
}
void FailingCallback(int32_t) {
    FatalError("TBX heap corrupt");
}

TEST_F(ExitCallbacksTest, SlotsRefuseDuplicatesAndOverflow) {
    g_trace.clear();
    EXPECT_EQ(AddExitCallback(Trace<0>), 1);
    EXPECT_EQ(AddExitCallback(Trace<0>), 0);
    ExitCallback more[] = {Trace<1>,  Trace<2>,  Trace<3>,  Trace<4>,  Trace<5>,
                           Trace<6>,  Trace<7>,  Trace<8>,  Trace<9>,  Trace<10>,
                           Trace<11>, Trace<12>, Trace<13>, Trace<14>, Trace<15>};
    for (ExitCallback f : more)
        EXPECT_EQ(AddExitCallback(f), 1);
    EXPECT_EQ(AddExitCallback(Trace<16>), 0);
    EXPECT_EQ(AddExitCallback(Trace<15>), 0);

    RunExitCallbacks(7);
    std::string expected;
    for (int id = 15; id >= 0; --id)
        expected += std::to_string(id) + "(7)";
    EXPECT_EQ(g_trace, expected);

    // The cursor has run out: a new table is made, but a second run calls nothing.
    g_trace.clear();
    EXPECT_EQ(AddExitCallback(Trace<0>), 1);
    RunExitCallbacks(7);
    EXPECT_EQ(g_trace, "");
}

TEST_F(ExitCallbacksTest, RunWithoutATableDoesNothing) {
    g_trace.clear();
    RunExitCallbacks(1);
    EXPECT_EQ(AddExitCallback(Trace<3>), 1);
    RunExitCallbacks(2);
    EXPECT_EQ(g_trace, "3(2)");
}

TEST_F(ExitCallbacksTest, FatalErrorRunsCallbacksTopDownBeforeTheMessage) {
    ChildResult r = RunInChild(
        [] {
            AddExitCallback(PrintingCallback0);
            AddExitCallback(PrintingCallback1);
            AddExitCallback(PrintingCallback2);
            FatalError("File number %u not found\n", 1300u);
        },
        /*realExit=*/true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "slot2(1)slot1(1)slot0(1)\nERROR:\n\nFile number 1300 not found\n\n\n");
}

TEST_F(ExitCallbacksTest, FatalErrorInsideACallbackFinishesTheLowerSlots) {
    ChildResult r = RunInChild(
        [] {
            AddExitCallback(PrintingCallback0);
            AddExitCallback(PrintingCallback1);
            AddExitCallback(FailingCallback);
            FatalError("outer %d", 5);
        },
        /*realExit=*/true);
    EXPECT_EQ(r.exitCode, 1);
    // The nested error runs slots 1 and 0 and ends the process; the outer message never comes.
    EXPECT_EQ(r.out, "slot1(1)slot0(1)" + FatalText("TBX heap corrupt"));
}

TEST_F(ExitCallbacksTest, AReturningExitHookStillEndsTheProcess) {
    ChildResult r = RunInChild(
        [] {
            SetFatalExitHook([] { std::printf("hook"); });
            FatalError("out of memory");
        },
        /*realExit=*/true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, FatalText("out of memory") + "hook");
}

} // namespace
