#pragma once
// The review stages of a form set as plain logic: Next Stage, Previous Stage and Agree go in
// with the answers of the checks, and what the window must do comes out (the stage, its label,
// the progress step, the toolbar states and the field locking). W-2 sets walk ten steps that
// each verify one part of the W-2 data; every other set walks four stages.
#include <QString>
#include <functional>
#include <optional>

class ReviewStages {
public:
    enum class Kind { W2, Form1099, Other };
    // The checks a Next Stage may run, in the order it runs them.
    enum class Check {
        W2SSNs, W2Addresses, W2StateIDs, W2FICA, W2SSRates, W2MedicareRates, W2MedicareWages,
        Viewed, RedFields, Dates, EIN, DuplicateSSNs, UnplacedAmounts,
        TINs, TypedAmounts, FittingTexts, HeaderText, TotalLiability, Statements, DuplicateTINs,
    };
    enum class Lock { None, Lock, Unlock, UnlockFromMenu };
    // What one event asks of the window; an empty toolbar state leaves the item as it is.
    struct Step {
        int progress = 0;                  // +1, -1 or 0
        std::optional<bool> previousStage, nextStage, efile;
        Lock lock = Lock::None;
        bool showAgreement = false;
        std::optional<Check> failed;       // the check that stopped a Next Stage
        bool operator==(const Step&) const = default;
    };
    using RunCheck = std::function<bool(Check)>;

    explicit ReviewStages(Kind kind = Kind::Other) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    int stage() const { return m_stage; }
    // A new reading of the set starts over: stage 0 with the kind of its first page.
    void reset(Kind kind);
    // The e-file road added state forms: the W-2 set is reviewed and agreed to again.
    Step returnToAgreement();
    // The set's data changed under the review (a merge): it is reviewed again from stage 0, as
    // Previous Stage down to 0 leaves it, and the label says why until the stage changes.
    Step returnToFirstStage();

    // The wage and rate checks pass without running (set by nothing in the program).
    bool skipChecks = false;
    // The set-wide duplicate-SSN check joins the last checking stage (set by nothing either).
    bool checkDuplicateSSNs = false;

    QString label() const;
    int progressMaximum() const { return m_kind == Kind::W2 ? 10 : 4; }

    // Next Stage: runs the checks of the stage being left through `run` until one answers NO.
    Step next(const RunCheck& run);
    Step previous();
    Step agree();

private:
    bool w2Checks(const RunCheck& run, std::optional<Check>& failed) const;
    int lockStage() const { return m_kind == Kind::W2 ? 8 : 2; }
    int lastStage() const { return m_kind == Kind::W2 ? 10 : 3; }

    Kind m_kind;
    int m_stage = 0;
    bool m_dataChanged = false;
};
