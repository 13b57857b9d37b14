/*
 * Walks a form set through its review as a small state machine of a kind, a stage number and a
 * changed-data flag; no window or form is touched here. Each event method moves the stage, or
 * leaves it, and answers a Step that says what the window must change. Progress is a difference,
 * so every Step has to be applied for the bar to match the stage. next() runs checks through the
 * caller's callback and stops at the agreement, which only agree() passes.
 */
#include "window/ReviewStages.h"

#include <QStringList>
#include <initializer_list>

namespace {

const char* const kW2Labels[] = {
    "Step 1: Verify that employee SSNs are correct.",
    "Step 2: Verify that employee names and addresses are correct.",
    "Step 3: Verify the federal wages (Box 1)",
    "Step 4: Verify that state wages (Box 16) are correct.",
    "Step 5: Verify Medicare (Box 5), SS Wages (Box 3) and SS Tips (Box 7)",
    "Step 6: Verify SS Wages (Box 3) multiplied by 6.2% equals SS Withheld (Box 4)",
    "Step 7: Verify Medicare Wages (Box 5) multiplied by 1.45% = Medicare Withheld (Box 6)",
    "Step 8: Verify that all Box 8-14 items are correct.",
    "All required steps are complete. Press NEXT STAGE to process your W-2 data.",
    "Final step: Click the Process button to print and/or efile your W2s.",
};
const char* const k1099Labels[] = {
    "Are all of your forms ready? Click Next Stage to continue.",
    "Done reviewing? Click Next Stage to continue.",
    "Final step: Click the Process button to print and/or efile your 1099s.",
    "Finished! Print more copies or quit this program to exit.",
};
const char* const kOtherLabels[] = {
    "Done reviewing? Click Next Stage to print your copy.",
    "Click Print for your copy then click Next Stage.",
    "Click Print for the tax agency copy or EFile this form.",
    "Finished! Print more copies or quit this program to exit.",
};

const char* const kDataChanged = "The data of this form changed. Review it again from the first step.";

using Check = ReviewStages::Check;

// Runs the checks in order; the first NO is kept in `failed`.
bool runAll(std::initializer_list<Check> checks, const ReviewStages::RunCheck& run, std::optional<Check>& failed)
{
    // Checks after the first NO are not run, and `failed` stays untouched when all pass.
    for (const Check check : checks)
        if (!run(check)) {
            failed = check;
            return false;
        }
    return true;
}

} // namespace

void ReviewStages::reset(Kind kind)
{
    m_kind = kind;
    m_stage = 0;
    m_dataChanged = false;
}

ReviewStages::Step ReviewStages::returnToAgreement()
{
    Step step;
    // Taken before m_stage is overwritten: from stage 9 this gives -1, from stage 10 it gives -2.
    // Stage 8 is the agreement of the W-2 table only. No unlocking is asked for, because stage 8
    // is itself a locked stage.
    step.progress = 8 - m_stage;
    m_stage = 8;
    m_dataChanged = false;
    step.nextStage = true;
    step.efile = false;
    return step;
}

ReviewStages::Step ReviewStages::returnToFirstStage()
{
    Step step;
    step.progress = -m_stage;
    m_stage = 0;
    m_dataChanged = true;
    step.previousStage = false;
    step.nextStage = true;
    step.efile = false;
    step.lock = Lock::Unlock;
    return step;
}

QString ReviewStages::label() const
{
    const char* const* table = m_kind == Kind::W2 ? kW2Labels : m_kind == Kind::Form1099 ? k1099Labels : kOtherLabels;
    // A W-2 set that has gone past its final step is at stage 10, one beyond its ten labels, and
    // gets an empty text; the test keeps the index inside the table.
    if (m_stage < 0 || m_stage >= progressMaximum())
        return QString();
    const QString label = QString::fromUtf8(table[m_stage]);
    return m_dataChanged ? QString::fromUtf8(kDataChanged) + QLatin1Char('\n') + label : label;
}

