/*
 * Holds the one shared set of hooks; a reset empties it in place, so references stay valid.
 */
#include "window/FormWindowServices.h"

namespace {
FormWindowServices& instance()
{
    static FormWindowServices services;
    return services;
}
} // namespace

FormWindowServices& FormWindowServices::shared() { return instance(); }

void FormWindowServices::resetShared() { instance() = FormWindowServices(); }
