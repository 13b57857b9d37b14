/*
 * Drives the review stages without a window: next() asks for checks through a callback, and the
 * Step it returns tells the caller how to move the progress, which commands to turn on or off, and
 * whether to lock the fields or show the agreement. The helper at() walks a new object to a stage
 * with passing checks, after which a test makes its own call and compares the Step, the checks
 * asked and the stage reached. The agreement stage, 8 for W-2 sets and 1 for the others, is left
 * forwards by agree() and not by next().
 */
#include "window/ReviewStages.h"

#include <gtest/gtest.h>

#include <set>

using Check = ReviewStages::Check;
using Kind = ReviewStages::Kind;
using Lock = ReviewStages::Lock;
using Step = ReviewStages::Step;

namespace {

// Runs every check it is asked, failing those listed, and keeps the order asked.
struct Checks {
    std::set<Check> failing;
    std::vector<Check> asked;
    // The callback holds this object's address, so the recorder must outlive the call it is passed
    // to. True means the check passed.
    ReviewStages::RunCheck run()
    {
        return [this](Check check) {
            asked.push_back(check);
            return !failing.count(check);
        };
    }
};

// Reaches a stage by real moves rather than by setting it. For W-2 stage 9 that is eight calls of
// next() and one of agree(). The checks asked on the way go to a local recorder, so they do not
// show up in a test's own list.
ReviewStages at(Kind kind, int stage)
{
    ReviewStages stages(kind);
    Checks none;
    while (stages.stage() < stage) {
        // At the agreement stage next() only asks for the sheet and stays put, so without this
        // branch the loop would never end.
        if (stages.stage() == (kind == Kind::W2 ? 8 : 1))
            stages.agree();
        else
            stages.next(none.run());
    }
    return stages;
}

// An empty optional means that the command's state is left alone. The failed check and the
// agreement flag keep their defaults, so comparing with this Step also demands that neither was
// set.
Step moved(int progress, std::optional<bool> previous, std::optional<bool> next, std::optional<bool> efile, Lock lock)
{
    Step step;
    step.progress = progress;
    step.previousStage = previous;
    step.nextStage = next;
    step.efile = efile;
    step.lock = lock;
    return step;
}

} // namespace

TEST(ReviewStages, NextStageRunsTheChecksOfTheStageLeftAndMovesOn)
{
    using C = Check;
    struct Case {
        Kind kind;
        int stage;
        bool skip, duplicates;
        std::vector<Check> asked;
        int after;
        Step step;
    };
    // The three upward moves differ in side effects: upLocked also locks the fields, and upLast
    // locks them and turns efiling off.
    const Step up = moved(1, true, {}, {}, Lock::None);
    const Step upLocked = moved(1, true, {}, {}, Lock::Lock);
    const Step upLast = moved(1, true, {}, false, Lock::Lock);
    // No progress and no command change: the stage stays while the agreement is shown.
    Step sheet;
    sheet.showAgreement = true;
    // The order of the checks is part of the expectation, since a failure stops the ones after it.
    // Skipping empties the lists of W-2 stages 4 and 6, and the duplicates flag puts DuplicateSSNs
    // at the end of the long list. Stage 8 asks Viewed and RedFields again although stage 7 has
    // just passed them.
    const Case cases[] = {
        {Kind::W2, 0, false, false, {C::Statements, C::W2SSNs}, 1, up},
        {Kind::W2, 1, false, false, {C::W2Addresses}, 2, up},
        {Kind::W2, 2, false, false, {}, 3, up},
        {Kind::W2, 3, false, false, {C::W2StateIDs}, 4, up},
        {Kind::W2, 4, false, false, {C::W2FICA}, 5, up},
        {Kind::W2, 4, true, false, {}, 5, up},
        {Kind::W2, 5, false, false, {C::W2SSRates}, 6, up},
        {Kind::W2, 6, false, false, {C::W2MedicareRates, C::W2MedicareWages}, 7, up},
        {Kind::W2, 6, true, false, {}, 7, up},
        {Kind::W2, 7, false, false, {C::Viewed, C::RedFields, C::Dates, C::UnplacedAmounts, C::TINs, C::TypedAmounts, C::FittingTexts, C::HeaderText, C::TotalLiability}, 8, upLocked},
        {Kind::W2, 7, false, true,
         {C::Viewed, C::RedFields, C::Dates, C::UnplacedAmounts, C::TINs, C::TypedAmounts, C::FittingTexts, C::HeaderText, C::TotalLiability, C::DuplicateSSNs}, 8, upLocked},
        {Kind::W2, 8, false, true, {C::Viewed, C::RedFields}, 8, sheet},
        {Kind::W2, 9, false, false, {}, 10, upLast},
        {Kind::W2, 10, false, false, {}, 11, upLocked},
        {Kind::Other, 0, false, false, {C::Viewed, C::RedFields, C::Dates, C::UnplacedAmounts, C::TINs, C::TypedAmounts, C::FittingTexts, C::HeaderText, C::TotalLiability}, 1, up},
        {Kind::Other, 0, false, true,
         {C::Viewed, C::RedFields, C::Dates, C::UnplacedAmounts, C::TINs, C::TypedAmounts, C::FittingTexts, C::HeaderText, C::TotalLiability, C::DuplicateSSNs}, 1, up},
        {Kind::Form1099, 0, false, true,
         {C::Statements, C::Viewed, C::RedFields, C::Dates, C::UnplacedAmounts, C::EIN, C::TINs, C::DuplicateTINs,
          C::TypedAmounts, C::FittingTexts, C::HeaderText, C::TotalLiability, C::DuplicateSSNs}, 1, up},
        {Kind::Form1099, 1, false, false, {}, 1, sheet},
        {Kind::Other, 2, false, false, {}, 3, upLast},
        {Kind::Other, 3, false, false, {}, 4, upLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.stage);
        ReviewStages stages = at(c.kind, c.stage);
        // Set after at() has finished, so the flags affect just the one step under test.
        stages.skipChecks = c.skip;
        stages.checkDuplicateSSNs = c.duplicates;
        Checks checks;
        EXPECT_EQ(stages.next(checks.run()), c.step);
        EXPECT_EQ(checks.asked, c.asked);
        EXPECT_EQ(stages.stage(), c.after);
    }
}

