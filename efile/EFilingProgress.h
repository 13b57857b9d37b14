#pragma once
// What the long steps of an e-file run tell while they work (the filing files, the payload, the
// filing history's archive): the step and how far it is. Whoever shows it also keeps the program
// answering meanwhile, its window drawn and its events handled (no user input).
#include <QString>

class EFilingProgress {
public:
    virtual ~EFilingProgress() = default;
    // A new step: what it does, and how many units of work it has (0: not known).
    virtual void step(const QString& what, qint64 units) = 0;
    // Units of the step done so far.
    virtual void advance(qint64 done) = 0;
};