bool ReviewStages::w2Checks(const RunCheck& run, std::optional<Check>& failed) const
{
    // Stages 2 and 7 to 9 pass here; what leaving stage 7 or 8 requires of the whole set is run by
    // next() itself.
    switch (m_stage) {
    case 0: return runAll({Check::Statements, Check::W2SSNs}, run, failed);
    case 1: return runAll({Check::W2Addresses}, run, failed);
    case 3: return runAll({Check::W2StateIDs}, run, failed);
    case 4: return skipChecks || runAll({Check::W2FICA}, run, failed);
    case 5: return skipChecks || runAll({Check::W2SSRates}, run, failed);
    case 6: return skipChecks || runAll({Check::W2MedicareRates, Check::W2MedicareWages}, run, failed);
    default: return true;
    }
}

ReviewStages::Step ReviewStages::next(const RunCheck& run)
{
    Step step;
    const bool w2 = m_kind == Kind::W2;
    if (w2 && !w2Checks(run, step.failed)) {
        step.lock = Lock::UnlockFromMenu;   // so that the user can correct the data
        return step;
    }
    const int checkingStage = w2 ? 7 : 0;
    const int agreementStage = w2 ? 8 : 1;
    if (m_stage == checkingStage) {
        // A 1099 set files statements: one without any, or with two for one recipient, never passes.
        const bool form1099 = m_kind == Kind::Form1099;
        std::initializer_list<Check> checks = {Check::Viewed, Check::RedFields, Check::Dates, Check::UnplacedAmounts};
        // The chain stops at the first group that fails, so its order decides which finding is
        // told first: a 1099 set without statements is stopped before any page check, and its EIN
        // is tested before the TINs.
        if ((form1099 && !runAll({Check::Statements}, run, step.failed)) || !runAll(checks, run, step.failed)
            || (form1099 && !runAll({Check::EIN}, run, step.failed)) || !runAll({Check::TINs}, run, step.failed)
            || (form1099 && !runAll({Check::DuplicateTINs}, run, step.failed))
            || !runAll({Check::TypedAmounts, Check::FittingTexts, Check::HeaderText, Check::TotalLiability}, run, step.failed)
            || (checkDuplicateSSNs && !runAll({Check::DuplicateSSNs}, run, step.failed)))
            return step;
    } else if (m_stage == agreementStage) {
        // The W-2 set checks once more before the agreement; the others agree at once.
        if (w2 && !runAll({Check::Viewed, Check::RedFields}, run, step.failed))
            return step;
        // The stage stays where it is, so a user who declines is still at the agreement and Next
        // Stage asks again.
        step.showAgreement = true;
        return step;
    }
    ++m_stage;
    m_dataChanged = false;
    step.progress = 1;
    step.previousStage = true;
    // A W-2 set first gets here going from 7 to 8, so its fields are locked before the agreement
    // is asked; the other sets are locked by agree(), going from 1 to 2.
    if (m_stage >= lockStage())
        step.lock = Lock::Lock;
    if (m_stage == lastStage())
        step.efile = false;
    return step;
}

ReviewStages::Step ReviewStages::previous()
{
    Step step;
    // The item is disabled at stage 0; a stray event does not leave the table.
    if (m_stage <= 0)
        return step;
    --m_stage;
    m_dataChanged = false;
    step.progress = -1;
    // A W-2 set going from 9 to 8 stays locked; going from 8 to 7 frees the fields.
    if (m_stage < lockStage())
        step.lock = Lock::Unlock;
    if (m_stage == 0)
        step.previousStage = false;
    step.nextStage = true;
    step.efile = false;
    return step;
}

ReviewStages::Step ReviewStages::agree()
{
    Step step;
    // Nothing is checked again, so this may only follow a next() that answered showAgreement: 8
    // becomes 9 for W-2 sets, 1 becomes 2 for the others.
    ++m_stage;
    m_dataChanged = false;
    step.progress = 1;
    step.nextStage = false;
    step.efile = true;
    step.lock = Lock::Lock;
    return step;
}
