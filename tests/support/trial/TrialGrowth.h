#pragma once

#include "support/trial/TrialStore.h"

#include <QDateTime>

// Grows the trial shop's stock to a shop's size after years of use, for trying the program at scale
// (scripts/trial with QUILLORA_TRIAL_BATCHES): products of the catalogue's medicines from several
// makers, five batches each, spread from expired to three years out, every fiftieth without a
// purchase rate, each with its opening movement.
namespace trial {

// Adds batches to `account` until it holds `batches` of them; nothing when it holds that many.
void growTrialStock(Account& account, int batches, const QDateTime& now);

} // namespace trial