TEST(ReviewStages, AFailingCheckKeepsTheStage)
{
    struct Case { Kind kind; int stage; Check failing; std::vector<Check> asked; Lock lock; };
    // Each list ends with the failing check, because nothing is asked after it. At W-2 stage 6 a
    // failure of the rates leaves the wages unasked, while a failure of the wages comes after the
    // rates have passed.
    const Case cases[] = {
        // A failing W-2 check opens every field for correction; the set checks leave them.
        {Kind::W2, 0, Check::W2SSNs, {Check::Statements, Check::W2SSNs}, Lock::UnlockFromMenu},
        {Kind::W2, 0, Check::Statements, {Check::Statements}, Lock::UnlockFromMenu},
        {Kind::W2, 6, Check::W2MedicareRates, {Check::W2MedicareRates}, Lock::UnlockFromMenu},
        {Kind::W2, 6, Check::W2MedicareWages, {Check::W2MedicareRates, Check::W2MedicareWages}, Lock::UnlockFromMenu},
        {Kind::W2, 7, Check::Viewed, {Check::Viewed}, Lock::None},
        {Kind::W2, 8, Check::RedFields, {Check::Viewed, Check::RedFields}, Lock::None},
        {Kind::Form1099, 0, Check::EIN,
         {Check::Statements, Check::Viewed, Check::RedFields, Check::Dates, Check::UnplacedAmounts, Check::EIN}, Lock::None},
        {Kind::Form1099, 0, Check::DuplicateTINs,
         {Check::Statements, Check::Viewed, Check::RedFields, Check::Dates, Check::UnplacedAmounts, Check::EIN,
          Check::TINs, Check::DuplicateTINs}, Lock::None},
        {Kind::Other, 0, Check::Dates, {Check::Viewed, Check::RedFields, Check::Dates}, Lock::None},
        {Kind::Other, 0, Check::TotalLiability,
         {Check::Viewed, Check::RedFields, Check::Dates, Check::UnplacedAmounts, Check::TINs, Check::TypedAmounts, Check::FittingTexts,
          Check::HeaderText, Check::TotalLiability}, Lock::None},
        {Kind::Other, 0, Check::Viewed, {Check::Viewed}, Lock::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.stage);
        ReviewStages stages = at(c.kind, c.stage);
        // With the flag on, the TotalLiability case shows that DuplicateSSNs, next in line, is not
        // reached after a failure.
        stages.checkDuplicateSSNs = true;
        Checks checks{{c.failing}, {}};
        Step expected;
        // Everything not set here stays at its default, so a failure must not move the progress or
        // touch a command.
        expected.lock = c.lock;
        expected.failed = c.failing;
        EXPECT_EQ(stages.next(checks.run()), expected);
        EXPECT_EQ(checks.asked, c.asked);
        EXPECT_EQ(stages.stage(), c.stage);
    }
}

TEST(ReviewStages, AgreementThenProcessAndBackAgain)
{
    ReviewStages stages = at(Kind::W2, 8);
    Checks checks;
    EXPECT_TRUE(stages.next(checks.run()).showAgreement);
    EXPECT_EQ(stages.stage(), 8);
    // Agreeing turns efiling on and Next Stage off; the following next() to stage 10 reverses the
    // efiling and turns Previous Stage on.
    EXPECT_EQ(stages.agree(), moved(1, {}, false, true, Lock::Lock));
    EXPECT_EQ(stages.stage(), 9);
    EXPECT_EQ(stages.label(), "Final step: Click the Process button to print and/or efile your W2s.");
    EXPECT_EQ(stages.next(checks.run()), moved(1, true, {}, false, Lock::Lock));
    EXPECT_EQ(stages.label(), "");
    // Back down: the fields stay locked until below the lock stage, then open.
    EXPECT_EQ(stages.previous(), moved(-1, {}, true, false, Lock::None));
    EXPECT_EQ(stages.previous(), moved(-1, {}, true, false, Lock::None));
    EXPECT_EQ(stages.stage(), 8);
    // Going from 7 to 8 was the move that locked the fields, so 7 is the first stage where they
    // open again.
    EXPECT_EQ(stages.previous(), moved(-1, {}, true, false, Lock::Unlock));
    EXPECT_EQ(stages.stage(), 7);

    ReviewStages other = at(Kind::Other, 2);
    EXPECT_EQ(other.label(), "Click Print for the tax agency copy or EFile this form.");
    EXPECT_EQ(other.previous(), moved(-1, {}, true, false, Lock::Unlock));
    // Arriving at stage 0 is what turns Previous Stage off.
    EXPECT_EQ(other.previous(), moved(-1, false, true, false, Lock::Unlock));
    EXPECT_EQ(other.stage(), 0);
    // The item is disabled at 0; a stray Previous Stage changes nothing.
    EXPECT_EQ(other.previous(), Step{});
    EXPECT_EQ(other.stage(), 0);
}

TEST(ReviewStages, LabelsFollowTheSetKind)
{
    EXPECT_EQ(ReviewStages(Kind::W2).label(), "Step 1: Verify that employee SSNs are correct.");
    EXPECT_EQ(ReviewStages(Kind::Form1099).label(), "Are all of your forms ready? Click Next Stage to continue.");
    EXPECT_EQ(ReviewStages(Kind::Other).label(), "Done reviewing? Click Next Stage to print your copy.");
    EXPECT_EQ(ReviewStages(Kind::W2).progressMaximum(), 10);
    EXPECT_EQ(ReviewStages(Kind::Form1099).progressMaximum(), 4);
    EXPECT_EQ(at(Kind::Other, 4).label(), "");

    ReviewStages stages = at(Kind::W2, 9);
    // Starting from 9 shows that a reset goes to 0 and does not keep the old stage for the new
    // kind.
    stages.reset(Kind::Other);
    EXPECT_EQ(stages.stage(), 0);
    stages.reset(Kind::W2);
    // The progress is relative: a jump from 0 to stage 8 adds 8, not 1.
    EXPECT_EQ(stages.returnToAgreement(), moved(8, {}, true, false, Lock::None));
    EXPECT_EQ(stages.stage(), 8);
}

TEST(ReviewStages, ChangedDataSendsTheSetBackToTheFirstStageWithANote)
{
    struct Case { Kind kind; int stage; const char* first; };
    const Case cases[] = {
        {Kind::Other, 2, "Done reviewing? Click Next Stage to print your copy."},
        {Kind::Form1099, 3, "Are all of your forms ready? Click Next Stage to continue."},
        {Kind::W2, 9, "Step 1: Verify that employee SSNs are correct."},
        {Kind::Other, 0, "Done reviewing? Click Next Stage to print your copy."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.stage);
        ReviewStages stages = at(c.kind, c.stage);
        // The progress is taken back by the stage number, so stage 9 gives -9. From stage 0 the
        // move is 0, but the unlocking and the note still come.
        EXPECT_EQ(stages.returnToFirstStage(), moved(-c.stage, false, true, false, Lock::Unlock));
        EXPECT_EQ(stages.stage(), 0);
        EXPECT_EQ(stages.label(), QString("The data of this form changed. Review it again from the first step.\n") + c.first);
        // The note stays while the stage does, and goes with the next step.
        Checks failing{{c.kind == Kind::W2 ? Check::W2SSNs : Check::Viewed}, {}};
        stages.next(failing.run());
        EXPECT_TRUE(stages.label().startsWith("The data of this form changed."));
        // A second recorder with nothing failing lets the same call succeed and leave stage 0.
        Checks none;
        stages.next(none.run());
        EXPECT_EQ(stages.stage(), 1);
        EXPECT_FALSE(stages.label().contains("changed"));
    }
}
